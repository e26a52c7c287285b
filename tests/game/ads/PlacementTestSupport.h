#pragma once

// Shared set-up for tests of the placement layer and its callers: an engine,
// a fresh data folder, the scripted ads service behind a live facade, and a
// service client reading a configuration the test chooses.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MainThreadQueue.h"
#include "game/ads/AdmobAdManager.h"
#include "game/ads/CallAds.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/ScriptedAdsSdk.h"
#include "services/remote/ServiceClient.h"
#include "tests/services/remote/RemoteTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace fc::test {

class PlacementHarness {
public:
    static constexpr float frameTime = 1.0f / 60.0f;

    PlacementHarness() {
        MainThreadQueue::Clear();
        CallAds::ResetSwitches();
        Time::timeScale = 1.0f;
    }
    ~PlacementHarness() {
        ServiceClient::SetDefaultInstance(nullptr);
        AdsSdk::Uninstall();
        MainThreadQueue::Clear();
        CallAds::ResetSwitches();
    }

    // The client the placement layer will use, reading `source`.
    std::shared_ptr<ServiceClient> UseClient(const std::string& source,
                                             std::optional<DependencyStatus> simulated = std::nullopt,
                                             std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
        ServiceClientSettings settings;
        settings.remoteConfig.source = source;
        settings.remoteConfig.fetchTimeout = timeout;
        settings.simulatedDependencyStatus = simulated;
        client = std::make_shared<ServiceClient>(settings);
        ServiceClient::SetDefaultInstance(client);
        return client;
    }

    // A configuration file in the data folder with exactly these keys true.
    std::string ConfigWith(std::initializer_list<std::string_view> trueKeys, const std::string& name = "remote.json") {
        std::string text = "{";
        for (std::string_view key : trueKeys) text += (text.size() > 1 ? ", \"" : "\"") + std::string(key) + "\": true";
        return data.Write(name, text + "}").string();
    }

    CallAds* SpawnPlacements() {
        GameObject* go = GameObject::Create("CallAds");
        return go->AddComponent<CallAds>();
    }

    // The facade on the scripted service, with its first ads loaded.
    AdmobAdManager* SpawnFacade() {
        sdk = std::make_shared<ScriptedAdsSdk>();
        AdsSdk::Install(sdk);
        AdsConfig config;
        config.showAppOpenAd = false;
        AdmobAdManager* facade = AdmobAdManager::Spawn(SceneManager::GetActiveScene(), config);
        EXPECT_TRUE(RunUntil([facade] { return facade->_interstitialAd && facade->_rewardedAd; }))
            << "the scripted service never filled the facade";
        return facade;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            if (sdk) sdk->Flush();
            engine.Frame(frameTime);
        }
    }

    // Frames (with real pauses for the service threads) until `done` holds.
    template <typename F>
    bool RunUntil(F done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (sdk) sdk->Flush();
            engine.Frame(frameTime);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Until the placement layer's start-up chain has ended one way or another.
    bool RunUntilChainEnds() {
        return RunUntil([this] {
            return log.Contains("Remote data loaded.") || log.Contains("FetchComplete failed.") ||
                   log.Contains("Could not resolve all service client dependencies");
        });
    }

    static bool AnySwitchOn() {
        for (const auto& s : CallAds::RemoteSwitches())
            if (*s.field) return true;
        return false;
    }

    TempDataDir data;
    LogCapture log;
    Engine engine;
    std::shared_ptr<ServiceClient> client;
    std::shared_ptr<ScriptedAdsSdk> sdk;
};

}  // namespace fc::test
