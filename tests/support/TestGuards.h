#pragma once

#include "engine/platform/Check.h"
#include "engine/platform/LogCapture.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <memory>

namespace fc::test {

// A contract check that fails inside a test fails that test, unless the test
// declared it with ExpectCheckFailure.
inline void FailTestOnCheck(const CheckFailure& failure) {
    if (TestExpectations::Current().TakeCheck(failure.message)) {
        LogCheckFailure(failure);
        return;
    }
    ADD_FAILURE_AT(failure.file, failure.line)
        << "Contract check failed: " << failure.condition << ": " << failure.message
        << "\n(a test that breaks it on purpose says so with fc::test::ExpectCheckFailure)";
}

// Fails a test on any error log line it did not declare with ExpectErrorLog,
// and on a declared error line or check failure that never came. Lines logged
// while the fixture is torn down count as the test's own.
class UnexpectedErrorListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        TestExpectations::Current().Reset();
        capture = std::make_unique<LogCapture>(false, LogLevel::Error);
    }

    // Listeners hear OnTestEnd in reverse order, so this runs before the result is printed.
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (!capture) return;
        const std::vector<LogLine> lines = capture->Lines(LogLevel::Error);
        capture.reset();
        TestExpectations& expected = TestExpectations::Current();
        for (const LogLine& line : lines) {
            if (!expected.TakeError(line.text)) {
                ADD_FAILURE() << "Unexpected error log line: " << line.text
                              << "\n(a test that provokes it on purpose says so with fc::test::ExpectErrorLog)";
            }
        }
        if (info.result() && info.result()->Skipped()) return;
        for (const TestExpectations::Expected& e : expected.Errors()) {
            if (e.required && e.seen == 0) {
                ADD_FAILURE() << "Expected an error log line containing \"" << e.needle << "\"; none came";
            }
        }
        for (const TestExpectations::Expected& e : expected.Checks()) {
            if (e.seen == 0) ADD_FAILURE() << "Expected a failed check containing \"" << e.needle << "\"; none came";
        }
    }

private:
    std::unique_ptr<LogCapture> capture;
};

// Called once by the test main (tests/support/TestMain.cpp).
inline void InstallTestGuards() {
    SetCheckHandler(&FailTestOnCheck);
    ::testing::UnitTest::GetInstance()->listeners().Append(new UnexpectedErrorListener());
}

}  // namespace fc::test
