#include "content/SceneRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/ScreenSubsystems.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/DefaultAdsService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fc {
namespace {

// Every registered scene builds and plays its first seconds without a
// configuration warning or an error (a joint between one body, a vehicle
// without wheels, a missing reference, a refused level file...).
class EveryScene : public ::testing::TestWithParam<int> {};

TEST_P(EveryScene, LoadsAndPlaysWithoutAWarning) {
    LogCapture logs;
    PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    Screen::SetSize(1280, 720);
    InstallDefaultAdsService(AdsConfig::LoadDefault());
    std::string name;
    {
        Engine engine;
        InstallScreenSubsystems(engine, nullptr);
        RegisterGameScenes();
        ASSERT_LT(GetParam(), SceneManager::sceneCountInBuildSettings());
        SceneManager::LoadScene(GetParam());
        for (int i = 0; i < 150; ++i) engine.Frame(0.02f);  // 3 s: the splash has not moved on yet
        name = SceneManager::GetActiveScene().name();
        EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), GetParam()) << name;
    }
    Screen::Reset();
    for (const LogLine& line : logs.Lines()) {
        EXPECT_LT(line.level, LogLevel::Warning) << name << ": " << line.text;
    }
}

// The build order of content/SceneRegistry.cpp: Splash, MainMenu, Campaign, Battle, Demo, TestTrack.
INSTANTIATE_TEST_SUITE_P(Registered, EveryScene, ::testing::Range(0, 6));

}  // namespace
}  // namespace fc
