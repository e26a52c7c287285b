/*
 * Holds the process-wide settings and services of the application: its data folder, identity, web
 * address opening, quit request, frame rate, memory size and headless mode. They share one
 * AppState, built on first use, where a mutex covers the data folder and the URL opener while
 * flags and numbers are atomics. The data folder is resolved on first request and cached until
 * another is chosen. An address is checked, recorded, and then handed to the installed opener, to
 * the log when headless, or to the desktop's opener.
 */
#include "engine/platform/Application.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; it passes the current environment on to the
// spawned opener.
extern char** environ;

namespace fc {

namespace {

// In bytes; an address of exactly this length is still accepted.
constexpr std::size_t maxUrlLength = 2048;

struct AppState {
    std::mutex mutex;
    std::filesystem::path chosenDataDir;
    // Empty until persistentDataPath first needs it, and emptied again by SetDataDir.
    std::optional<std::filesystem::path> resolvedDataDir;
    std::string identifier = "com.frontline.convoy";
    std::string version = "0.1.0";
    Application::UrlOpener opener;
    std::vector<std::string> openedUrls;
    std::atomic<bool> quitting{false};
    Signal<> quittingSignal;
    // -1 stands for no chosen rate.
    std::atomic<int> targetFrameRate{-1};
    // 0 means no override, so systemMemorySize reports the measured value.
    std::atomic<int> memoryOverrideMb{0};
    std::atomic<bool> headless{false};
};

// A function-local static is initialised once even when threads race, and is ready for callers
// that run during static initialisation.
AppState& State() {
    static AppState state;
    return state;
}

bool TryCreate(const std::filesystem::path& dir, std::string& why) {
    std::error_code ec;
    // The returned bool is false for a folder that already exists, so success is judged by the
    // error code and the is_directory check.
    std::filesystem::create_directories(dir, ec);
    if (!ec && std::filesystem::is_directory(dir, ec)) return true;
    why = ec ? ec.message() : "exists and is not a folder";
    return false;
}

// Tries the chosen folder, the default one, then one under the temporary folder, and returns the
// first that exists or can be created. Each failure is logged with the next choice; the working
// folder is the last resort.
std::filesystem::path ResolveDataDir(const std::filesystem::path& chosen) {
    std::vector<std::filesystem::path> candidates;
    if (!chosen.empty()) candidates.push_back(chosen);
    candidates.push_back(Application::DefaultDataDir());
    std::error_code ec;
    candidates.push_back(std::filesystem::temp_directory_path(ec) / "frontline-convoy");
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        std::string why;
        if (TryCreate(candidates[i], why)) return candidates[i];
        const bool last = i + 1 == candidates.size();
        Log::Error("Application: cannot use data folder " + candidates[i].string() + " (" + why + ")" +
                   (last ? "; using the working folder" : "; trying " + candidates[i + 1].string()));
    }
    return std::filesystem::current_path(ec);
}

// posix_spawnp runs xdg-open directly: the URL is one argv element and never
// meets a shell, so no character in it can start a command.
bool SpawnSystemOpener(const std::string& url) {
    // argv needs mutable, null-terminated strings, hence the local copies. The child gets its own
    // memory image, so they may go once the spawn returns.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value, not errno. Success means only that the process
    // started; its exit status is dropped.
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Error("Application: cannot start xdg-open for " + url + " (" + std::strerror(error) + ")");
        return false;
    }
    // Reap the child off the main thread so it never lingers as a zombie.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

void Application::SetDataDir(const std::filesystem::path& dir) {
    std::lock_guard lock(State().mutex);
    State().chosenDataDir = dir;
    State().resolvedDataDir.reset();
}

std::string Application::persistentDataPath() {
    AppState& state = State();
    // The lock is held while the folder is resolved, and std::mutex is not recursive, so nothing
    // called from ResolveDataDir may take it again. DefaultDataDir stays clear of State() for that
    // reason to hold.
    std::lock_guard lock(state.mutex);
    if (!state.resolvedDataDir) state.resolvedDataDir = ResolveDataDir(state.chosenDataDir);
    return state.resolvedDataDir->string();
}

// Only works out a path; creating the folder is left to ResolveDataDir.
std::filesystem::path Application::DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative value is invalid and must be ignored.
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "frontline-convoy";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / ".local" / "share" / "frontline-convoy";
    std::error_code ec;
    return std::filesystem::temp_directory_path(ec) / "frontline-convoy";
}

const std::string& Application::identifier() { return State().identifier; }

void Application::SetIdentifier(std::string id) {
    if (id.empty()) {
        Log::Warning("Application: empty package identifier ignored");
        return;
    }
    State().identifier = std::move(id);
}

const std::string& Application::version() { return State().version; }

void Application::SetVersion(std::string v) { State().version = std::move(v); }

// Android is tested first because its compilers define __linux__ as well.
std::string Application::platform() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__linux__)
    return "Linux";
#elif defined(_WIN32)
    return "Windows";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Unknown";
#endif
}

