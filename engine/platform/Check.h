#pragma once

#include <string_view>

namespace fc {

// A broken precondition of our own code (a frame inside a frame, a routine
// stopped through another object's scheduler, a transform destroyed on its
// own), as opposed to bad outside data, which is logged and falls back:
//
//     if (!FC_CHECK(frameDepth == 0, "Engine::Frame called from inside a frame; skipped")) return;
//
// FC_CHECK is true when the condition holds. When it does not, the installed
// handler is told and FC_CHECK is false, so the caller takes its safe way out.
// The message is only evaluated on failure. The default handler logs an error
// and the game goes on; the tests install one that fails the running test.
struct CheckFailure {
    const char* condition;
    std::string_view message;
    const char* file;
    int line;
};

using CheckHandler = void (*)(const CheckFailure& failure);

// Null restores the default. Returns the previous handler. Any thread.
CheckHandler SetCheckHandler(CheckHandler handler);
// The default handler: one error line with the message, the condition and the place.
void LogCheckFailure(const CheckFailure& failure);

namespace detail {
bool CheckFailed(const char* condition, std::string_view message, const char* file, int line);
}  // namespace detail

}  // namespace fc

#define FC_CHECK(condition, message) \
    (static_cast<bool>(condition) ? true : ::fc::detail::CheckFailed(#condition, (message), __FILE__, __LINE__))
