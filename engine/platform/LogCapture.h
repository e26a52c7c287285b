#pragma once

#include "engine/platform/Log.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

struct LogLine {
    LogLevel level;
    std::string text;
};

// Collects every log line written while it lives (all levels, any thread),
// so a test can assert "exactly one error mentioning X". Captures nest; each
// live capture sees every line.
class LogCapture {
public:
    // Lines below `minimum` are not kept (a long run watching for errors
    // must not hold every info line).
    explicit LogCapture(bool silenceStderr = true, LogLevel minimum = LogLevel::Debug);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<LogLine> Lines(LogLevel level) const;
    // Lines of exactly `level` whose text contains `needle` (empty: all of that level).
    std::size_t Count(LogLevel level, std::string_view needle = {}) const;
    bool Contains(std::string_view needle) const;
    void Clear();
    // The lines so far, removed from the capture in the same step.
    std::vector<LogLine> Take();

    // Called by Log for every line, from the writing thread.
    void Receive(LogLevel level, std::string_view text);
    bool silencesStderr() const { return silenceStderr; }

private:
    bool silenceStderr;
    LogLevel minimum;
    mutable std::mutex mutex;
    std::vector<LogLine> lines;
};

}  // namespace fc
