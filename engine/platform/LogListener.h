#pragma once

#include "engine/platform/Log.h"

#include <functional>
#include <memory>
#include <string_view>

namespace fc {

using LogListenerCallback = std::function<void(LogLevel level, std::string_view message)>;

struct LogListenerEntry {
    LogListenerCallback callback;
};

// Hears every log line written while it lives, for game code that reacts to
// what another module reports (LogCapture is the tests' twin: it keeps every
// line). The callback runs on the writing thread after the log has released
// its lock, so it may log itself; a line written from inside a listener is not
// handed to any listener, so none can hear (or loop on) its own line.
//
// The callback may still be running on another thread for a moment after the
// listener is destroyed: it must own whatever it touches (a free function, or
// a lambda capturing values).
class LogListener {
public:
    explicit LogListener(LogListenerCallback callback);
    ~LogListener();
    LogListener(const LogListener&) = delete;
    LogListener& operator=(const LogListener&) = delete;

private:
    std::shared_ptr<const LogListenerEntry> entry;
};

}  // namespace fc
