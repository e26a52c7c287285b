#pragma once

#include "engine/audio/AudioListener.h"
#include "engine/core/ActivationBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Random.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdmobAdManager.h"
#include "game/ads/CallAds.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/LevelSelectionWorldWar.h"
#include "kits/vehicle/VehicleInputSettings.h"
#include "services/ads/ScriptedAdsSdk.h"
#include "tests/support/ScriptedAds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fc::test {

// A fresh engine and an empty preference store per test, the run-wide
// statics of the shell back at their start values, and frames of 1/64 s so
// that whole and half seconds are whole frame counts.
class ShellTest : public ::testing::Test {
protected:
    static constexpr float dt = 1.0f / 64.0f;

    ShellTest() {
        // Links are recorded, never handed to the desktop's browser.
        Application::SetUrlOpener([](const std::string&) { return true; });
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        ResetStatics();
        Random::InitState(7);
    }
    ~ShellTest() override {
        if (sdk) {
            sdk->Flush();
            AdsSdk::Uninstall();
        }
        MainThreadQueue::Clear();
        ResetStatics();
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Application::SetUrlOpener(nullptr);
    }

    static void ResetStatics() {
        CallAds::instance = nullptr;
        CallAds::ResetSwitches();
        LevelSelection::LevelNo = 0;
        LevelSelection::currentLevelIndex = 0;
        LevelSelectionWorldWar::LevelNo = 0;
        VehicleInputSettings::Reset();
        AudioListener::volume = 1.0f;
        Application::ClearOpenedUrls();
    }

    // Seconds of game time, in whole frames.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            if (sdk) sdk->Flush();
            engine.Frame(dt);
        }
    }

    // A plain object, active or not, under an optional parent.
    static GameObject* Obj(std::string_view name, GameObject* parent = nullptr, bool active = true) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetActive(active);
        return go;
    }
    static std::vector<Ref<GameObject>> Objs(std::string_view prefix, int count, bool active = true) {
        std::vector<Ref<GameObject>> list;
        for (int i = 0; i < count; ++i) list.emplace_back(Obj(std::string(prefix) + std::to_string(i), nullptr, active));
        return list;
    }
    static std::vector<bool> ActiveFlags(const std::vector<Ref<GameObject>>& list) {
        std::vector<bool> flags;
        for (const Ref<GameObject>& go : list) flags.push_back(go && go->activeSelf());
        return flags;
    }
    // Flags with only `index` on (none for an index outside 0..count-1).
    static std::vector<bool> Only(int count, int index) {
        std::vector<bool> flags(static_cast<std::size_t>(count), false);
        if (index >= 0 && index < count) flags[static_cast<std::size_t>(index)] = true;
        return flags;
    }

    // The placement layer with the given switches on, without its remote
    // start-up (its object stays inactive, so it never wakes), and the ads
    // facade on the scripted service that records every call.
    void InstallAds(std::initializer_list<bool*> switchesOn) {
        sdk = InstallScriptedAds(switchesOn, [](AdmobAdManager& m) {
            m.interstitialAdID = "int-1";
            m.admobBannerIds = {"ban-0"};
        });
        Run(3 * dt);  // the facade's service starts and loads its first ads
    }

    // Banner calls the game made since the last ClearCalls, as "what position".
    std::vector<std::string> BannerCalls() const {
        std::vector<std::string> calls;
        for (const AdsCall& c : sdk->Calls()) {
            if (c.what.find("Banner") == std::string::npos) continue;
            calls.push_back(c.what + " " + AdPositionName(c.position));
        }
        return calls;
    }
    std::size_t InterstitialShows() const { return sdk->Calls("Show", AdKind::Interstitial).size(); }

    LogCapture logs;
    std::shared_ptr<ScriptedAdsSdk> sdk;
    Engine engine;
};

}  // namespace fc::test
