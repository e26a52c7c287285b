/*
 * Turns script text into commands and rejects bad lines before anything runs. ParseScript cuts the
 * text into lines, splits each into arguments and looks the first one up in a shared table of
 * verbs. A built-in verb is checked argument by argument against kinds and ranges, a registered
 * one by its argument count and its own check. A bad line adds one error and parsing goes on, so a
 * single pass reports all bad lines. The table can grow at run time, so a verb has to be
 * registered before a script that uses it is parsed.
 */
#include "app/Script.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <map>
#include <optional>

namespace fc {
namespace {

// Word is any non-empty argument, Value takes anything, even "", and Text must be quoted. Number
// and Integer must be unquoted; PrefType is one of three type names.
enum class ArgKind { Word, Value, Text, Number, Integer, PrefType };

// One argument's kind, with the range of a number.
struct ArgRule {
    ArgKind kind;
    double min = 0;
    double max = 0;
};

// A minArgs of -1 marks a built-in verb, checked against args; 0 or more marks a registered one,
// for which args stays empty.
struct VerbShape {
    std::vector<ArgRule> args;   // fixed arity unless registered
    int minArgs = -1;            // for registered verbs
    int maxArgs = -1;
    ScriptVerbCheck check;
};

constexpr double maxWaitSeconds = 86400;          // a day of game time
constexpr double maxClockShiftSeconds = 1e9;      // about 31 years either way
constexpr double maxScreenPixels = 1e6;

ArgRule Word() { return {ArgKind::Word}; }
ArgRule Value() { return {ArgKind::Value}; }
ArgRule Text() { return {ArgKind::Text}; }
ArgRule Number(double min, double max) { return {ArgKind::Number, min, max}; }
ArgRule Integer(double min, double max) { return {ArgKind::Integer, min, max}; }
ArgRule PrefType() { return {ArgKind::PrefType}; }
ArgRule AnyFloat() { return Number(-FLT_MAX, FLT_MAX); }
ArgRule Pixels() { return Number(-maxScreenPixels, maxScreenPixels); }

// Built on the first call, so a registration made during static initialisation already finds the
// built-in verbs. A verb added to this list also needs a branch in ScriptDriver::Run, or it fails
// there as having no handler.
std::map<std::string, VerbShape>& Verbs() {
    static std::map<std::string, VerbShape> verbs = {
        {"wait", {{Number(0, maxWaitSeconds)}}},
        {"frames", {{Integer(0, INT_MAX)}}},
        {"click", {{Word()}}},
        {"slide", {{Word(), AnyFloat()}}},
        {"type", {{Word(), Text()}}},
        {"touch-drag", {{Pixels(), Pixels(), Pixels(), Pixels(), Number(0, maxWaitSeconds)}}},
        {"key", {{Word()}}},
        {"expect-scene", {{Word()}}},
        {"expect-active", {{Word()}}},
        {"expect-inactive", {{Word()}}},
        {"expect-interactable", {{Word()}}},
        {"expect-not-interactable", {{Word()}}},
        {"expect-text", {{Word(), Text()}}},
        {"expect-pref", {{Word(), Value()}}},
        {"expect-no-pref", {{Word()}}},
        {"expect-error", {{Text()}}},
        {"set-pref", {{Word(), PrefType(), Value()}}},
        {"timescale", {{Number(0, 100)}}},
        {"clock-advance", {{Number(-maxClockShiftSeconds, maxClockShiftSeconds)}}},
        {"dump", {{Word()}}},
        {"screenshot", {{Word()}}},
    };
    return verbs;
}

// The whole text must be the number: "1.5x" stops at the x and is refused. The finite check is
// needed because from_chars also reads "inf" and "nan".
std::optional<double> ParseDouble(const std::string& s) {
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "1.0" is refused because reading stops at the dot; a value beyond long long is refused through
// the error code.
std::optional<long long> ParseInteger(const std::string& s) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string RangeText(double min, double max) {
    // Shows the shortest exact form, so 86400 stays "86400" and 1e9 becomes "1e+09". The float
    // limits are named, as their digits would tell a script writer little.
    auto show = [](double v) {
        if (v == FLT_MAX) return std::string("the float limit");
        if (v == -FLT_MAX) return std::string("minus the float limit");
        char buf[32];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, p);
    };
    return "from " + show(min) + " to " + show(max);
}

// Splits a line into arguments; returns an error for an unclosed quote.
std::string Tokenize(std::string_view line, std::vector<ScriptArg>& out) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // ParseScript splits at '\n' only, so the '\r' of a Windows line end arrives here and has
        // to count as a blank.
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        // A '#' starts a comment only where an argument would begin; in a#b it is part of the
        // word.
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
        // An empty "" is pushed too and counts towards the verb's number of arguments.
        out.push_back(std::move(arg));
    }
    return {};
}

