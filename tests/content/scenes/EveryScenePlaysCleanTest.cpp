#include "content/SceneRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/ScreenSubsystems.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/DefaultAdsService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace fc {
namespace {

int RegisteredSceneCount() {
    Engine engine;
    RegisterGameScenes();
    return SceneManager::sceneCountInBuildSettings();
}

// Every registered scene builds and plays its first seconds without a
// configuration warning or an error (a joint between one body, a vehicle
// without wheels, a missing reference, a refused level file...), each in a
// fresh engine.
TEST(EveryScene, LoadsAndPlaysWithoutAWarning) {
    // Scenes may touch the data folder (the photo range clears its gallery on
    // a first start): never the player's own.
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("fc_every_scene_" + std::to_string(::getpid()));
    Application::SetDataDir(data);
    const int count = RegisteredSceneCount();
    ASSERT_GE(count, 6);
    for (int index = 0; index < count; ++index) {
        LogCapture logs;
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Screen::SetSize(1280, 720);
        InstallDefaultAdsService(AdsConfig::LoadDefault());
        std::string name;
        {
            Engine engine;
            InstallScreenSubsystems(engine, nullptr);
            RegisterGameScenes();
            SceneManager::LoadScene(index);
            for (int i = 0; i < 150; ++i) engine.Frame(0.02f);  // 3 s: the splash has not moved on yet
            name = SceneManager::GetActiveScene().name();
            EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), index) << name;
        }
        Screen::Reset();
        for (const LogLine& line : logs.Lines()) {
            EXPECT_LT(line.level, LogLevel::Warning) << name << ": " << line.text;
        }
    }
    Application::SetDataDir({});
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

}  // namespace
}  // namespace fc
