#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace fc {

// A stored preference: an int, a float or a text.
using PrefValue = std::variant<std::int32_t, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// Where PlayerPrefs keeps its keys. A store logs its own failures; a false
// return tells PlayerPrefs the change is held in memory only.
class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    // Everything stored, read once when the store is chosen.
    virtual PrefMap LoadAll() = 0;
    // Each call is durable by itself when it returns true.
    virtual bool Write(std::string_view key, const PrefValue& value) = 0;
    virtual bool Delete(std::string_view key) = 0;
    virtual bool DeleteAll() = 0;
    // Pushes everything to stable storage.
    virtual bool Flush() = 0;
    // Writes and deletes between BeginBatch and CommitBatch land together or
    // not at all. A store without transactions keeps the defaults (each write
    // durable by itself); batches do not nest.
    virtual bool BeginBatch() { return true; }
    virtual bool CommitBatch() { return true; }
    // Drops what the open batch wrote.
    virtual void RollbackBatch() {}
    // For log lines: the file path, or "memory".
    virtual std::string Describe() const = 0;
};

}  // namespace fc
