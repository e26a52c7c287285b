/*
 * Routes a failed FC_CHECK to the installed handler, or to the error log when none is set.
 */
#include "engine/platform/Check.h"

#include "engine/platform/Log.h"

#include <atomic>
#include <string>

namespace fc {

namespace {

std::atomic<CheckHandler> installed{nullptr};

// Keeps the part after the last slash: "engine/platform/Clock.cpp" becomes "Clock.cpp", and a path
// without a slash is kept whole.
std::string_view FileName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

CheckHandler SetCheckHandler(CheckHandler handler) { return installed.exchange(handler); }

void LogCheckFailure(const CheckFailure& failure) {
    std::string line(failure.message);
    line += " (check '";
    line += failure.condition;
    line += "' failed at ";
    line += FileName(failure.file);
    line += ':';
    line += std::to_string(failure.line);
    line += ')';
    Log::Error(line);
}

bool detail::CheckFailed(const char* condition, std::string_view message, const char* file, int line) {
    const CheckFailure failure{condition, message, file, line};
    // Loaded once into a local, so a handler swapped by another thread cannot turn null between
    // the test and the call.
    if (CheckHandler handler = installed.load()) {
        handler(failure);
    } else {
        LogCheckFailure(failure);
    }
    return false;
}

}  // namespace fc
