#include "app/GameHost.h"

#include "app/FileScriptVerbs.h"
#include "app/EngineScriptHooks.h"
#include "app/DriveUntilVerb.h"
#include "app/KitScriptVerbs.h"
#include "app/ReplaySession.h"
#include "app/ServiceScriptVerbs.h"
#include "app/Script.h"
#include "app/ScriptDriver.h"
#include "app/StickScriptVerbs.h"
#include "app/PadScriptVerbs.h"
#include "app/TouchScriptVerbs.h"
#include "content/battle/BattleScriptCommands.h"
#include "content/battle/BattleSightTracker.h"
#include "content/SceneRegistry.h"
#include "content/splash/SplashScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ActivationBatch.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Random.h"
#include "engine/platform/SqlitePrefsStore.h"
#include "engine/platform/StopSignals.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/ScreenSubsystems.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/AdsSdk.h"
#include "services/ads/DefaultAdsService.h"
#include "services/remote/ServiceClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>

#include <unistd.h>

namespace fc {
namespace {

// A window frame longer than this (a stall, a dragged window) counts as this.
constexpr float maxWindowFrameSeconds = 0.1f;
// Parse errors listed before the rest are only counted.
constexpr std::size_t maxListedScriptErrors = 20;

std::string Shown(const std::filesystem::path& path) { return ShownText(path.string(), 200); }

// Creates the folder when needed; false with `why` when it cannot hold saves.
bool UsableFolder(const std::filesystem::path& dir, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        why = "it is not a folder";
        return false;
    }
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        why = "it cannot be written";
        return false;
    }
    return true;
}

// Stops the services' threads (a fetch in flight, the workers), flushes and
// closes the store (once one was chosen) and lets the data folder go, however
// Run ends: nothing of the run may still be working when the process exits.
struct StoreCloser {
    std::unique_ptr<DataFolderLock>& lock;
    bool& storeOpen;
    ~StoreCloser() {
        ServiceClient::SetDefaultInstance(nullptr);
        AdsSdk::Uninstall();
        MainThreadQueue::Clear();
        if (storeOpen) {
            PlayerPrefs::Save();
            PlayerPrefs::CloseStore();
            storeOpen = false;
        }
        lock.reset();
    }
};

}  // namespace

GameHost::GameHost(const LaunchOptions& options, std::ostream& out, std::ostream& err)
    : options(options), out(out), err(err) {}

int GameHost::Main(const std::vector<std::string>& args, void (*extraScenes)()) {
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "frontline: " << parsed.error << '\n';
        return 2;
    }
    if (parsed.options.help) {
        std::cout << CommandLineHelp();
        return 0;
    }
    GameHost host(parsed.options, std::cout, std::cerr);
    host.extraScenes = extraScenes;
    return host.Run();
}

GameHost::~GameHost() = default;

bool GameHost::PrepareDataFolder(std::string& folder) {
    std::filesystem::path chosen;
    if (!options.dataDir.empty()) {
        std::error_code ec;
        chosen = std::filesystem::absolute(options.dataDir, ec);
        if (ec) chosen = options.dataDir;
        // An explicit folder never falls back to the player's own saves.
        std::string why;
        if (!UsableFolder(chosen, why)) {
            err << "frontline: cannot use --data-dir " << Shown(chosen) << " (" << why << ")\n";
            return false;
        }
    }
    Application::SetDataDir(chosen);
    folder = Application::persistentDataPath();
    std::string why;
    folderLock = DataFolderLock::Acquire(folder, why);
    if (!folderLock) {
        err << "frontline: the data folder " << Shown(folder) << " is not free (" << why
            << "); one game runs per data folder\n";
        return false;
    }
    return true;
}

bool GameHost::OpenStore(const std::string& folder) {
    std::unique_ptr<SqlitePrefsStore> store = SqlitePrefsStore::InDataFolder();
    if (!store->isWritable() && !options.dataDir.empty()) {
        err << "frontline: cannot keep saves in " << Shown(std::filesystem::path(folder) / SqlitePrefsStore::fileName)
            << " (see the log line above)\n";
        return false;
    }
    PlayerPrefs::UseStore(std::move(store));
    storeOpen = true;
    return true;
}

