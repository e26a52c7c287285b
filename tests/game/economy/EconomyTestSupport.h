#pragma once

#include "engine/core/ActivationBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FakeClock.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobAdManager.h"
#include "game/ads/CallAds.h"
#include "game/common/SaveKeys.h"
#include "services/ads/ScriptedAdsSdk.h"
#include "tests/support/ScriptedAds.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fc::test {

// A store that records which keys each committed transaction wrote, and
// which keys were written outside any.
class BatchRecordingStore : public MemoryPrefsStore {
public:
    bool Write(std::string_view key, const PrefValue& value) override {
        Note(key);
        return MemoryPrefsStore::Write(key, value);
    }
    bool Delete(std::string_view key) override {
        Note(key);
        return MemoryPrefsStore::Delete(key);
    }
    bool BeginBatch() override {
        open = true;
        current.clear();
        return true;
    }
    bool CommitBatch() override {
        open = false;
        batches.push_back(current);
        return true;
    }
    void RollbackBatch() override { open = false; }

    // The committed transaction that wrote `key` last (empty: none).
    std::set<std::string> BatchWith(std::string_view key) const {
        for (auto it = batches.rbegin(); it != batches.rend(); ++it) {
            if (it->contains(std::string(key))) return *it;
        }
        return {};
    }
    void Clear() {
        batches.clear();
        loose.clear();
    }

    std::vector<std::set<std::string>> batches;
    std::set<std::string> loose;

private:
    void Note(std::string_view key) { (open ? current : loose).insert(std::string(key)); }
    bool open = false;
    std::set<std::string> current;
};

// A fresh engine per test over an empty preference store that outlives it
// (so a "restart" is a second engine on the same store), a fake wall clock,
// and frames of 1/64 s so that whole and half seconds are whole frame counts.
class EconomyTest : public ::testing::Test {
protected:
    static constexpr float dt = 1.0f / 64.0f;

    EconomyTest() {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Clock::SetSource(clock);
        ResetAds();
        Random::InitState(11);
        engine = std::make_unique<Engine>();
    }
    ~EconomyTest() override {
        engine.reset();
        if (sdk) {
            sdk->Flush();
            AdsSdk::Uninstall();
        }
        MainThreadQueue::Clear();
        ResetAds();
        Clock::UseSystemClock();
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    }

    static void ResetAds() {
        CallAds::instance = nullptr;
        CallAds::ResetSwitches();
    }

    // The game closed and opened again: every object gone, the store kept.
    void Restart() {
        engine.reset();
        if (sdk) {
            sdk->Flush();
            AdsSdk::Uninstall();
            sdk.reset();
        }
        MainThreadQueue::Clear();
        ResetAds();
        engine = std::make_unique<Engine>();
    }

    // Seconds of game time in whole frames; the wall clock moves along.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) Frame();
    }
    void Frame() {
        if (sdk) sdk->Flush();
        // The wall clock keeps real time whatever the time scale.
        wallSeconds += dt;
        const auto due = static_cast<std::int64_t>(wallSeconds * 1000.0 + 0.5);
        clock->Advance(std::chrono::milliseconds(due - wallMsGiven));
        wallMsGiven = due;
        engine->Frame(dt);
    }

    static GameObject* Obj(std::string_view name, GameObject* parent = nullptr, bool active = true) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetActive(active);
        return go;
    }
    static std::vector<Ref<GameObject>> Objs(std::string_view prefix, int count, bool active = false) {
        std::vector<Ref<GameObject>> list;
        for (int i = 0; i < count; ++i) list.emplace_back(Obj(std::string(prefix) + std::to_string(i), nullptr, active));
        return list;
    }
    static Text* Label(std::string_view name, GameObject* parent = nullptr) {
        return GameObject::Create<RectTransform>(name, parent)->AddComponent<Text>();
    }
    static Button* ButtonWithLabel(std::string_view name) {
        GameObject* go = GameObject::Create<RectTransform>(name);
        Button* button = go->AddComponent<Button>();
        Label(std::string(name) + "Label", go);
        return button;
    }
    static std::vector<bool> ActiveFlags(const std::vector<Ref<GameObject>>& list) {
        std::vector<bool> flags;
        for (const Ref<GameObject>& go : list) flags.push_back(go && go->activeSelf());
        return flags;
    }
    static std::vector<bool> Only(int count, int index) {
        std::vector<bool> flags(static_cast<std::size_t>(count), false);
        if (index >= 0 && index < count) flags[static_cast<std::size_t>(index)] = true;
        return flags;
    }

    // An empty recording store in place of the test's store.
    static BatchRecordingStore* UseRecordingStore() {
        auto store = std::make_unique<BatchRecordingStore>();
        BatchRecordingStore* raw = store.get();
        PlayerPrefs::UseStore(std::move(store));
        return raw;
    }

    static int Cash() { return PlayerPrefs::GetInt(SaveKeys::TotalCash); }
    static void SetCash(int value) { PlayerPrefs::SetInt(SaveKeys::TotalCash, value); }

    // The placement layer with AllAds and the given switches on (its remote
    // start-up never runs: the object stays inactive) and the facade on the
    // scripted ads service, which fills every request and, unless told
    // otherwise, completes rewarded ads at once with the reward earned.
    void InstallAds(std::initializer_list<bool*> switchesOn) {
        sdk = InstallScriptedAds(switchesOn, InterstitialAndRewardedUnits);
        CallAds::AllAds = true;
        Run(3 * dt);  // the facade's service starts and loads its first ads
    }
    std::size_t RewardedShows() const { return sdk ? sdk->Calls("Show", AdKind::Rewarded).size() : 0; }
    std::size_t InterstitialShows() const { return sdk ? sdk->Calls("Show", AdKind::Interstitial).size() : 0; }

    LogCapture logs;
    // 2026-03-01T12:00:00Z
    std::shared_ptr<FakeClock> clock =
        std::make_shared<FakeClock>(DateTime::FromUnixMilliseconds(1772366400000LL));
    std::shared_ptr<ScriptedAdsSdk> sdk;
    std::unique_ptr<Engine> engine;
    double wallSeconds = 0.0;
    std::int64_t wallMsGiven = 0;
};

}  // namespace fc::test
