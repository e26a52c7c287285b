#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace fc {

class LogCapture;
struct LogListenerEntry;

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The one diagnostic channel of the game: every line goes to stderr and, once
// the data folder is known, to "frontline.log" in it. Safe to call from any thread.
//
// A message is always one line of bounded size: control characters are written
// as escapes (\n, \x1b, ...) and a message longer than maxMessageBytes is cut,
// so no value from a save, a file or the network can forge a line or flood the
// log. Values from outside should still go through Quote.
class Log {
public:
    static constexpr std::string_view fileName = "frontline.log";
    static constexpr std::size_t maxMessageBytes = 2048;
    static constexpr std::size_t maxQuotedBytes = 120;

    static void Debug(std::string_view message);
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Lines below the minimum are dropped (captures still see them, so a test
    // does not depend on the level the game runs at). Default: Info.
    static void SetMinimumLevel(LogLevel level);
    static LogLevel GetMinimumLevel();

    // Appends to `path`; a directory means "<path>/frontline.log". Returns false
    // (and logs why) when the file cannot be opened; stderr keeps working.
    static bool OpenFile(const std::filesystem::path& path);
    static void CloseFile();
    static std::filesystem::path filePath();

    static std::string_view LevelName(LogLevel level);

    // `value` in double quotes for a log line: quotes, backslashes and
    // control characters escaped, cut after `maxBytes` with the full size said.
    static std::string Quote(std::string_view value, std::size_t maxBytes = maxQuotedBytes);
    // What Write makes of a message: control characters escaped, cut to maxMessageBytes.
    static std::string OneLine(std::string_view message);

    // Used by LogCapture's constructor and destructor.
    static void AddCapture(LogCapture* capture);
    static void RemoveCapture(LogCapture* capture);
    // Used by LogListener's constructor and destructor.
    static void AddListener(std::shared_ptr<const LogListenerEntry> entry);
    static void RemoveListener(const LogListenerEntry* entry);
};

}  // namespace fc
