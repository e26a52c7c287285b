#pragma once
#include "app/CommandLine.h"
#include "app/FrameStats.h"

#include <iosfwd>
#include <memory>

namespace fc {

class Engine;
class ScriptDriver;
class Window;

// Sets up the platform for one run (data folder, log file, save store, seed,
// memory override), opens the window (or runs headless), registers the
// scenes and runs frames until the script ends, the game quits or
// --max-seconds of game time have passed.
class GameHost {
public:
    GameHost(const LaunchOptions& options, std::ostream& out, std::ostream& err);
    // The process exit code: 0 fine, 1 a script expect failed, 2 bad set-up.
    int Run();

private:
    bool PrepareEnvironment();
    bool StartScene();
    std::unique_ptr<ScriptDriver> LoadScript(int& exitCode);
    int RunFrames(Engine& engine, ScriptDriver* driver, bool windowed);

    const LaunchOptions& options;
    std::ostream& out;
    std::ostream& err;
    FrameStats stats;
};

}  // namespace fc
