/*
 * Appends each event to a file as one line of JSON, opening the file anew for each call. A line
 * break inside a name is escaped by the JSON writer, so it cannot split a record.
 */
#include "services/remote/Analytics.h"

#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace fc {

std::filesystem::path Analytics::FilePath() {
    return std::filesystem::path(Application::persistentDataPath()) / fileName;
}

bool Analytics::LogEvent(std::string_view name) {
    if (name.empty()) {
        Log::Error("Analytics: an event without a name was dropped");
        return false;
    }
    if (!collectionEnabled) return false;
    nlohmann::json line;
    line["event"] = std::string(name);
    line["time"] = Clock::UtcNow().ToIso8601();
    // Replacement characters instead of an exception for names that are not UTF-8.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::filesystem::path path = FilePath();
    // Held from opening to flushing, so lines from two threads cannot mix.
    std::lock_guard lock(writeMutex);
    std::ofstream file(path, std::ios::app | std::ios::binary);
    if (file) file << text << '\n';
    // Pushes buffered text out now, so that a failed write shows in the check below.
    file.flush();
    if (!file) {
        Log::Error("Analytics: cannot append to " + Log::Quote(path.string()) + "; the event was dropped");
        return false;
    }
    return true;
}

}  // namespace fc
