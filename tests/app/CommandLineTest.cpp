#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

TEST(CommandLineTest, ParsesEveryFlag) {
    auto r = ParseCommandLine({"--headless", "--data-dir", "/tmp/x", "--seed", "7", "--script", "s.txt",
                               "--max-seconds", "12.5", "--fixed-dt=0.02", "--memory-mb", "4096", "--stats",
                               "--scene", "MainMenu"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.scriptPath, "s.txt");
    EXPECT_DOUBLE_EQ(*r.options.maxSeconds, 12.5);
    EXPECT_DOUBLE_EQ(r.options.fixedDt, 0.02);
    EXPECT_EQ(r.options.memoryMb, 4096);
    EXPECT_TRUE(r.options.stats);
    EXPECT_EQ(r.options.scene, "MainMenu");
}

TEST(CommandLineTest, AQualityPresetIsNamedOrNumbered) {
    const std::pair<const char*, int> accepted[] = {{"Low", 0}, {"medium", 1}, {"HIGH", 2}, {"0", 0}, {"2", 2}};
    for (const auto& [value, index] : accepted) {
        auto r = ParseCommandLine({"--quality", value});
        ASSERT_EQ(r.error, "") << value;
        EXPECT_EQ(r.options.quality, index) << value;
    }
    for (const char* bad : {"Ultra", "3", "-1", ""}) {
        auto r = ParseCommandLine({"--quality", bad});
        EXPECT_NE(r.error.find("--quality expects a preset name (Low, Medium, High)"), std::string::npos) << bad;
    }
    EXPECT_FALSE(ParseCommandLine({}).options.quality.has_value());
}

TEST(CommandLineTest, DefaultsWithNoArguments) {
    auto r = ParseCommandLine({});
    ASSERT_EQ(r.error, "");
    EXPECT_FALSE(r.options.headless);
    EXPECT_DOUBLE_EQ(r.options.fixedDt, 1.0 / 60.0);
    EXPECT_FALSE(r.options.seed.has_value());
    EXPECT_FALSE(r.options.maxSeconds.has_value());
}

TEST(CommandLineTest, RejectsBadInputWithAMessage) {
    struct Case { std::vector<std::string> args; const char* mentions; };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-3"}, "non-negative integer"},
        {{"--seed", "12abc"}, "non-negative integer"},
        {{"--max-seconds", "0"}, "positive number"},
        {{"--max-seconds", "nan"}, "positive number"},
        {{"--fixed-dt", "5"}, "(0, 1]"},
        {{"--memory-mb", "lots"}, "positive integer"},
        {{"--headless=yes"}, "takes no value"},
        {{"--data-dir", ""}, "needs a folder"},
    };
    for (const Case& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.args[0] << " -> " << r.error;
    }
}

}  // namespace
}  // namespace fc
