/*
 * Collects log lines in memory so they can be counted, searched or taken. The object is registered
 * with Log for its lifetime, and Receive runs on whichever thread writes a line, so `lines` is
 * guarded by the capture's own mutex. Log passes texts already escaped, and a needle must use that
 * form.
 */
#include "engine/platform/LogCapture.h"

#include <algorithm>

namespace fc {

LogCapture::LogCapture(bool silence, LogLevel minimumLevel) : silenceStderr(silence), minimum(minimumLevel) {
    Log::AddCapture(this);
}

// Waits for Log's mutex, so no Receive from Log is still running afterwards.
LogCapture::~LogCapture() { Log::RemoveCapture(this); }

void LogCapture::Receive(LogLevel level, std::string_view text) {
    if (level < minimum) return;
    std::lock_guard lock(mutex);
    lines.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex);
    return lines;
}

std::vector<LogLine> LogCapture::Lines(LogLevel level) const {
    std::lock_guard lock(mutex);
    std::vector<LogLine> result;
    for (const LogLine& line : lines)
        if (line.level == level) result.push_back(line);
    return result;
}

std::size_t LogCapture::Count(LogLevel level, std::string_view needle) const {
    std::lock_guard lock(mutex);
    return std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) {
        // An empty needle matches every line of the level.
        return line.level == level && line.text.find(needle) != std::string::npos;
    });
}

bool LogCapture::Contains(std::string_view needle) const {
    std::lock_guard lock(mutex);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& line) { return line.text.find(needle) != std::string::npos; });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
}

std::vector<LogLine> LogCapture::Take() {
    std::lock_guard lock(mutex);
    std::vector<LogLine> taken;
    // Swapping under one lock loses no line, as Lines() followed by Clear() could.
    taken.swap(lines);
    return taken;
}

}  // namespace fc