bool GameHost::PrepareEnvironment() {
    Application::SetHeadless(options.headless);
    std::string folder;
    if (!PrepareDataFolder(folder)) return false;
    Log::OpenFile(std::filesystem::path(folder) / Log::fileName);
    if (!OpenStore(folder)) return false;
    if (options.seed) Random::InitState(*options.seed);
    if (options.memoryMb) Application::SetSystemMemorySizeOverride(*options.memoryMb);
    if (options.quality) QualitySettings::SetPlayerQualityLevel(*options.quality);
    Clock::SetOffset(std::chrono::milliseconds(std::llround(options.clockOffsetSeconds * 1000.0)));
    replay->StoreOpened();
    return true;
}

bool GameHost::StartScene(Engine& engine) {
    RegisterGameScenes();
    if (extraScenes) extraScenes();
    if (SceneManager::sceneCountInBuildSettings() == 0) {
        err << "frontline: no scenes are registered\n";
        return false;
    }
    if (options.scene.empty()) {
        SceneManager::LoadScene(0);
        return true;
    }
    SceneManager::LoadScene(options.scene);
    if (!engine.sceneManager().hasPendingLoad()) {
        err << "frontline: there is no scene named " << ShownText(options.scene) << " (see --help)\n";
        return false;
    }
    // The splash makes the objects that live through every load; a run that
    // starts elsewhere gets the same ones before its first scene.
    ActivationBatch batch;
    SpawnPersistentServices(SceneManager::GetActiveScene());
    return true;
}

void GameHost::SayHowTheRunEnds() const {
    if (!options.headless || !options.scriptPath.empty() || options.maxSeconds || !options.replayPath.empty()) return;
    err << "frontline: headless with neither --script nor --max-seconds: the run ends when the game quits, "
           "or on Ctrl+C (SIGINT) or SIGTERM\n";
}

int GameHost::Run() {
    stats.HostStarted();
    // Only named here: starting SDL's video twice would cost the window's start-up.
    if (!options.headless && !Window::DisplayConfigured()) {
        err << "frontline: no display to open the game window on; run with --headless to play without one\n";
        return 2;
    }
    // The script first: it watches the log from here on, so an error while
    // setting up fails a scripted run too.
    int exitCode = 0;
    std::unique_ptr<ScriptDriver> driver = LoadScript(exitCode);
    if (exitCode != 0) return exitCode;
    replay = std::make_unique<ReplaySession>();
    if (!replay->Prepare(options, err)) return 2;
    StoreCloser closer{folderLock, storeOpen};
    if (!PrepareEnvironment()) return 2;
    stats.StartupStep("data folder, log and save store ready");
    if (options.stats) AllocationStats::Enable();

    // Before the window, so a signal while it opens already ends the run
    // cleanly (the window's library is told to install none of its own).
    StopSignals::Install();
    struct SignalsBack {
        ~SignalsBack() { StopSignals::Restore(); }
    } signalsBack;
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
    replay->InstallRecordedAdsService();
    InstallDefaultAdsService(AdsConfig::LoadDefault());
    stats.StartupStep("ads service installed");
    Engine engine;
    RenderSystem* render = InstallScreenSubsystems(engine, window.get());
    stats.StartupStep("renderer ready");
    if (options.stats) {
        stats.Attach(engine);
        if (render) stats.SetRendererDescription(render->description());
    }
    if (!StartScene(engine)) return 2;
    replay->Attach();
    stats.StartupStep("scenes registered");
    // A script's lines before its first wait act before the start scene is
    // built (they set saved state the scene reads); calling it again in the
    // frame loop goes on from where it stopped.
    if (driver) driver->BeforeFrame();
    replay->BeforeStartScene();
    // Built before the first frame, so the first frame presented shows it.
    const auto buildStart = std::chrono::steady_clock::now();
    engine.LoadPendingSceneNow();
    stats.StartSceneBuilt(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - buildStart).count());
    SayHowTheRunEnds();
    return RunFrames(engine, driver.get(), window != nullptr);
}

