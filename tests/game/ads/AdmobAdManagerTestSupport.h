#pragma once

#include "engine/core/ActivationBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MainThreadQueue.h"
#include "game/ads/AdmobAdManager.h"
#include "services/ads/ScriptedAdsSdk.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fc::test {

// A fresh engine with the scripted ads service installed and a manager whose
// every kind is switched on, with made-up unit ids.
class AdsFacadeTest : public ::testing::Test {
protected:
    static constexpr float dt = 0.01f;

    AdsFacadeTest() {
        MainThreadQueue::Clear();
        AdsSdk::Install(sdk);
    }
    ~AdsFacadeTest() override {
        sdk->Flush();
        AdsSdk::Uninstall();
        MainThreadQueue::Clear();
    }

    AdmobAdManager* MakeManager(const std::function<void(AdmobAdManager&)>& setup = {}) {
        ActivationBatch batch;  // fields are set before Awake, as in a scene
        GameObject* go = GameObject::Create("AdmobAdManager");
        AdmobAdManager* m = go->AddComponent<AdmobAdManager>();
        m->interstitialAdID = "int-1";
        m->rewardedVideoID = "rew-1";
        m->RewardeInterstitialAdID = "ri-1";
        m->appOpenAdID = "open-1";
        m->admobBannerIds = {"ban-0", "ban-1"};
        m->wantToShowVideoAd = true;
        m->wantToShowRewardedInterstitialAd = true;
        m->showAppOpenAd = true;
        if (setup) setup(*m);
        return m;
    }

    // The manager after its service has initialised and the first loads are in.
    AdmobAdManager* MakeReadyManager(const std::function<void(AdmobAdManager&)>& setup = {}) {
        AdmobAdManager* m = MakeManager(setup);
        Pump();
        return m;
    }

    // Lets the service deliver and the main thread drain, a few rounds (a
    // handler may start the next request).
    void Pump(int rounds = 3) {
        for (int i = 0; i < rounds; ++i) {
            sdk->Flush();
            engine.Frame(dt);
        }
    }

    // Frames until `seconds` of unscaled time have passed, delivering as it goes.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            sdk->Flush();
            engine.Frame(dt);
        }
    }

    std::vector<std::string> RequestedIds(const char* what, AdKind kind) const {
        std::vector<std::string> ids;
        for (const AdsCall& c : sdk->Calls(what, kind)) ids.push_back(c.unitId);
        return ids;
    }
    std::size_t Loads(AdKind kind) const { return sdk->Calls("Load", kind).size(); }
    std::size_t Shows(AdKind kind) const { return sdk->Calls("Show", kind).size(); }

    LogCapture logs;
    std::shared_ptr<ScriptedAdsSdk> sdk = std::make_shared<ScriptedAdsSdk>();
    Engine engine;
};

}  // namespace fc::test
