/*
 * Feeds argument lists straight to ParseCommandLine, with no process or environment involved, and
 * checks the result it returns. A result carries options and an error string: empty means the
 * parse succeeded, and a refused list gives one short line naming the option and what it accepts.
 * The tests go from accepted values through defaults to refusals, and the last one checks that the
 * help text mentions the behaviour a player has to know.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

TEST(CommandLineTest, ParsesEveryFlag) {
    // Both ways of giving a value are mixed here: a separate argument, and --fixed-dt=0.02 in one.
    // The value -86400.5 starts with a dash and must still be taken as the value of
    // --clock-offset, not as another option.
    auto r = ParseCommandLine({"--headless", "--data-dir", "/tmp/x", "--seed", "7", "--script", "s.txt",
                               "--max-seconds", "12.5", "--fixed-dt=0.02", "--memory-mb", "4096", "--stats",
                               "--scene", "MainMenu", "--clock-offset", "-86400.5", "--record", "r.fcr"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.scriptPath, "s.txt");
    EXPECT_DOUBLE_EQ(*r.options.maxSeconds, 12.5);
    EXPECT_FLOAT_EQ(r.options.fixedDt, 0.02f);
    EXPECT_EQ(r.options.memoryMb, 4096);
    EXPECT_TRUE(r.options.stats);
    EXPECT_EQ(r.options.scene, "MainMenu");
    EXPECT_DOUBLE_EQ(r.options.clockOffsetSeconds, -86400.5);
    EXPECT_EQ(r.options.recordPath, "r.fcr");
    // Parsed on its own because --replay refuses --record, --script and --seed, all of which are
    // in the list above. --headless and --data-dir may go with it.
    EXPECT_EQ(ParseCommandLine({"--replay", "r.fcr", "--headless", "--data-dir", "d"}).options.replayPath, "r.fcr");
}

TEST(CommandLineTest, AQualityPresetIsNamedOrNumbered) {
    // Names match in any letter case, and a number is the index itself, so "HIGH" and "2" both
    // give 2.
    const std::pair<const char*, int> accepted[] = {{"Low", 0}, {"medium", 1}, {"HIGH", 2}, {"0", 0}, {"2", 2}};
    for (const auto& [value, index] : accepted) {
        auto r = ParseCommandLine({"--quality", value});
        ASSERT_EQ(r.error, "") << value;
        EXPECT_EQ(r.options.quality, index) << value;
    }
    // "3" is one past the last index. The empty string is a value that was given, so it gets this
    // message rather than "needs a value".
    for (const char* bad : {"Ultra", "3", "-1", ""}) {
        auto r = ParseCommandLine({"--quality", bad});
        EXPECT_NE(r.error.find("--quality expects a preset name (Low, Medium, High)"), std::string::npos) << bad;
    }
    // No preset asked for must stay distinct from 0, which is Low.
    EXPECT_FALSE(ParseCommandLine({}).options.quality.has_value());
}

TEST(CommandLineTest, DefaultsWithNoArguments) {
    auto r = ParseCommandLine({});
    ASSERT_EQ(r.error, "");
    EXPECT_FALSE(r.options.headless);
    EXPECT_FLOAT_EQ(r.options.fixedDt, 1.0f / 60.0f);
    EXPECT_EQ(r.options.clockOffsetSeconds, 0.0);
    EXPECT_FALSE(r.options.seed.has_value());
    EXPECT_FALSE(r.options.maxSeconds.has_value());
}

TEST(CommandLineTest, RejectsBadInputWithAMessage) {
    // Each case needs at least one argument, since the failure message prints args[0].
    struct Case { std::vector<std::string> args; const char* mentions; };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-3"}, "non-negative integer"},
        {{"--seed", "12abc"}, "non-negative integer"},
        {{"--max-seconds", "0"}, "positive number"},
        {{"--max-seconds", "nan"}, "positive number"},
        {{"--fixed-dt", "5"}, "from 0.0001 to 1"},
        // Positive as a double, 0 as the float the host steps with: it hung the run.
        {{"--fixed-dt", "1e-50"}, "from 0.0001 to 1"},
        {{"--fixed-dt", "0.00001"}, "from 0.0001 to 1"},
        {{"--fixed-dt", "inf"}, "from 0.0001 to 1"},
        {{"--clock-offset", "1e10"}, "from -1e9 to 1e9"},
        {{"--clock-offset", "soon"}, "from -1e9 to 1e9"},
        // Values from outside are quoted short and without control characters.
        {{"--seed", std::string("7\n[Error] forged") + std::string(200, 'x')}, "got '7?[Error] forged"},
        {{"--memory-mb", "lots"}, "positive integer"},
        {{"--headless=yes"}, "takes no value"},
        {{"--data-dir", ""}, "needs a folder"},
        {{"--record"}, "--record needs a value"},
        {{"--replay", "r.fcr", "--script", "s.txt"}, "--script cannot go with it"},
        {{"--replay", "r.fcr", "--seed=3"}, "--seed cannot go with it"},
        {{"--record", "a.fcr", "--replay", "r.fcr"}, "--record cannot go with it"},
    };
    for (const Case& c : cases) {
        // A single wording is not enough: every refusal must also stay on one line and under 120
        // characters. The case with 200 x's would break the length rule if its value were quoted
        // whole, and its line break has to come out as '?'.
        auto r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.args[0] << " -> " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
        EXPECT_LT(r.error.size(), 120u) << r.error;
    }
}

TEST(CommandLineTest, HelpSaysWhereSavesGoHowAHeadlessRunEndsAndTheWindowKeys) {
    const std::string help = CommandLineHelp();
    for (const char* part : {"~/.local/share/frontline-convoy", "$XDG_DATA_HOME", "a folder of its own",
                             "with neither --script nor", "SIGTERM", "F11", "F12", "/Screenshots", "F9", "/Replays",
                             "--clock-offset",
                             "--record FILE", "--replay FILE"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace fc
