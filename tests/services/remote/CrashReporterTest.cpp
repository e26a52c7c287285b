/*
 * Crashes a forked child on purpose and lets the parent read the report it left behind. Each death
 * test first needs the child to die with the expected text on stderr; the report's lines then show
 * what was recorded about the crash. Parent and child use the same data folder, which is how the
 * file outlives the process that wrote it.
 */
#include "services/remote/CrashReporter.h"

#include "RemoteTestSupport.h"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <thread>

namespace fc::test {
namespace {

class CrashReporterTest : public ::testing::Test {
protected:
    // "fast" forks without re-running the test binary, so the child reports
    // into this fixture's data folder.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

    TempDataDir data;
};

TEST_F(CrashReporterTest, AnUncaughtExceptionOnAnyThreadWritesAReportAndStillEndsTheProcess) {
    EXPECT_DEATH(
        {
            CrashReporter reporter;
            reporter.SetReportUncaughtExceptionsAsFatal(true);
            std::thread([] { throw std::runtime_error("convoy\nlost"); }).join();
        },
        "crash report written to");
    // Runs in the parent, where nothing was thrown; exactly one file means the child reported its
    // crash once.
    const auto reports = CrashReporter::ReportFiles();
    ASSERT_EQ(reports.size(), 1u);
    const std::string text = ReadText(reports[0]);
    EXPECT_NE(text.find("reason: uncaught exception\n"), std::string::npos) << text;
    // The line break in the thrown text must come out as a space, or "lost" would begin a line of
    // its own in the report.
    EXPECT_NE(text.find("what: convoy lost\n"), std::string::npos) << "the text stays on its line: " << text;
    EXPECT_NE(text.find("fatal: true\n"), std::string::npos) << text;
}

TEST_F(CrashReporterTest, TerminateWithoutAnExceptionIsReportedToo) {
    EXPECT_DEATH(
        {
            CrashReporter reporter;
            reporter.SetReportUncaughtExceptionsAsFatal(false);
            std::terminate();
        },
        "crash report written to");
    const auto reports = CrashReporter::ReportFiles();
    ASSERT_EQ(reports.size(), 1u);
    const std::string text = ReadText(reports[0]);
    EXPECT_NE(text.find("without an active exception"), std::string::npos) << text;
    // With the setting off a report is still written and the process still dies; the flag only
    // shows up in this line.
    EXPECT_NE(text.find("fatal: false\n"), std::string::npos) << text;
}

TEST_F(CrashReporterTest, NothingIsWrittenWhileNothingCrashes) {
    CrashReporter::Install();
    EXPECT_TRUE(CrashReporter::installed());
    EXPECT_TRUE(CrashReporter::ReportFiles().empty());
}

}  // namespace
}  // namespace fc::test
