/*
 * Turns the argument list into a LaunchOptions or a single error message. ParseCommandLine walks
 * the arguments from left to right, looks each name up in the table that Flags builds, and lets
 * the entry's function check the value and write it into the options. The first error ends the
 * walk. What may go with --replay is judged after it, because that depends on the whole list. The
 * help text is a separate literal, so a change to the table has to be repeated there by hand.
 */
#include "app/CommandLine.h"

#include "engine/platform/QualitySettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace fc {
namespace {

// A value from the command line, fit for one line of an error.
std::string Shown(const std::string& value) {
    std::string shown;
    // Control characters and DEL turn into '?', so a newline in the value cannot break the message
    // in two. Bytes from 0x80 up pass unchanged; the cast keeps them from counting as negative,
    // and so as control characters, where char is signed.
    for (char c : value.substr(0, 48)) shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    // The dots stand outside the closing quote, to tell a cut value from one that really ends in
    // dots.
    return "'" + shown + (value.size() > 48 ? "'..." : "'");
}

// Succeeds only if the number reaches the last character: "12x", " 5", "+5" and an empty text all
// fail. For an unsigned T a minus sign fails too. A refused text may still have changed out ("12x"
// stores 12), so callers must test the result before using it.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has. The casts are needed since std::tolower is undefined for negative values other than EOF.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// One option of the table. takesValue decides whether the parser may consume the next argument;
// apply receives an empty string when it is false.
struct Flag {
    bool takesValue;
    // Returns an error message for a bad value, empty when accepted.
    std::function<std::string(LaunchOptions&, const std::string&)> apply;
};

// The keys are the exact spellings, dashes included. Each function that takes a value writes its
// option after the checks have passed, so a refused value leaves that field as it was.
std::map<std::string, Flag> Flags() {
    return {
        {"--headless", {false, [](LaunchOptions& o, const std::string&) { o.headless = true; return std::string(); }}},
        {"--help", {false, [](LaunchOptions& o, const std::string&) { o.help = true; return std::string(); }}},
        {"-h", {false, [](LaunchOptions& o, const std::string&) { o.help = true; return std::string(); }}},
        {"--stats", {false, [](LaunchOptions& o, const std::string&) { o.stats = true; return std::string(); }}},
        {"--data-dir", {true, [](LaunchOptions& o, const std::string& v) {
             // An empty value can arrive as "--data-dir=" or as an empty argument of its own.
             if (v.empty()) return std::string("--data-dir needs a folder");
             o.dataDir = v;
             return std::string();
         }}},
        {"--scene", {true, [](LaunchOptions& o, const std::string& v) {
             if (v.empty()) return std::string("--scene needs a scene name");
             o.scene = v;
             return std::string();
         }}},
        {"--script", {true, [](LaunchOptions& o, const std::string& v) {
             if (v.empty()) return std::string("--script needs a file");
             o.scriptPath = v;
             return std::string();
         }}},
        {"--seed", {true, [](LaunchOptions& o, const std::string& v) {
             unsigned seed = 0;
             if (!ParseNumber(v, seed)) return "--seed expects a non-negative integer, got " + Shown(v);
             o.seed = seed;
             return std::string();
         }}},
        {"--max-seconds", {true, [](LaunchOptions& o, const std::string& v) {
             double s = 0;
             // from_chars also reads "inf" and "nan". Without the isfinite test both would pass,
             // as NaN <= 0 is false.
             if (!ParseNumber(v, s) || !std::isfinite(s) || s <= 0)
                 return "--max-seconds expects a positive number of seconds, got " + Shown(v);
             o.maxSeconds = s;
             return std::string();
         }}},
        {"--fixed-dt", {true, [](LaunchOptions& o, const std::string& v) {
             double s = 0;
             // Checked as the float the host steps with: a double that rounds
             // to a float 0 would never move the game clock.
             const float frame = ParseNumber(v, s) && std::isfinite(s) ? static_cast<float>(s) : 0.0f;
             // Text that is no finite number has become 0 by now and fails the lower limit, so
             // this one test covers bad text and bad range alike. Both limits are themselves
             // accepted.
             if (!(frame >= minFixedDt && frame <= 1.0f))
                 return "--fixed-dt expects seconds from 0.0001 to 1, got " + Shown(v);
             o.fixedDt = frame;
             return std::string();
         }}},
        {"--clock-offset", {true, [](LaunchOptions& o, const std::string& v) {
             double s = 0;
             // NaN compares false with the limit, so isfinite has to turn it away first. Negative
             // offsets are fine: "-3600" moves the clock back an hour.
             if (!ParseNumber(v, s) || !std::isfinite(s) || std::fabs(s) > maxClockOffsetSeconds)
                 return "--clock-offset expects seconds from -1e9 to 1e9, got " + Shown(v);
             o.clockOffsetSeconds = s;
             return std::string();
         }}},
        {"--record", {true, [](LaunchOptions& o, const std::string& v) {
             if (v.empty()) return std::string("--record needs a file");
             o.recordPath = v;
             return std::string();
         }}},
        {"--replay", {true, [](LaunchOptions& o, const std::string& v) {
             if (v.empty()) return std::string("--replay needs a file");
             o.replayPath = v;
             return std::string();
         }}},
        {"--quality", {true, [](LaunchOptions& o, const std::string& v) {
             const std::vector<std::string> names = QualitySettings::names();
             // Names are tried before numbers, and the position of a name in the list is the index
             // stored: with Low, Medium, High, both "high" and "2" give 2.
             for (std::size_t i = 0; i < names.size(); ++i) {
                 if (EqualsIgnoringCase(names[i], v)) {
                     o.quality = static_cast<int>(i);
                     return std::string();
                 }
             }
             int index = -1;
             // The int parse lets "-1" through, hence the lower bound. With three presets, 3 is
             // the first index refused.
             if (ParseNumber(v, index) && index >= 0 && index < static_cast<int>(names.size())) {
                 o.quality = index;
                 return std::string();
             }
             std::string known;
             for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
             return "--quality expects a preset name (" + known + ") or its index, got " + Shown(v);
         }}},
        {"--memory-mb", {true, [](LaunchOptions& o, const std::string& v) {
             int mb = 0;
             if (!ParseNumber(v, mb) || mb <= 0) return "--memory-mb expects a positive integer, got " + Shown(v);
             o.memoryMb = mb;
             return std::string();
         }}},
    };
}

// A replay brings its own seed, scene, clock and input: flags that would set
// them another way are refused rather than quietly ignored.
std::string CheckReplayFlags(const LaunchOptions& o, const std::vector<std::string>& args) {
    if (o.replayPath.empty()) return {};
    // The first match in this list's order is the one reported, not the first on the command line:
    // with "--seed 1 --script a --replay r" the message names --script.
    for (const char* flag : {"--script", "--record", "--seed", "--scene", "--memory-mb", "--clock-offset",
                             "--fixed-dt", "--max-seconds"}) {
        // The raw arguments are searched because the options cannot tell a default from the same
        // value given on purpose, as with fixedDt. Both spellings count, "--seed 5" and
        // "--seed=5".
        for (const std::string& arg : args)
            if (arg == flag || arg.rfind(std::string(flag) + "=", 0) == 0)
                return std::string("--replay takes the run from its file; ") + flag + " cannot go with it";
    }
    return {};
}

}  // namespace