// Returns an empty string when the argument fits. The index counts from 0, the message from 1.
std::string CheckArg(const ArgRule& rule, const ScriptArg& arg, size_t index) {
    const std::string where = "argument " + std::to_string(index + 1);
    const std::string got = ", got " + ShownText(arg.text);
    switch (rule.kind) {
    case ArgKind::Word: return arg.text.empty() ? where + " is empty" : "";
    case ArgKind::Value: return {};
    case ArgKind::Text: return arg.quoted ? "" : where + " must be a \"quoted\" text";
    case ArgKind::Number: {
        const std::optional<double> v = arg.quoted ? std::nullopt : ParseDouble(arg.text);
        if (!v) return where + " must be a number" + got;
        // The game works in float: a value that is finite here must stay so there.
        if (*v < rule.min || *v > rule.max || !std::isfinite(static_cast<float>(*v)))
            return where + " must be " + RangeText(rule.min, rule.max) + got;
        return {};
    }
    case ArgKind::Integer: {
        const std::optional<long long> v = arg.quoted ? std::nullopt : ParseInteger(arg.text);
        if (!v) return where + " must be a whole number" + got;
        // Rounding in the cast to double cannot change the outcome: bounds up to INT_MAX are
        // exact, and only values far beyond them get rounded.
        if (double(*v) < rule.min || double(*v) > rule.max) return where + " must be " + RangeText(rule.min, rule.max) + got;
        return {};
    }
    case ArgKind::PrefType:
        return arg.text == "int" || arg.text == "float" || arg.text == "string" ? "" : where + " must be int, float or string";
    }
    return {};
}

// The value of "set-pref KEY TYPE VALUE" must fit TYPE as the store keeps it.
std::string CheckPrefValue(const ScriptCommand& cmd) {
    // CheckCommand has already checked the count and the type name, so the indexing holds here. A
    // string takes any value.
    const std::string& type = cmd.args[1].text;
    const ScriptArg& value = cmd.args[2];
    if (type == "int") {
        const std::optional<long long> v = value.quoted ? std::nullopt : ParseInteger(value.text);
        if (!v) return "set-pref: " + ShownText(value.text) + " is not an int";
        // 2147483648 parses as a long long, so it must be stopped here, before the driver narrows
        // it to int.
        if (*v < INT_MIN || *v > INT_MAX) return "set-pref: " + ShownText(value.text) + " is beyond the int range";
    } else if (type == "float") {
        const std::optional<double> v = value.quoted ? std::nullopt : ParseDouble(value.text);
        if (!v) return "set-pref: " + ShownText(value.text) + " is not a float";
        if (!std::isfinite(static_cast<float>(*v))) return "set-pref: " + ShownText(value.text) + " is beyond the float range";
    }
    return {};
}

