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
    double fixedDt = 1.0 / 60.0;
    std::optional<int> memoryMb;
    // The player's own quality preset (index into the presets); wins over
    // the game's choice and over a software rasteriser's cap.
    std::optional<int> quality;
};

struct ParseResult {
    LaunchOptions options;
    std::string error;          // non-empty: print it and exit 2
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string CommandLineHelp();

}  // namespace fc
