#pragma once
#include "app/CommandLine.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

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
    // The whole executable: parses the command line, prints --help or runs.
    // `extraScenes` registers scenes after the game's own; only test builds
    // pass one (the script driver's test scenes), the shipping game none.
    static int Main(const std::vector<std::string>& args, void (*extraScenes)() = nullptr);
    // The process exit code: 0 fine, 1 a script expect failed, 2 bad set-up.
    int Run();

private:
    bool PrepareEnvironment();
    bool StartScene();
    std::unique_ptr<ScriptDriver> LoadScript(int& exitCode);
    int RunFrames(Engine& engine, ScriptDriver* driver, bool windowed);
    void PrintStats() const;

    const LaunchOptions& options;
    void (*extraScenes)() = nullptr;
    std::ostream& out;
    std::ostream& err;
    double frameMillisTotal = 0;
    double frameMillisMax = 0;
    long long frames = 0;
    unsigned long long steadyAllocations = 0;
    long long steadyFrames = 0;
};

}  // namespace fc
