#pragma once
#include <optional>
#include <string>
#include <vector>

namespace fc {

// What the player or a test asked for on the command line.
struct LaunchOptions {
    bool headless = false;
    bool help = false;
    bool stats = false;
    std::string dataDir;
    std::string scene;          // empty: start at build index 0
    std::string scriptPath;
    std::optional<unsigned> seed;
    std::optional<double> maxSeconds;   // game time
    float fixedDt = 1.0f / 60.0f;       // the frame length the host steps with
    std::optional<int> memoryMb;
    double clockOffsetSeconds = 0;      // added to every wall-clock reading
    std::string recordPath;             // --record: write a replay of this run
    std::string replayPath;             // --replay: play a recorded run back
    // The player's own quality preset (index into the presets); wins over
    // the game's choice and over a software rasteriser's cap.
    std::optional<int> quality;
};

// The shortest headless frame: shorter ones would take hours to pass a minute.
constexpr float minFixedDt = 1e-4f;
// How far --clock-offset may move the wall clock either way (about 31 years).
constexpr double maxClockOffsetSeconds = 1e9;

struct ParseResult {
    LaunchOptions options;
    std::string error;          // non-empty: print it and exit 2
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string CommandLineHelp();

}  // namespace fc
