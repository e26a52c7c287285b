#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace fc {

// The analytics side of the service client. Each logged event becomes one
// JSON line ({"event": NAME, "time": ISO 8601 UTC}) appended to
// "analytics.jsonl" in the data folder, written at once so that it survives
// a crash right after. Safe from any thread.
class Analytics {
public:
    static constexpr std::string_view fileName = "analytics.jsonl";

    // On by default; while off, events are dropped.
    void SetAnalyticsCollectionEnabled(bool enabled) { collectionEnabled = enabled; }
    bool analyticsCollectionEnabled() const { return collectionEnabled; }

    // False (and logged) when the name is empty or the file cannot be written.
    bool LogEvent(std::string_view name);

    // "<data folder>/analytics.jsonl".
    static std::filesystem::path FilePath();

private:
    std::atomic<bool> collectionEnabled{true};
    std::mutex writeMutex;
};

}  // namespace fc
