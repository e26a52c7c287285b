#pragma once
#include "app/CommandLine.h"

#include <iosfwd>

namespace fc {

// Sets up the platform for one run (data folder, log file, save store, seed,
// memory override), registers the scenes and runs frames until the script
// ends, the game quits or --max-seconds of game time have passed.
class GameHost {
public:
    GameHost(const LaunchOptions& options, std::ostream& out, std::ostream& err);
    // The process exit code: 0 fine, 1 a script expect failed, 2 bad set-up.
    int Run();

private:
    bool PrepareEnvironment();
    bool StartScene();
    int RunHeadless();
    void PrintStats() const;

    const LaunchOptions& options;
    std::ostream& out;
    std::ostream& err;
    double frameMillisTotal = 0;
    double frameMillisMax = 0;
    long long frames = 0;
    unsigned long long steadyAllocations = 0;
    long long steadyFrames = 0;
};

}  // namespace fc