// args must come without the program's name, since element 0 is already looked up as an option. A
// repeated option takes its last value. After an error the options still hold whatever was applied
// before it, so look at error first. --help does not end the walk: a bad option after it is still
// an error.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    static const std::map<std::string, Flag> flags = Flags();
    ParseResult result;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasInlineValue = false;
        // Splits at the first '=', so "--script=a=b.txt" has the value "a=b.txt". A single dash is
        // not split: "-h=1" is looked up whole and is unknown.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            // Kept apart from the value, which is empty in "--stats=" although that spelling must
            // be refused.
            hasInlineValue = true;
        }
        auto it = flags.find(name);
        if (it == flags.end()) {
            // Shows the argument as it was given, because name may have lost its "=value" part by
            // now.
            result.error = "unknown option " + Shown(args[i]) + " (try --help)";
            return result;
        }
        const Flag& flag = it->second;
        if (flag.takesValue && !hasInlineValue) {
            if (i + 1 >= args.size()) {
                result.error = name + " needs a value (try --help)";
                return result;
            }
            // The next argument is taken whatever it looks like, which lets "--clock-offset -60"
            // work; it also means "--scene --stats" asks for a scene called "--stats". Advancing i
            // keeps the value from being read as an option itself.
            value = args[++i];
        } else if (!flag.takesValue && hasInlineValue) {
            result.error = name + " takes no value";
            return result;
        }
        if (std::string err = flag.apply(result.options, value); !err.empty()) {
            result.error = err;
            return result;
        }
    }
    // Has to wait for the end of the loop, since --replay may come after the options it excludes.
    result.error = CheckReplayFlags(result.options, args);
    return result;
}

std::string CommandLineHelp() {
    return R"(Usage: frontline [options]

  --headless          run without a window (tests, scripted play, benchmarks); the
                      run ends with its script, at --max-seconds, when the game quits,
                      or on Ctrl+C (SIGINT) or SIGTERM - with neither --script nor
                      --max-seconds only the last two end it
  --scene NAME        start at the registered scene NAME instead of build index 0
  --data-dir DIR      keep saves, logs and photos in DIR; by default they go to
                      $XDG_DATA_HOME/frontline-convoy, else
                      ~/.local/share/frontline-convoy. Give every scripted or test
                      run a folder of its own, or it plays on your saves. One game
                      runs per data folder at a time.
  --seed N            seed the game's random numbers
  --script FILE       drive the game from a script of at most 1 MiB
                      (see docs/SCRIPTING.md)
  --max-seconds S     stop after S seconds of game time
  --fixed-dt S        headless frame length in seconds, 0.0001 to 1 (default 1/60)
  --clock-offset S    move the wall clock by S seconds (daily rules in scripted runs)
  --memory-mb N       pretend the device has N MB of memory
  --record FILE       write a replay of this run to FILE: every frame's input and
                      length, with the seed, the flags, the build and the saved keys
                      at the first frame (at most 256 MiB; past that the recording
                      stops and the game goes on). Prints the final state's hash.
  --replay FILE       play a recording back, headless or in the window, in a fresh
                      data folder (--data-dir must name an empty one; by default a
                      new temporary folder), and print the final state's hash; a
                      file of another build, damaged or truncated is refused (exit 2)
  --quality PRESET    draw at this quality preset (Low, Medium, High or 0..2), whatever the device
  --stats             print frame-time and heap-allocation figures at exit
  --help              show this text

In the window: F11 toggles full screen, F12 saves a screenshot to
<data folder>/Screenshots, F9 keeps the run so far as a replay in
<data folder>/Replays. Exit codes: 0 fine, 1 a script failed, 2 bad set-up.
)";
}

}  // namespace fc
