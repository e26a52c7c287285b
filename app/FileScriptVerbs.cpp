/*
 * Lets a script check how many files in the data folder match a pattern. Check refuses a bad
 * pattern or count, and ExpectFiles then lists one folder and compares the number of matches.
 * ExpectFiles parses the same words again without testing them, so the two must agree on what is
 * accepted.
 */
#include "app/FileScriptVerbs.h"

#include "app/ScriptDriver.h"
#include "engine/platform/Application.h"
#include "app/Script.h"

#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace fc {
namespace {

constexpr long maxCount = 100000;

// '*' matches any run of characters, everything else itself.
bool Matches(std::string_view pattern, std::string_view name) {
    // starAt is the last '*' seen and resumeAt the place in name where its run ends for now. On a
    // mismatch the run grows by one character and matching restarts behind the star. For "*ab" on
    // "aab", 'b' fails against the second 'a', the star takes the first 'a', and "ab" then fits.
    // Going back to the last star is enough.
    std::size_t p = 0, n = 0, starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Stars left at the end match nothing, so "a*" also accepts "a".
    return p == pattern.size();
}

// The pattern stays inside the data folder: relative, no "..", the folders
// plain and only the file's name with wildcards.
std::string CheckPattern(const std::string& text) {
    const std::filesystem::path path(text);
    if (text.empty() || path.is_absolute()) return "expect-files: a path inside the data folder, got " + ShownText(text);
    for (auto it = path.begin(); it != path.end(); ++it) {
        const std::string part = it->string();
        if (part == "..") return "expect-files: no '..' in the path, got " + ShownText(text);
        // ExpectFiles opens the parent folder under its literal name, so a '*' there would not
        // work as a wildcard.
        if (std::next(it) != path.end() && part.find('*') != std::string::npos)
            return "expect-files: only the file's name may hold '*', got " + ShownText(text);
    }
    // Catches a path that ends in a separator, such as "photos/".
    if (!path.has_filename()) return "expect-files: the path names no file, got " + ShownText(text);
    return {};
}

bool ParseCount(const std::string& text, long& count) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    // from_chars reads a minus sign into a long, so negative counts have to be refused here.
    return ec == std::errc() && end == text.data() + text.size() && count >= 0 && count <= maxCount;
}

std::string Check(const ScriptCommand& command) {
    if (std::string fault = CheckPattern(command.args[0].text); !fault.empty()) return fault;
    long count = 0;
    if (!ParseCount(command.args[1].text, count))
        return "expect-files: a count from 0 to " + std::to_string(maxCount) + ", got " + ShownText(command.args[1].text);
    return {};
}

std::string ExpectFiles(const ScriptCommand& command) {
    const std::filesystem::path pattern(command.args[0].text);
    long expected = 0;
    ParseCount(command.args[1].text, expected);
    const std::filesystem::path folder = std::filesystem::path(Application::persistentDataPath()) / pattern.parent_path();
    const std::string name = pattern.filename().string();
    long found = 0;
    std::error_code ec;
    // The error_code forms do not throw for a folder that cannot be opened: the loop is skipped
    // and found stays 0. A script can therefore expect 0 files in a folder that was never created.
    // Subfolders are not searched.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && Matches(name, it->path().filename().string())) ++found;
    }
    // The number must be exact; too many files fail just as too few do.
    if (found == expected) return {};
    return "found " + std::to_string(found) + " files matching " + ShownText(command.args[0].text) + " in the data folder";
}

}  // namespace

void RegisterFileScriptVerbs() {
    ScriptDriver::AddVerb("expect-files", 2, 2, ExpectFiles, ScriptVerbKind::Expect, Check);
}

}  // namespace fc
