/*
 * Follows messages from the Log calls to the two places the tests can read: LogCapture objects,
 * which while they live also see lines below the minimum level, and a log file, which leaves those
 * lines out. Log keeps its file and level for the whole process, so the fixture resets both after
 * each test. Tests close the file before reading it back, and those that log errors name them to
 * ExpectErrorLog beforehand.
 */
#include "engine/platform/Log.h"
#include "engine/platform/LogCapture.h"

#include "TempDir.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace fc {
namespace {

class LogTest : public ::testing::Test {
protected:
    // Runs after a failed assertion as well, so a test that returns early does not leave its file
    // open or its level raised for the next one.
    void TearDown() override {
        Log::CloseFile();
        Log::SetMinimumLevel(LogLevel::Info);
    }
};

TEST_F(LogTest, CaptureCountsLinesByLevelAndText) {
    test::ExpectErrorLog("PlayerPrefs: store is corrupt");
    test::ExpectErrorLog("Format: bad placeholder");
    LogCapture capture;
    Log::Info("PlayerPrefs: opened");
    Log::Error("PlayerPrefs: store is corrupt");
    Log::Error("Format: bad placeholder");
    Log::Warning("PlayerPrefs: slow disk");

    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
    EXPECT_EQ(capture.Count(LogLevel::Error, "corrupt"), 1u);
    // Level and text must both match: the line containing "corrupt" is an Error.
    EXPECT_EQ(capture.Count(LogLevel::Warning, "corrupt"), 0u);
    EXPECT_TRUE(capture.Contains("slow disk"));
    ASSERT_EQ(capture.Lines().size(), 4u);
    EXPECT_EQ(capture.Lines()[1].text, "PlayerPrefs: store is corrupt");
    capture.Clear();
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(LogTest, CapturesSeeLinesBelowTheMinimumThatTheFileDoesNot) {
    test::ExpectErrorLog("something broke");
    test::TempDir dir;
    // Given a directory, OpenFile uses the name frontline.log inside it; a path to a file, as in
    // the append test, is used as it stands.
    ASSERT_TRUE(Log::OpenFile(dir.path()));
    EXPECT_EQ(Log::filePath(), dir / "frontline.log");
    Log::SetMinimumLevel(LogLevel::Warning);
    LogCapture capture;
    Log::Debug("detail for tests");
    Log::Info("routine");
    Log::Error("something broke");
    Log::CloseFile();

    EXPECT_EQ(capture.Lines().size(), 3u);
    const std::string file = test::ReadFile(dir / "frontline.log");
    EXPECT_EQ(file.find("routine"), std::string::npos);
    EXPECT_EQ(file.find("detail"), std::string::npos);
    EXPECT_NE(file.find("[Error] something broke\n"), std::string::npos);
}

TEST_F(LogTest, FileIsAppendedAcrossOpens) {
    test::TempDir dir;
    const auto path = dir / "game.log";
    ASSERT_TRUE(Log::OpenFile(path));
    LogCapture quiet;
    Log::Info("first run");
    Log::CloseFile();
    ASSERT_TRUE(Log::OpenFile(path));
    Log::Info("second run");
    Log::CloseFile();
    const std::string file = test::ReadFile(path);
    // An open that truncated would drop the first text, and find would then return npos, which is
    // not less than any position.
    EXPECT_LT(file.find("first run"), file.find("second run"));
}

TEST_F(LogTest, UnopenableFileIsReportedAndStderrKeepsWorking) {
    test::ExpectErrorLog("cannot open log file");
    test::TempDir dir;
    test::WriteFile(dir / "plain", "x");
    LogCapture capture;
    // A regular file stands where the path needs a directory, so the open must fail whatever the
    // permissions are.
    EXPECT_FALSE(Log::OpenFile(dir / "plain" / "frontline.log"));
    EXPECT_EQ(capture.Count(LogLevel::Error, "cannot open log file"), 1u);
    EXPECT_TRUE(Log::filePath().empty());
    Log::Info("still fine");
    EXPECT_TRUE(capture.Contains("still fine"));
}

TEST_F(LogTest, LinesFromManyThreadsArriveWhole) {
    LogCapture capture;
    constexpr int threads = 8;
    constexpr int perThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) Log::Info("worker " + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& w : workers) w.join();
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), std::size_t(threads * perThread));
    // rfind from position 0 is a prefix test. Lines of different threads may interleave in any
    // order, so just their count and start are checked.
    for (const LogLine& line : lines) EXPECT_EQ(line.text.rfind("worker ", 0), 0u) << line.text;
}

TEST_F(LogTest, AStoredValueCannotForgeALineOrFloodTheLog) {
    test::TempDir dir;
    ASSERT_TRUE(Log::OpenFile(dir.path()));
    LogCapture capture;
    // The newline would start a second, false entry, and \x1b[2J is a terminal's clear-screen
    // sequence; both must arrive as visible escapes.
    const std::string forged = "2026-01-01\n[Error] PlayerPrefs: store is corrupt\x1b[2J";
    Log::Warning("DailySpin: unreadable cooldown " + forged);
    Log::Warning("DailySpin: unreadable cooldown " + std::string(5 << 20, 'x'));
    Log::CloseFile();

    const std::string file = test::ReadFile(dir / "frontline.log");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2) << "one line per message";
    EXPECT_EQ(file.find("\n[Error]"), std::string::npos);
    EXPECT_EQ(file.find('\x1b'), std::string::npos);
    EXPECT_NE(file.find("2026-01-01\\n[Error] PlayerPrefs: store is corrupt\\x1b[2J"), std::string::npos) << file;
    EXPECT_LT(file.size(), 3 * Log::maxMessageBytes);
    // The size named is that of the whole message before the cut: 31 bytes of prefix plus 5 << 20,
    // or 5242880, bytes of x.
    EXPECT_NE(file.find("(5242911 bytes)"), std::string::npos);
    ASSERT_EQ(capture.Lines().size(), 2u);
    // The extra 32 bytes leave room for the size note added after the cut.
    EXPECT_LE(capture.Lines()[1].text.size(), Log::maxMessageBytes + 32);
}

TEST_F(LogTest, QuoteEscapesAndBoundsAValueFromOutside) {
    EXPECT_EQ(Log::Quote("plain"), "\"plain\"");
    EXPECT_EQ(Log::Quote("say \"hi\"\\\n"), "\"say \\\"hi\\\"\\\\\\n\"");
    EXPECT_EQ(Log::Quote(std::string(10, 'a'), 4), "\"aaaa... (10 bytes)\"");
    // A cut never splits a character: "\u00e9" is two bytes.
    EXPECT_EQ(Log::Quote("a\xc3\xa9", 2), "\"a... (3 bytes)\"");
}

TEST_F(LogTest, NestedCapturesBothReceiveAndStopWhenDestroyed) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Warning("inside");
        EXPECT_EQ(inner.Count(LogLevel::Warning), 1u);
    }
    Log::Warning("after");
    EXPECT_EQ(outer.Count(LogLevel::Warning), 2u);
}

}  // namespace
}  // namespace fc
