/*
 * Checks how script text becomes commands and which messages bad lines give, without an engine or
 * a driver. `ParseScript` returns commands and errors side by side, so a bad line is reported
 * while the good ones are still parsed. Verbs from `RegisterScriptVerb` go into a registry shared
 * by the process and must be there before the text that uses them is parsed.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

TEST(ScriptTest, ParsesCommandsQuotesAndComments) {
    auto r = ParseScript(
        "# a comment\n"
        "wait 1.5\n"
        "\n"
        "click Canvas/Main/PlayButton   # trailing comment\n"
        "type NameField \"Sgt. \\\"Rock\\\" #1\"\n"
        "expect-pref TotalCash 500\n"
        "expect-pref Name \"Rock\"\n"
        "set-pref Music float 0.5\n");
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    ASSERT_EQ(r.commands.size(), 6u);
    EXPECT_EQ(r.commands[0].verb, "wait");
    EXPECT_EQ(r.commands[0].line, 2);
    EXPECT_EQ(r.commands[1].args[0].text, "Canvas/Main/PlayButton");
    EXPECT_EQ(r.commands[1].line, 4);
    // Inside quotes a `#` is plain text and `\"` is a quote mark; outside them a `#` starts a
    // comment.
    EXPECT_EQ(r.commands[2].args[1].text, "Sgt. \"Rock\" #1");
    EXPECT_TRUE(r.commands[2].args[1].quoted);
    // The flag has to survive parsing, because `expect-pref` treats 500 and "500" differently.
    EXPECT_FALSE(r.commands[3].args[1].quoted);
    EXPECT_TRUE(r.commands[4].args[1].quoted);
}

TEST(ScriptTest, MalformedLinesAreReportedWithTheirLineNumbers) {
    struct Case { const char* line; const char* mentions; };
    // Several cases sit one step outside a limit: 2147483648 is one more than the largest int. The
    // number of twenty nines does not fit 64 bits either, so it is refused as a whole number
    // before its range is looked at. 1e39 fits a double but not a float, whose largest value is
    // about 3.4e38.
    const Case cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"wait", "takes 1 argument"},
        {"wait soon", "must be a number"},
        {"frames -2", "from 0 to 2147483647"},
        {"frames 2.5", "whole number"},
        {"frames 2147483648", "from 0 to 2147483647"},
        {"frames 99999999999999999999", "whole number"},
        {"wait -1", "from 0 to 86400"},
        {"wait 1e300", "from 0 to 86400"},
        {"wait nan", "must be a number"},
        {"slide S 1e39", "float limit"},  // finite as a double, infinite as the float the game uses
        {"timescale -1", "from 0 to 100"},
        {"touch-drag 1 2 3 4 -1", "from 0 to 86400"},
        {"set-pref K int 2147483648", "beyond the int range"},
        {"set-pref K int -2147483649", "beyond the int range"},
        {"set-pref K float 1e39", "beyond the float range"},
        {"clock-advance 1e12", "from -1e+09 to 1e+09"},
        {"expect-error \"\"", "must not be empty"},
        {"expect-error unquoted", "quoted"},
        {"expect-no-pref", "takes 1 argument"},
        {"type Field unquoted", "quoted"},
        {"expect-text Label \"open", "unclosed quote"},
        {"set-pref K double 1", "int, float or string"},
        {"set-pref K int 1.5", "not an int"},
        {"set-pref K float abc", "not a float"},
        {"touch-drag 1 2 3", "takes 5"},
    };
    for (const Case& c : cases) {
        auto r = ParseScript(std::string("wait 1\n") + c.line + "\n");
        ASSERT_EQ(r.errors.size(), 1u) << c.line;
        EXPECT_EQ(r.errors[0].rfind("line 2: ", 0), 0u) << r.errors[0];
        EXPECT_NE(r.errors[0].find(c.mentions), std::string::npos) << r.errors[0];
    }
}

// The counterpart of the table above: the limits themselves are allowed, zero is a valid wait and
// time scale, and the clock may also be moved back.
TEST(ScriptTest, ValuesAtTheEdgesOfTheirRangesAreAccepted) {
    auto r = ParseScript(
        "frames 2147483647\n"
        "wait 0\n"
        "set-pref K int -2147483648\n"
        "set-pref K int 2147483647\n"
        "set-pref K float -3.4e38\n"
        "clock-advance -86400\n"
        "timescale 0\n");
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    EXPECT_EQ(r.commands.size(), 7u);
}

TEST(ScriptTest, AByteOrderMarkAndEmptyQuotedValuesAreAccepted) {
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the `f` of `frames` is one.
    auto r = ParseScript("\xEF\xBB\xBF" "frames 1\nset-pref Name string \"\"\nexpect-pref Name \"\"\n");
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    ASSERT_EQ(r.commands.size(), 3u);
    EXPECT_EQ(r.commands[0].verb, "frames");
    EXPECT_EQ(r.commands[2].args[1].text, "");
    EXPECT_TRUE(r.commands[2].args[1].quoted);
    // A mark anywhere else is no mark: it is part of the verb.
    EXPECT_EQ(ParseScript("frames 1\n\xEF\xBB\xBF" "frames 1\n").errors.size(), 1u);
}

// A message must stay readable in a terminal whatever the script holds. The 5000-letter word is
// cut but its length is still given, and the escape character is printed as the text `\x1b`, so it
// cannot act on the terminal.
TEST(ScriptTest, ErrorsQuoteABoundedEscapedPartOfTheLine) {
    const std::string longWord(5000, 'w');
    auto r = ParseScript("wait " + longWord + "\njump\x1b[2J\n");
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_LT(r.errors[0].size(), 160u) << r.errors[0];
    EXPECT_NE(r.errors[0].find("(5000 bytes)"), std::string::npos) << r.errors[0];
    EXPECT_EQ(r.errors[1].find('\x1b'), std::string::npos) << r.errors[1];
    EXPECT_NE(r.errors[1].find("'jump\\x1b[2J'"), std::string::npos) << r.errors[1];
}

TEST(ScriptTest, RegisteredVerbsAreAccepted) {
    RegisterScriptVerb("ads", 1, 1);
    auto r = ParseScript("ads nofill\nads\n");
    // With one argument as both minimum and maximum, `ads nofill` is a command and the bare `ads`
    // is an error.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.commands.size(), 1u);
    EXPECT_NE(r.errors[0].find("line 2"), std::string::npos);
}

TEST(ScriptTest, ARegisteredVerbsOwnCheckRunsWhenTheScriptIsParsed) {
    // The check returns an empty string to accept a command. Other text becomes the error, and the
    // parser puts the line number in front.
    RegisterScriptVerb("count", 1, 1, [](const ScriptCommand& c) {
        return c.args[0].text == "1" ? std::string() : std::string("count: only 1");
    });
    auto r = ParseScript("count 1\ncount 2\n");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "line 2: count: only 1");
}

}  // namespace
}  // namespace fc
