/*
 * Checks that FC_CHECK returns its condition's result and hands failures to the installed handler,
 * be it a recording one or the default.
 */
#include "engine/platform/Check.h"
#include "engine/platform/LogCapture.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fc {
namespace {

// One list for the whole process, so a test clears it before relying on its content.
std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
}
void Record(const CheckFailure& f) { Seen().push_back(std::string(f.condition) + " | " + std::string(f.message)); }

// Restores the handler the test main installed.
class CheckTest : public ::testing::Test {
protected:
    void TearDown() override { SetCheckHandler(previous); }
    // Installs Record while the fixture is built and keeps the handler it replaced for TearDown.
    CheckHandler previous = SetCheckHandler(&Record);
};

TEST_F(CheckTest, TrueWhenTheConditionHoldsAndTheMessageIsBuiltOnlyOnFailure) {
    Seen().clear();
    int built = 0;
    const auto message = [&] {
        ++built;
        return std::string("frame inside a frame");
    };
    const int depth = 1;
    // FC_CHECK evaluates the message argument only on failure, so nothing may depend on its side
    // effects.
    EXPECT_TRUE(FC_CHECK(depth == 1, message()));
    EXPECT_EQ(built, 0);
    EXPECT_FALSE(FC_CHECK(depth == 0, message()));
    EXPECT_EQ(built, 1);
    EXPECT_EQ(Seen(), std::vector<std::string>{"depth == 0 | frame inside a frame"});
}

TEST_F(CheckTest, TheDefaultHandlerLogsOneErrorAndTheGameGoesOn) {
    test::ExpectErrorLog("a routine on another scheduler");
    // Null selects the default handler. TearDown still restores the test main's handler, because
    // it was saved at construction.
    SetCheckHandler(nullptr);
    LogCapture logs;
    const bool ok = FC_CHECK(1 + 1 == 3, "a routine on another scheduler");
    EXPECT_FALSE(ok);
    ASSERT_EQ(logs.Count(LogLevel::Error), 1u);
    const std::string line = logs.Lines(LogLevel::Error)[0].text;
    EXPECT_NE(line.find("a routine on another scheduler"), std::string::npos) << line;
    EXPECT_NE(line.find("1 + 1 == 3"), std::string::npos) << line;
    EXPECT_NE(line.find("CheckTest.cpp:"), std::string::npos) << line;
}

}  // namespace
}  // namespace fc
