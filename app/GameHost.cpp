#include "app/GameHost.h"

#include "app/Script.h"
#include "app/ScriptDriver.h"
#include "content/SceneRegistry.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Random.h"
#include "engine/platform/SqlitePrefsStore.h"
#include "tests/scenes/DriverTestScene.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

namespace fc {
namespace {

// Frames after start-up before allocation counting begins: scene building and
// first-use caches allocate by design.
constexpr long long warmUpFrames = 120;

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
    if (!options.headless) {
        err << "frontline: the game window is not available in this build yet; run with --headless\n";
        return 2;
    }
    if (!PrepareEnvironment()) return 2;
    if (options.stats) AllocationStats::Enable();
    return RunHeadless();
}

int GameHost::RunHeadless() {
    std::unique_ptr<ScriptDriver> driver;
    if (!options.scriptPath.empty()) {
        std::optional<std::string> text = ReadFile(options.scriptPath);
        if (!text) {
            err << "frontline: cannot read script '" << options.scriptPath << "'\n";
            return 2;
        }
        ScriptParseResult parsed = ParseScript(*text);
        if (!parsed.errors.empty()) {
            for (const auto& e : parsed.errors) err << options.scriptPath << ": " << e << '\n';
            return 2;
        }
        driver = std::make_unique<ScriptDriver>(std::move(parsed.commands), static_cast<float>(options.fixedDt), out);
    }

    Engine engine;
    if (!StartScene()) return 2;
    const float dt = static_cast<float>(options.fixedDt);
    bool scriptDone = false;
    while (!Application::isQuitting()) {
        if (driver && !driver->BeforeFrame()) {
            scriptDone = true;
            break;
        }
        if (options.maxSeconds && Time::time >= *options.maxSeconds) break;
        const auto allocsBefore = AllocationStats::allocations();
        const auto start = std::chrono::steady_clock::now();
        engine.Frame(dt);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++frames;
        frameMillisTotal += ms;
        frameMillisMax = std::max(frameMillisMax, ms);
        if (frames > warmUpFrames) {
            steadyAllocations += AllocationStats::allocations() - allocsBefore;
            ++steadyFrames;
        }
        if (driver) driver->AfterFrame();
    }
    if (driver) {
        if (!scriptDone) out << "script stopped before its end (game quit or --max-seconds)\n";
        driver->PrintSummary();
    }
    if (options.stats) PrintStats();
    PlayerPrefs::Save();
    return driver ? driver->ExitCode() : 0;
}

void GameHost::PrintStats() const {
    out << "frames: " << frames << "\n";
    if (frames > 0) {
        out << "frame time: mean " << frameMillisTotal / static_cast<double>(frames) << " ms, max " << frameMillisMax
            << " ms\n";
    }
    if (steadyFrames > 0) {
        out << "heap allocations per frame after " << warmUpFrames << " frames: "
            << static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) << "\n";
    } else {
        out << "heap allocations per frame: not measured (run longer than " << warmUpFrames << " frames)\n";
    }
}

}  // namespace fc
