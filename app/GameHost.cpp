#include "app/GameHost.h"

#include "app/EngineScriptHooks.h"
#include "app/Script.h"
#include "app/ScriptDriver.h"
#include "content/SceneRegistry.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Random.h"
#include "engine/platform/SqlitePrefsStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/ScreenSubsystems.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/AdsScriptCommand.h"
#include "services/ads/DefaultAdsService.h"
#include "tests/scenes/DriverTestScene.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

namespace fc {
namespace {

// A window frame longer than this (a stall, a dragged window) counts as this.
constexpr float maxWindowFrameSeconds = 0.1f;

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

GameHost::GameHost(const LaunchOptions& options, std::ostream& out, std::ostream& err)
    : options(options), out(out), err(err) {}

bool GameHost::PrepareEnvironment() {
    if (!options.dataDir.empty()) Application::SetDataDir(options.dataDir);
    Application::SetHeadless(options.headless);
    const std::string dataDir = Application::persistentDataPath();
    Log::OpenFile(std::filesystem::path(dataDir) / Log::fileName);
    PlayerPrefs::UseStore(SqlitePrefsStore::InDataFolder());
    if (options.seed) Random::InitState(*options.seed);
    if (options.memoryMb) Application::SetSystemMemorySizeOverride(*options.memoryMb);
    if (options.quality) QualitySettings::SetPlayerQualityLevel(*options.quality);
    return true;
}

bool GameHost::StartScene() {
    RegisterGameScenes();
    RegisterDriverTestScenes();
    if (SceneManager::sceneCountInBuildSettings() == 0) {
        err << "frontline: no scenes are registered\n";
        return false;
    }
    if (!options.scene.empty()) {
        SceneManager::LoadScene(options.scene);
    } else {
        SceneManager::LoadScene(0);
    }
    return true;
}

int GameHost::Run() {
    stats.HostStarted();
    // Only named here: starting SDL's video twice would cost the window's start-up.
    if (!options.headless && !Window::DisplayConfigured()) {
        err << "frontline: no display to open the game window on; run with --headless to play without one\n";
        return 2;
    }
    if (!PrepareEnvironment()) return 2;
    stats.StartupStep("data folder, log and save store ready");
    if (options.stats) AllocationStats::Enable();
    int exitCode = 0;
    std::unique_ptr<ScriptDriver> driver = LoadScript(exitCode);
    if (exitCode != 0) return exitCode;

    std::unique_ptr<Window> window;
    if (!options.headless) {
        window = std::make_unique<Window>();
        if (!window->Open()) {
            err << "frontline: the game window could not be opened; run with --headless to play without one\n";
            return 2;
        }
        stats.StartupStep("window opened");
    }
    // The sound card is for players; headless runs keep the same bookkeeping silently.
    AudioSystem::useDevice = window != nullptr;
    // Before the first frame, so a script's first line can already set the ads' fill.
    InstallDefaultAdsService(AdsConfig::LoadDefault());
    stats.StartupStep("ads service installed");
    int result = 0;
    {
        Engine engine;
        RenderSystem* render = InstallScreenSubsystems(engine, window.get());
        stats.StartupStep("renderer ready");
        if (options.stats) {
            stats.Attach(engine);
            if (render) stats.SetRendererDescription(render->description());
        }
        if (!StartScene()) return 2;
        stats.StartupStep("scenes registered");
        // Built before the first frame, so the first frame presented shows it.
        const auto buildStart = std::chrono::steady_clock::now();
        engine.LoadPendingSceneNow();
        stats.StartSceneBuilt(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - buildStart).count());
        result = RunFrames(engine, driver.get(), window != nullptr);
    }
    PlayerPrefs::Save();
    return result;
}

std::unique_ptr<ScriptDriver> GameHost::LoadScript(int& exitCode) {
    if (options.scriptPath.empty()) return nullptr;
    std::optional<std::string> text = ReadFile(options.scriptPath);
    if (!text) {
        err << "frontline: cannot read script '" << options.scriptPath << "'\n";
        exitCode = 2;
        return nullptr;
    }
    // Verbs of the layers above the engine, known before the script is checked.
    ScriptDriver::AddVerb("ads", 1, 1, [](const ScriptCommand& command) {
        std::string error;
        ApplyAdsScriptCommand(command.args[0].text, error);
        return error;
    });
    ScriptParseResult parsed = ParseScript(*text);
    if (!parsed.errors.empty()) {
        for (const auto& e : parsed.errors) err << options.scriptPath << ": " << e << '\n';
        exitCode = 2;
        return nullptr;
    }
    auto driver = std::make_unique<ScriptDriver>(std::move(parsed.commands), static_cast<float>(options.fixedDt), out);
    driver->SetHooks(MakeEngineScriptHooks());
    return driver;
}

int GameHost::RunFrames(Engine& engine, ScriptDriver* driver, bool windowed) {
    using Clock = std::chrono::steady_clock;
    const float fixedDt = static_cast<float>(options.fixedDt);
    bool scriptDone = false;
    auto last = Clock::now();
    while (!Application::isQuitting()) {
        if (driver && !driver->BeforeFrame()) {
            scriptDone = true;
            break;
        }
        if (options.maxSeconds && Time::time >= *options.maxSeconds) break;
        // Headless frames are all the same length, so a run is repeatable;
        // in the window they follow the wall clock (the window paces them).
        const auto start = Clock::now();
        float dt = fixedDt;
        if (windowed) dt = std::min(std::chrono::duration<float>(start - last).count(), maxWindowFrameSeconds);
        last = start;
        stats.FrameBegin();
        engine.Frame(dt);
        stats.FrameEnd();
        if (driver) driver->AfterFrame();
    }
    if (driver) {
        if (!scriptDone) out << "script stopped before its end (game quit or --max-seconds)\n";
        driver->PrintSummary();
    }
    if (options.stats) stats.Print(out);
    return driver ? driver->ExitCode() : 0;
}

}  // namespace fc