std::string CheckCommand(const ScriptCommand& cmd) {
    auto it = Verbs().find(cmd.verb);
    if (it == Verbs().end()) return "unknown command " + ShownText(cmd.verb);
    const VerbShape& shape = it->second;
    // The count is checked before the verb's own check runs, so that check may rely on at least
    // minArgs arguments.
    if (shape.minArgs >= 0) {
        int n = static_cast<int>(cmd.args.size());
        if (n < shape.minArgs || n > shape.maxArgs) {
            if (shape.minArgs == shape.maxArgs)
                return cmd.verb + " takes " + std::to_string(shape.minArgs) + " argument(s), got " + std::to_string(n);
            return cmd.verb + " takes " + std::to_string(shape.minArgs) + "-" + std::to_string(shape.maxArgs) + " arguments";
        }
        return shape.check ? shape.check(cmd) : std::string();
    }
    // The sizes must agree first, since the loop below indexes both lists with the same i.
    if (cmd.args.size() != shape.args.size())
        return cmd.verb + " takes " + std::to_string(shape.args.size()) + " argument(s), got " + std::to_string(cmd.args.size());
    for (size_t i = 0; i < shape.args.size(); ++i)
        if (std::string err = CheckArg(shape.args[i], cmd.args[i], i); !err.empty()) return cmd.verb + ": " + err;
    if (cmd.verb == "set-pref") return CheckPrefValue(cmd);
    // An empty text is contained in any line, so it would accept every logged error.
    if (cmd.verb == "expect-error" && cmd.args[0].text.empty()) return "expect-error: the text must not be empty";
    return {};
}

}  // namespace

namespace {

// The escaped first `maxBytes` of `text`; `cut` tells whether anything was left out.
std::string Escaped(std::string_view text, std::size_t maxBytes, bool escapeQuotes, bool& cut) {
    static constexpr char hex[] = "0123456789abcdef";
    // The limit counts bytes of the input, not of the escaped result. With a two-byte character
    // and a limit of 1, text[1] is a continuation byte, so the end steps back to 0.
    std::size_t end = std::min(text.size(), maxBytes);
    // Never end inside a UTF-8 character.
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    cut = end < text.size();
    std::string shown;
    for (std::size_t i = 0; i < end; ++i) {
        // Where char is signed, UTF-8 bytes above 0x7f would be negative and be escaped as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (escapeQuotes && (byte == '\'' || byte == '\\')) {
            shown += '\\';
            shown += char(byte);
        } else if (byte < 0x20 || byte == 0x7f) {
            shown += "\\x";
            // High half first, then low: a line feed, 0x0a, becomes \x0a.
            shown += hex[byte >> 4];
            shown += hex[byte & 15];
        } else {
            shown += char(byte);
        }
    }
    return shown;
}

std::string SizeNote(std::size_t bytes) { return "... (" + std::to_string(bytes) + " bytes)"; }

}  // namespace

std::string BoundedText(std::string_view text, std::size_t maxBytes) {
    bool cut = false;
    std::string shown = Escaped(text, maxBytes, false, cut);
    return cut ? shown + SizeNote(text.size()) : shown;
}

std::string ShownText(std::string_view text, std::size_t maxBytes) {
    bool cut = false;
    // The size note goes after the closing quote, so it cannot be read as part of the text.
    std::string shown = "'" + Escaped(text, maxBytes, true, cut) + "'";
    return cut ? shown + SizeNote(text.size()) : shown;
}

void RegisterScriptVerb(const std::string& verb, int minArgs, int maxArgs, ScriptVerbCheck check) {
    VerbShape shape;
    shape.minArgs = minArgs;
    shape.maxArgs = maxArgs;
    shape.check = std::move(check);
    // A second registration under the same name replaces the first, and a built-in verb's entry as
    // well.
    Verbs()[verb] = std::move(shape);
}

ScriptParseResult ParseScript(std::string_view text) {
    ScriptParseResult result;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNo = 0;
    size_t start = 0;
    // With "a\n" the last round sees an empty line at start == size and leaves through the break
    // below; an empty text takes one such round.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Blank and comment lines count too, so the numbers match those in an editor.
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
