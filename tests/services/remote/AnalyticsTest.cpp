/*
 * Drives the event logger against a real file in a temporary data folder and reads the file back,
 * one JSON value per line. Time comes from a fake clock installed for the whole process, so
 * timestamps can be compared as exact text. Refused and failed writes are judged by the returned
 * flag, the captured error log and what exists on disk.
 */
#include "services/remote/Analytics.h"

#include "RemoteTestSupport.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FakeClock.h"
#include "engine/platform/LogCapture.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <thread>
#include <vector>

namespace fc::test {
namespace {

// Parses with exceptions off, so a damaged line becomes a discarded value that fails the
// expectation yet still counts in the returned size.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(ReadText(file));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
        EXPECT_FALSE(lines.back().is_discarded()) << "not one JSON value: " << line;
    }
    return lines;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<FakeClock>(*DateTime::FromParts(2026, 12, 23, 10, 15, 30));
        Clock::SetSource(clock);
    }
    // The clock source is global, so leaving the fake one set would hand its time to whatever test
    // runs next.
    void TearDown() override { Clock::UseSystemClock(); }

    TempDataDir data;
    std::shared_ptr<FakeClock> clock;
    Analytics analytics;
    LogCapture log;
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLineAppendedInTheDataFolder) {
    ASSERT_TRUE(analytics.LogEvent("Game_Started"));
    clock->Advance(std::chrono::seconds(2));
    ASSERT_TRUE(analytics.LogEvent("Game_Started"));
    EXPECT_EQ(Analytics::FilePath(), data.File("analytics.jsonl"));
    const auto lines = ReadLines(Analytics::FilePath());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "Game_Started");
    EXPECT_EQ(lines[0]["time"], "2026-12-23T10:15:30.000Z");
    EXPECT_EQ(lines[1]["time"], "2026-12-23T10:15:32.000Z");
}

TEST_F(AnalyticsTest, NamesThatCouldBreakALineStayInsideTheirOwnLine) {
    // The last name is not valid UTF-8, so it cannot come back unchanged from JSON; its line must
    // still parse and be counted, but its text is not compared.
    const std::string names[] = {"say \"hi\"", "two\nlines", "back\\slash", std::string("bad \xff utf8")};
    for (const std::string& name : names) ASSERT_TRUE(analytics.LogEvent(name));
    const auto lines = ReadLines(Analytics::FilePath());
    ASSERT_EQ(lines.size(), std::size(names));
    EXPECT_EQ(lines[0]["event"], names[0]);
    EXPECT_EQ(lines[1]["event"], names[1]);
    EXPECT_EQ(lines[2]["event"], names[2]);
}

TEST_F(AnalyticsTest, EventsFromManyThreadsNeverInterleave) {
    std::vector<std::thread> threads;
    // 4 threads times 50 events gives the 200 lines expected below; the long tail of each name
    // makes a write split between threads likelier to show as a broken line.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 50; ++i) analytics.LogEvent("Thread_" + std::to_string(t) + "_" + std::string(200, 'x'));
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ReadLines(Analytics::FilePath()).size(), 200u);
}

TEST_F(AnalyticsTest, DisabledCollectionAndEmptyNamesWriteNothing) {
    test::ExpectErrorLog("an event without a name was dropped");
    analytics.SetAnalyticsCollectionEnabled(false);
    // The name is valid here, so only the switch can refuse it; the single error counted below
    // belongs to the empty name.
    EXPECT_FALSE(analytics.LogEvent("Game_Started"));
    analytics.SetAnalyticsCollectionEnabled(true);
    EXPECT_FALSE(analytics.LogEvent(""));
    EXPECT_EQ(log.Count(LogLevel::Error, "without a name"), 1u);
    EXPECT_FALSE(std::filesystem::exists(Analytics::FilePath()));
}

TEST_F(AnalyticsTest, AnUnwritableFileIsLoggedAndSurvived) {
    test::ExpectErrorLog("Analytics: cannot append");
    // Opening a directory for writing fails even for root, which removing write permission would
    // not ensure.
    std::filesystem::create_directories(Analytics::FilePath());  // a folder where the file should be
    EXPECT_FALSE(analytics.LogEvent("Game_Started"));
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot append"), 1u);
}

}  // namespace
}  // namespace fc::test
