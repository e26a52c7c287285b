/*
 * Writes log lines to captures, stderr and an optional file, then hands them to listeners. Write
 * first makes the message one bounded line, then takes the single state mutex, runs WriteLine and
 * copies the pointer to the listener list; the callbacks run after the mutex is released. Captures
 * are called under that mutex, so nothing in Receive may log. The minimum level applies to stderr
 * and the file, while captures and listeners are offered lower lines too.
 */
#include "engine/platform/Log.h"

#include "engine/platform/LogCapture.h"
#include "engine/platform/LogListener.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace fc {

namespace {

struct LogState {
    std::mutex mutex;
    LogLevel minimum = LogLevel::Info;
    std::ofstream file;
    std::filesystem::path filePath;
    // Not owned: a capture must be removed before it is destroyed.
    std::vector<LogCapture*> captures;
    // Replaced whole on every change, so a line takes the list with one copy
    // of the pointer and calls it after the lock is gone.
    std::shared_ptr<const std::vector<std::shared_ptr<const LogListenerEntry>>> listeners;
};

// Set while this thread runs listeners: their own lines go to the log but
// not back to the listeners.
thread_local bool inListener = false;

LogState& State() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState state;
    return state;
}

// Real wall time on purpose: log lines must say when they really happened,
// even while a test runs the game's Clock on a fake source.
std::string TimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    // Fills a local tm, where gmtime would use a buffer shared by the whole process.
    gmtime_r(&seconds, &utc);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(ms % 1000));
    return buffer;
}

void AppendEscaped(std::string& out, char c, bool escapeQuotes) {
    static constexpr char hex[] = "0123456789abcdef";
    // Unsigned, so bytes from 0x80 up do not turn negative where char is signed. They pass through
    // unchanged, which keeps UTF-8 text readable.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    if (escapeQuotes && (c == '"' || c == '\\')) {
        out += '\\';
        out += c;
        return;
    }
    if (byte < 0x20 || byte == 0x7f) {
        out += "\\x";
        // High half first: 0x1b is written as \x1b.
        out += hex[byte >> 4];
        out += hex[byte & 15];
        return;
    }
    out += c;
}

// Cuts at a byte that does not continue a UTF-8 sequence, so the kept part
// never ends inside a character.
std::size_t CutPoint(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    // text[cut] is the first byte to be dropped. With "a" and a two-byte character at a limit of
    // 2, it is a continuation byte, so cut steps back to 1 and the whole character goes.
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

std::string Escaped(std::string_view text, std::size_t maxBytes, bool escapeQuotes) {
    const std::size_t cut = CutPoint(text, maxBytes);
    std::string out;
    out.reserve(cut + 16);
    for (std::size_t i = 0; i < cut; ++i) AppendEscaped(out, text[i], escapeQuotes);
    // The limit counts input bytes; escapes and this note come on top of it.
    if (cut < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string FormatLine(LogLevel level, std::string_view message) {
    std::string line;
    line.reserve(message.size() + 12);
    line += '[';
    line += Log::LevelName(level);
    line += "] ";
    line += message;
    return line;
}

// Under the state's lock: captures, stderr, the file.
void WriteLine(LogState& state, LogLevel level, const std::string& message) {
    bool silenced = false;
    for (LogCapture* capture : state.captures) {
        capture->Receive(level, message);
        // One silencing capture is enough to mute stderr; the file still gets the line.
        silenced = silenced || capture->silencesStderr();
    }
    if (level < state.minimum) return;
    const std::string line = FormatLine(level, message);
    if (!silenced) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
    if (state.file.is_open()) {
        state.file << TimeStamp() << ' ' << line << '\n';
        // Flushed after each line, so lines already written survive a crash of the process.
        state.file.flush();
    }
}

}  // namespace

std::string_view Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "Debug";
        case LogLevel::Info: return "Info";
        case LogLevel::Warning: return "Warning";
        case LogLevel::Error: return "Error";
    }
    return "Unknown";
}

std::string Log::Quote(std::string_view value, std::size_t maxBytes) {
    return '"' + Escaped(value, maxBytes, true) + '"';
}

std::string Log::OneLine(std::string_view message) { return Escaped(message, maxMessageBytes, false); }

void Log::Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view raw) {
    const std::string message = OneLine(raw);
    LogState& state = State();
    std::shared_ptr<const std::vector<std::shared_ptr<const LogListenerEntry>>> listeners;
    {
        std::lock_guard lock(state.mutex);
        WriteLine(state, level, message);
        // A line logged from inside a callback gets no list here, which prevents endless
        // recursion.
        if (!inListener) listeners = state.listeners;
    }
    if (!listeners) return;
    // The destructor clears the flag even when a callback throws; left set, it would keep this
    // thread's later lines from the listeners.
    struct Guard {
        Guard() { inListener = true; }
        ~Guard() { inListener = false; }
    } guard;
    // The copied pointer keeps the list and its entries alive, so a callback may add or remove
    // listeners; this loop still walks the old list.
    for (const auto& entry : *listeners) entry->callback(level, message);
}


void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minimum = level;
}

LogLevel Log::GetMinimumLevel() {
    std::lock_guard lock(State().mutex);
    return State().minimum;
}

bool Log::OpenFile(const std::filesystem::path& path) {
    std::error_code ec;
    // With the error_code overload, a path that does not exist yet counts as no directory and is
    // used as the file itself.
    const std::filesystem::path target =
        std::filesystem::is_directory(path, ec) ? path / std::string(fileName) : path;
    {
        LogState& state = State();
        std::lock_guard lock(state.mutex);
        state.file.close();
        // Closing a stream that has no open file sets its failbit, which is reset here before the
        // next open.
        state.file.clear();
        state.file.open(target, std::ios::out | std::ios::app);
        if (state.file.is_open()) {
            state.filePath = target;
            return true;
        }
        state.filePath.clear();
    }
    // Outside the block above, because Error takes the same mutex. The earlier file is already
    // closed, so after a failure no file is in use.
    Error("Log: cannot open log file " + target.string() + "; logging to stderr only");
    return false;
}

void Log::CloseFile() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.file.close();
    state.filePath.clear();
}

std::filesystem::path Log::filePath() {
    std::lock_guard lock(State().mutex);
    return State().filePath;
}

void Log::AddCapture(LogCapture* capture) {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(capture);
}

void Log::RemoveCapture(LogCapture* capture) {
    std::lock_guard lock(State().mutex);
    std::erase(State().captures, capture);
}

void Log::AddListener(std::shared_ptr<const LogListenerEntry> entry) {
    if (!entry || !entry->callback) return;
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Changes go into a fresh copy, because a Write on another thread may be walking the current
    // list without the lock.
    auto next = std::make_shared<std::vector<std::shared_ptr<const LogListenerEntry>>>();
    if (state.listeners) *next = *state.listeners;
    next->push_back(std::move(entry));
    state.listeners = std::move(next);
}

void Log::RemoveListener(const LogListenerEntry* entry) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.listeners) return;
    auto next = std::make_shared<std::vector<std::shared_ptr<const LogListenerEntry>>>(*state.listeners);
    std::erase_if(*next, [entry](const auto& e) { return e.get() == entry; });
    // An empty list becomes null, which lets Write return early.
    if (next->empty()) next.reset();
    state.listeners = std::move(next);
}

}  // namespace fc
