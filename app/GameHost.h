#pragma once
#include "app/CommandLine.h"
#include "app/FrameStats.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace fc {

class DataFolderLock;
class Engine;
class ReplaySession;
class ScriptDriver;
class Window;

// Sets up the platform for one run (data folder, log file, save store, seed,
// memory override), opens the window (or runs headless), registers the
// scenes and runs frames until the script ends, the game quits,
// --max-seconds of game time have passed or SIGINT/SIGTERM arrives. At the
// end it stops the services it started (the default service client, the
// installed ads service) and closes the store.
class GameHost {
public:
    GameHost(const LaunchOptions& options, std::ostream& out, std::ostream& err);
    ~GameHost();
    // The whole executable: parses the command line, prints --help or runs.
    // `extraScenes` registers scenes after the game's own; only test builds
    // pass one (the script driver's test scenes), the shipping game none.
    static int Main(const std::vector<std::string>& args, void (*extraScenes)() = nullptr);
    // The process exit code: 0 fine, 1 a script failed, 2 bad set-up.
    int Run();

private:
    bool PrepareEnvironment();
    bool PrepareDataFolder(std::string& folder);
    bool OpenStore(const std::string& folder);
    bool StartScene(Engine& engine);
    std::unique_ptr<ScriptDriver> LoadScript(int& exitCode);
    int RunFrames(Engine& engine, ScriptDriver* driver, bool windowed);
    void SayHowTheRunEnds() const;

    // A copy: a replay sets the seed, scene and data folder from its file.
    LaunchOptions options;
    std::unique_ptr<ReplaySession> replay;  // --record or --replay
    void (*extraScenes)() = nullptr;
    std::ostream& out;
    std::ostream& err;
    std::unique_ptr<DataFolderLock> folderLock;
    bool storeOpen = false;
    FrameStats stats;
};

}  // namespace fc