bool Application::IsOpenableUrl(std::string_view url) {
    if (url.size() > maxUrlLength) return false;
    std::size_t schemeLength = 0;
    if (StartsWithNoCase(url, "https://"))
        schemeLength = 8;
    else if (StartsWithNoCase(url, "http://"))
        schemeLength = 7;
    else
        return false;
    if (url.size() == schemeLength || url[schemeLength] == '/') return false;  // no host
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        // Spaces, controls and raw non-ASCII bytes: a well-formed URL
        // percent-encodes them, so their presence means the text is not one.
        if (byte <= 0x20 || byte >= 0x7f) return false;
    }
    return true;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        // The refused text is cut to 200 bytes and its control characters replaced, so it cannot
        // break up the log line.
        std::string shown(url.substr(0, 200));
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        Log::Error("Application: OpenURL refused \"" + shown + "\": only http:// and https:// addresses without "
                   "spaces or control characters are opened");
        return false;
    }
    const std::string address(url);
    UrlOpener opener;
    {
        // The opener is copied under the lock and called after it is released, so it may call
        // SetUrlOpener or OpenURL without deadlock. The address is recorded before any attempt, so
        // headless and failed openings are listed too.
        std::lock_guard lock(State().mutex);
        State().openedUrls.push_back(address);
        opener = State().opener;
    }
    // An installed opener takes precedence even in headless mode.
    if (opener) return opener(address);
    if (isHeadless()) {
        Log::Info("Application: headless, not opening " + address);
        return true;
    }
    return SpawnSystemOpener(address);
}

void Application::SetUrlOpener(UrlOpener opener) {
    std::lock_guard lock(State().mutex);
    State().opener = std::move(opener);
}

const std::vector<std::string>& Application::openedUrls() { return State().openedUrls; }

void Application::ClearOpenedUrls() {
    std::lock_guard lock(State().mutex);
    State().openedUrls.clear();
}

void Application::Quit() {
    // The exchange lets one caller through until ResetQuit. The flag is set before the signal, so
    // handlers already see isQuitting() as true and a nested Quit returns at once.
    if (State().quitting.exchange(true)) return;
    Log::Info("Application: quit requested");
    State().quittingSignal.Invoke();
}

bool Application::isQuitting() { return State().quitting; }

Signal<>& Application::quitting() { return State().quittingSignal; }

void Application::ResetQuit() { State().quitting = false; }

int Application::targetFrameRate() { return State().targetFrameRate; }

void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps > 0 ? fps : -1; }

std::optional<int> Application::ParseMemInfoTotalMb(std::string_view meminfo) {
    constexpr std::string_view label = "MemTotal:";
    std::size_t at = 0;
    while (at < meminfo.size()) {
        // Without a final newline, find returns npos; min cuts it to the text's end, and the next
        // `at` then ends the loop.
        const std::size_t end = std::min(meminfo.find('\n', at), meminfo.size());
        std::string_view line = meminfo.substr(at, end - at);
        at = end + 1;
        if (!line.starts_with(label)) continue;
        line.remove_prefix(label.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        std::uint64_t kb = 0;
        // from_chars accepts no leading blanks, hence the trimming above, and leaves ptr just past
        // the digits, where the unit begins. "MemTotal: 16384000 kB" yields 16000 MB.
        const auto result = std::from_chars(line.data(), line.data() + line.size(), kb);
        if (result.ec != std::errc() || kb == 0) return {};
        std::string_view unit(result.ptr, std::size_t(line.data() + line.size() - result.ptr));
        while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
        while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\r')) unit.remove_suffix(1);
        if (unit != "kB") return {};
        const std::uint64_t mb = kb / 1024;
        // Less than 1024 kB rounds down to 0 and counts as unreadable; the upper bound keeps the
        // narrowing to int exact.
        if (mb == 0 || mb > std::uint64_t(INT32_MAX)) return {};
        return int(mb);
    }
    return {};
}

int Application::systemMemorySize() {
    // Checked on every call, ahead of the cached measurement, so an override can be set or cleared
    // at any time.
    if (const int forced = State().memoryOverrideMb; forced > 0) return forced;
    static const int measured = [] {
        std::ifstream file("/proc/meminfo");
        std::stringstream text;
        text << file.rdbuf();
        if (auto mb = ParseMemInfoTotalMb(text.str())) return *mb;
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        // Widening before the multiplication avoids overflow where long is 32 bits. 4194304 pages
        // of 4096 bytes, shifted right by 20, give 16384 MB.
        if (pages > 0 && pageSize > 0) return int(std::min<long long>(INT32_MAX, (long long)pages * pageSize >> 20));
        Log::Error("Application: cannot read the installed memory; assuming 4096 MB");
        return 4096;
    }();
    return measured;
}

void Application::SetSystemMemorySizeOverride(int mb) {
    // Zero cannot be accepted, as it is the stored mark for no override.
    if (mb <= 0) {
        Log::Error("Application: memory size override " + std::to_string(mb) + " MB ignored; it must be positive");
        return;
    }
    State().memoryOverrideMb = mb;
}

void Application::ClearSystemMemorySizeOverride() { State().memoryOverrideMb = 0; }

bool Application::isHeadless() { return State().headless; }

void Application::SetHeadless(bool headless) { State().headless = headless; }

}  // namespace fc
