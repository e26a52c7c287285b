#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <map>

namespace fc {
namespace {

enum class ArgKind { Word, Number, Integer, Text, PrefType };

struct VerbShape {
    std::vector<ArgKind> args;   // fixed arity unless variadic
    int minArgs = -1;            // for registered verbs
    int maxArgs = -1;
};

std::map<std::string, VerbShape>& Verbs() {
    using K = ArgKind;
    static std::map<std::string, VerbShape> verbs = {
        {"wait", {{K::Number}}},
        {"frames", {{K::Integer}}},
        {"click", {{K::Word}}},
        {"slide", {{K::Word, K::Number}}},
        {"type", {{K::Word, K::Text}}},
        {"touch-drag", {{K::Number, K::Number, K::Number, K::Number, K::Number}}},
        {"key", {{K::Word}}},
        {"expect-scene", {{K::Word}}},
        {"expect-active", {{K::Word}}},
        {"expect-inactive", {{K::Word}}},
        {"expect-text", {{K::Word, K::Text}}},
        {"expect-pref", {{K::Word, K::Word}}},
        {"set-pref", {{K::Word, K::PrefType, K::Word}}},
        {"timescale", {{K::Number}}},
        {"dump", {{K::Word}}},
        {"screenshot", {{K::Word}}},
    };
    return verbs;
}

bool IsNumber(const std::string& s) {
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}

bool IsInteger(const std::string& s) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && v >= 0;
}

// Splits a line into arguments; returns an error for an unclosed quote.
std::string Tokenize(std::string_view line, std::vector<ScriptArg>& out) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        if (c == '#') break;
        ScriptArg arg;
        if (c == '"') {
            arg.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) { arg.text += line[i++]; continue; }
                if (q == '"') { closed = true; break; }
                arg.text += q;
            }
            if (!closed) return "unclosed quote";
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') arg.text += line[i++];
        }
        out.push_back(std::move(arg));
    }
    return {};
}

std::string CheckArg(ArgKind kind, const ScriptArg& arg, size_t index) {
    const std::string where = "argument " + std::to_string(index + 1);
    switch (kind) {
    case ArgKind::Word: return arg.text.empty() ? where + " is empty" : "";
    case ArgKind::Text: return arg.quoted ? "" : where + " must be a \"quoted\" text";
    case ArgKind::Number: return IsNumber(arg.text) && !arg.quoted ? "" : where + " must be a number, got '" + arg.text + "'";
    case ArgKind::Integer: return IsInteger(arg.text) && !arg.quoted ? "" : where + " must be a whole number, got '" + arg.text + "'";
    case ArgKind::PrefType:
        return arg.text == "int" || arg.text == "float" || arg.text == "string" ? "" : where + " must be int, float or string";
    }
    return {};
}

std::string CheckCommand(const ScriptCommand& cmd) {
    auto it = Verbs().find(cmd.verb);
    if (it == Verbs().end()) return "unknown command '" + cmd.verb + "'";
    const VerbShape& shape = it->second;
    if (shape.minArgs >= 0) {
        int n = static_cast<int>(cmd.args.size());
        if (n < shape.minArgs || n > shape.maxArgs)
            return cmd.verb + " takes " + std::to_string(shape.minArgs) + "-" + std::to_string(shape.maxArgs) + " arguments";
        return {};
    }
    if (cmd.args.size() != shape.args.size())
        return cmd.verb + " takes " + std::to_string(shape.args.size()) + " argument(s), got " + std::to_string(cmd.args.size());
    for (size_t i = 0; i < shape.args.size(); ++i)
        if (std::string err = CheckArg(shape.args[i], cmd.args[i], i); !err.empty()) return cmd.verb + ": " + err;
    if (cmd.verb == "set-pref") {
        const std::string& type = cmd.args[1].text;
        const std::string& value = cmd.args[2].text;
        if (type == "int" && !IsInteger(value) && !(value.size() > 1 && value[0] == '-' && IsInteger(value.substr(1))))
            return "set-pref: '" + value + "' is not an int";
        if (type == "float" && !IsNumber(value)) return "set-pref: '" + value + "' is not a float";
    }
    return {};
}

}  // namespace

void RegisterScriptVerb(const std::string& verb, int minArgs, int maxArgs) {
    VerbShape shape;
    shape.minArgs = minArgs;
    shape.maxArgs = maxArgs;
    Verbs()[verb] = shape;
}

ScriptParseResult ParseScript(std::string_view text) {
    ScriptParseResult result;
    int lineNo = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        ++lineNo;
        ScriptCommand cmd;
        cmd.line = lineNo;
        std::vector<ScriptArg> tokens;
        if (std::string err = Tokenize(line, tokens); !err.empty()) {
            result.errors.push_back("line " + std::to_string(lineNo) + ": " + err);
        } else if (!tokens.empty()) {
            cmd.verb = tokens.front().text;
            cmd.args.assign(tokens.begin() + 1, tokens.end());
            if (std::string err = CheckCommand(cmd); !err.empty())
                result.errors.push_back("line " + std::to_string(lineNo) + ": " + err);
            else
                result.commands.push_back(std::move(cmd));
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return result;
}

}  // namespace fc
