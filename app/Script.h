#pragma once
#include <cstddef>
#include <functional>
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

// Scripts larger than this are refused before they are read.
constexpr std::size_t maxScriptBytes = 1 << 20;

// Parses a script: one command a line, '#' starts a comment outside quotes, a
// UTF-8 byte-order mark at the start is skipped. Every line is checked against
// the verb's arguments and their ranges here, so a typo fails before the first
// frame instead of half-way through a run.
ScriptParseResult ParseScript(std::string_view text);

// Checks a registered verb's arguments at parse time: empty when fine.
using ScriptVerbCheck = std::function<std::string(const ScriptCommand&)>;

// Verbs contributed by other layers (e.g. "ads"), with their arity and an
// optional check of the values.
void RegisterScriptVerb(const std::string& verb, int minArgs, int maxArgs, ScriptVerbCheck check = {});

// A text from a script or the game, fit for one line of a message: control
// characters escaped, cut after `maxBytes` (the full size said).
std::string BoundedText(std::string_view text, std::size_t maxBytes = 80);
// The same in single quotes (quotes and backslashes inside escaped).
std::string ShownText(std::string_view text, std::size_t maxBytes = 48);

}  // namespace fc
