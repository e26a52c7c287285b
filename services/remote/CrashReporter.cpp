/*
 * Turns a terminating process into a short text report on disk. Install copies the folder and
 * version into static storage and registers OnTerminate, which calls WriteReport and then hands
 * over to the handler that was there before. The report and its path are built in fixed buffers
 * and written with system calls, so what the handler needs has to be in place before the failure.
 * ReportFiles later finds the reports by their name.
 */
#include "services/remote/CrashReporter.h"

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace fc {

namespace {

// Filled at install time so the handler needs no allocation and no locks.
struct HandlerState {
    char folder[2048] = {};
    char version[64] = {};
    std::atomic<bool> fatal{false};
    std::atomic<bool> installed{false};
    std::atomic_flag reporting = ATOMIC_FLAG_INIT;
    std::terminate_handler previous = nullptr;
    std::mutex installMutex;  // install side only; the handler never takes it
};

// Built on the first call, which Install makes before it registers the handler, so the handler
// finds the state ready.
HandlerState& State() {
    static HandlerState state;
    return state;
}

// A fixed buffer that silently truncates.
struct Text {
    // Appending stops at 4095 characters, which leaves room for the terminator that c_str writes.
    char data[4096];
    std::size_t length = 0;

    void Add(const char* text) {
        while (*text && length + 1 < sizeof data) data[length++] = *text++;
    }
    // Control characters (newlines in an exception text) would break the report's lines.
    void AddOneLine(const char* text, std::size_t limit) {
        for (std::size_t i = 0; text[i] && i < limit && length + 1 < sizeof data; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            data[length++] = c < 0x20 ? ' ' : static_cast<char>(c);
        }
    }
    void AddNumber(long long value) {
        char digits[24];
        int count = 0;
        const bool negative = value < 0;
        // Negated as unsigned, because the lowest long long has no positive counterpart and
        // negating it directly would overflow.
        unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
        // Digits come out last first: 907 is stored as 7, 0, 9 and then copied from the end. The
        // body runs at least once, so zero gives "0".
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude && count < 23);
        if (negative) Add("-");
        while (count > 0 && length + 1 < sizeof data) data[length++] = digits[--count];
    }
    const char* c_str() {
        data[length] = '\0';
        return data;
    }
};

// write may accept only part of the data, so the rest is offered again; an error or a zero result
// ends the attempt quietly.
void WriteAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written <= 0) return;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Reads the active exception's text into `what`, if there is one.
const char* DescribeActiveException(char (&what)[1024]) {
    std::exception_ptr active = std::current_exception();
    if (!active) return "std::terminate called without an active exception";
    try {
        // Rethrowing is the way to reach the object behind an exception_ptr; both kinds of
        // exception are caught right here.
        std::rethrow_exception(active);
    } catch (const std::exception& e) {
        std::strncpy(what, e.what(), sizeof what - 1);
        // strncpy adds no terminator when the text fills the buffer, so a long message is cut at
        // 1023 characters and closed by hand.
        what[sizeof what - 1] = '\0';
    } catch (...) {
        std::strncpy(what, "an exception of a type not derived from std::exception", sizeof what - 1);
    }
    return "uncaught exception";
}

void WriteReport() {
    HandlerState& state = State();
    char what[1024] = {};
    const char* reason = DescribeActiveException(what);

    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    Text path;
    path.Add(state.folder);
    path.Add("/crash-");
    // Seconds and process id together keep reports of different processes apart.
    path.AddNumber(static_cast<long long>(now.tv_sec));
    path.Add("-");
    path.AddNumber(static_cast<long long>(::getpid()));
    path.Add(".txt");

    Text report;
    report.Add("Frontline Convoy crash report\nreason: ");
    report.Add(reason);
    report.Add("\nwhat: ");
    report.AddOneLine(what, sizeof what);
    report.Add("\nfatal: ");
    report.Add(state.fatal ? "true" : "false");
    report.Add("\ntime_unix_ms: ");
    // Whole seconds and nanoseconds are joined as milliseconds: 5 s and 250000000 ns give 5250.
    report.AddNumber(static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
    report.Add("\nversion: ");
    report.Add(state.version);
    report.Add("\n");

    // Only the owner may read or write the new file, and a file of the same name is overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Text notice;
    if (fd >= 0) {
        WriteAll(fd, report.data, report.length);
        ::fsync(fd);
        ::close(fd);
        notice.Add("[Error] crash report written to ");
        notice.Add(path.c_str());
    } else {
        notice.Add("[Error] cannot write the crash report ");
        notice.Add(path.c_str());
    }
    notice.Add("\n");
    WriteAll(STDERR_FILENO, notice.data, notice.length);
}

[[noreturn]] void OnTerminate() {
    HandlerState& state = State();
    // A second failure while reporting (or on another thread) goes straight on.
    if (!state.reporting.test_and_set()) WriteReport();
    // Handlers installed earlier still get their turn. If there is none, or it returns, abort ends
    // the process, as a terminate handler must not return.
    if (state.previous) state.previous();
    std::abort();
}

// Cuts text that does not fit and always terminates it, so size must be at least 1.
void CopyInto(char* target, std::size_t size, const std::string& text) {
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

}  // namespace

void CrashReporter::Install() {
    HandlerState& state = State();
    std::lock_guard lock(state.installMutex);
    const std::string folder = Application::persistentDataPath();
    if (folder.size() >= sizeof state.folder)
        Log::Warning("CrashReporter: the data folder path is too long; crash reports may not be written");
    // Copied before the installed check, so a repeated call still updates the folder and version.
    CopyInto(state.folder, sizeof state.folder, folder);
    CopyInto(state.version, sizeof state.version, Application::version());
    // exchange lets only the first call go on to register the handler.
    if (state.installed.exchange(true)) return;
    std::terminate_handler previous = std::set_terminate(&OnTerminate);
    // Storing OnTerminate as its own predecessor would make it call itself without end.
    if (previous != &OnTerminate) state.previous = previous;
}

bool CrashReporter::installed() { return State().installed; }

// Installs the handler for either value; the flag is stored first so that a report written right
// after carries it.
void CrashReporter::SetReportUncaughtExceptionsAsFatal(bool fatal) {
    State().fatal = fatal;
    Install();
}

bool CrashReporter::reportUncaughtExceptionsAsFatal() const { return State().fatal; }

std::vector<std::filesystem::path> CrashReporter::ReportFiles() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // If the folder cannot be opened, ec is set instead of an exception thrown, the loop has no
    // entries and the result is empty.
    for (const auto& entry : std::filesystem::directory_iterator(Application::persistentDataPath(), ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.starts_with(filePrefix) && name.ends_with(".txt"))
            files.push_back(entry.path());
    }
    // Directory order is unspecified, so the paths are sorted as text.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace fc
