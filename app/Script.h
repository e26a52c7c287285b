#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace fc {

// One argument of a script line; quoted arguments keep their spaces and are
// compared as strings by expect-pref.
struct ScriptArg {
    std::string text;
    bool quoted = false;
};

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<ScriptArg> args;
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::vector<std::string> errors;   // "line N: ..." for each malformed line
};

// Parses a script: one command a line, '#' starts a comment outside quotes.
// Every line is checked against the verb's expected arguments here, so a typo
// fails before the first frame instead of half-way through a run.
ScriptParseResult ParseScript(std::string_view text);

// Verbs contributed by other layers (e.g. "ads"); checked for a minimum arity.
void RegisterScriptVerb(const std::string& verb, int minArgs, int maxArgs);

}  // namespace fc