std::unique_ptr<ScriptDriver> GameHost::LoadScript(int& exitCode) {
    if (options.scriptPath.empty()) return nullptr;
    std::string why;
    std::optional<std::string> text = ReadBoundedFile(options.scriptPath, maxScriptBytes, why);
    if (!text) {
        err << "frontline: cannot read script " << Shown(options.scriptPath) << " (" << why << ")\n";
        exitCode = 2;
        return nullptr;
    }
    // Verbs of the layers above the engine, known before the script is checked.
    AddServiceScriptVerbs();
    ScriptDriver::AddVerb(
        "aim", 1, 2,
        [](const ScriptCommand& command) {
            const float seconds = command.args.size() > 1 ? std::strtof(command.args[1].text.c_str(), nullptr) : 0.0f;
            return AimSoldierAt(command.args[0].text, seconds);
        },
        ScriptVerbKind::Action, [](const ScriptCommand& command) {
            return command.args.size() > 1 ? CheckAimSeconds(command.args[1].text) : std::string();
        });
    RegisterKitScriptVerbs();
    RegisterDriveUntilVerb();
    RegisterTouchScriptVerbs();
    RegisterStickScriptVerbs();
    RegisterFileScriptVerbs();
    RegisterPadScriptVerbs();
    ScriptDriver::AddVerb("track", 1, 1, [](const ScriptCommand& command) { return TrackSoldierSight(command.args[0].text); });
    ScriptParseResult parsed = ParseScript(*text);
    if (!parsed.errors.empty()) {
        const std::string name = BoundedText(options.scriptPath, 200);
        for (std::size_t i = 0; i < parsed.errors.size() && i < maxListedScriptErrors; ++i)
            err << name << ": " << parsed.errors[i] << '\n';
        if (parsed.errors.size() > maxListedScriptErrors)
            err << name << ": " << parsed.errors.size() - maxListedScriptErrors << " more malformed lines\n";
        exitCode = 2;
        return nullptr;
    }
    auto driver = std::make_unique<ScriptDriver>(std::move(parsed.commands), options.fixedDt, out);
    driver->SetHooks(MakeEngineScriptHooks());
    return driver;
}

int GameHost::RunFrames(Engine& engine, ScriptDriver* driver, bool windowed) {
    using Clock = std::chrono::steady_clock;
    const float fixedDt = options.fixedDt;
    bool scriptDone = false;
    auto last = Clock::now();
    while (!Application::isQuitting() && StopSignals::Received() == 0) {
        if (driver && !driver->BeforeFrame()) {
            scriptDone = true;
            break;
        }
        if (options.maxSeconds && Time::time >= *options.maxSeconds) break;
        if (replay->WaitsForServices(driver && !windowed)) WaitForServiceWorkers();
        // Headless frames are all the same length, so a run is repeatable;
        // in the window they follow the wall clock (the window paces them).
        const auto start = Clock::now();
        float dt = fixedDt;
        if (windowed) dt = std::min(std::chrono::duration<float>(start - last).count(), maxWindowFrameSeconds);
        last = start;
        if (!replay->BeforeFrame(dt)) break;
        stats.FrameBegin();
        engine.Frame(dt);
        stats.FrameEnd();
        if (driver) driver->AfterFrame();
    }
    const int signal = StopSignals::Received();
    if (signal != 0) err << "frontline: stopped by " << StopSignals::Name(signal) << "\n";
    if (driver) {
        if (!scriptDone)
            driver->StoppedEarly(signal != 0                   ? StopSignals::Name(signal)
                                 : Application::isQuitting() ? "the game quit"
                                                             : "--max-seconds");
        driver->PrintSummary();
    }
    replay->Finish(out);
    if (options.stats) stats.Print(out);
    return driver ? driver->ExitCode() : 0;
}

}  // namespace fc
