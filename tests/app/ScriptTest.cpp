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
    EXPECT_EQ(r.commands[2].args[1].text, "Sgt. \"Rock\" #1");
    EXPECT_TRUE(r.commands[2].args[1].quoted);
    EXPECT_FALSE(r.commands[3].args[1].quoted);
    EXPECT_TRUE(r.commands[4].args[1].quoted);
}

TEST(ScriptTest, MalformedLinesAreReportedWithTheirLineNumbers) {
    struct Case { const char* line; const char* mentions; };
    const Case cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"wait", "takes 1 argument"},
        {"wait soon", "must be a number"},
        {"frames -2", "whole number"},
        {"frames 2.5", "whole number"},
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

TEST(ScriptTest, RegisteredVerbsAreAccepted) {
    RegisterScriptVerb("ads", 1, 1);
    auto r = ParseScript("ads nofill\nads\n");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.commands.size(), 1u);
    EXPECT_NE(r.errors[0].find("line 2"), std::string::npos);
}

}  // namespace
}  // namespace fc
