/*
 * Keeps preferences in a map, with an open batch held as a full copy of it: commit discards the
 * copy, rollback moves it back.
 */
#include "engine/platform/MemoryPrefsStore.h"

namespace fc {

bool MemoryPrefsStore::Write(std::string_view key, const PrefValue& value) {
    auto it = entries.find(key);
    if (it == entries.end())
        entries.emplace(std::string(key), value);
    else
        it->second = value;
    return true;
}

bool MemoryPrefsStore::Delete(std::string_view key) {
    auto it = entries.find(key);
    if (it != entries.end()) entries.erase(it);
    return true;
}

bool MemoryPrefsStore::BeginBatch() {
    if (beforeBatch) return false;  // batches do not nest
    beforeBatch = entries;
    return true;
}

bool MemoryPrefsStore::CommitBatch() {
    if (!beforeBatch) return false;
    beforeBatch.reset();
    return true;
}

void MemoryPrefsStore::RollbackBatch() {
    if (!beforeBatch) return;
    entries = std::move(*beforeBatch);
    // Moving out of the optional leaves it engaged, so this reset is what ends the batch.
    beforeBatch.reset();
}

bool MemoryPrefsStore::DeleteAll() {
    entries.clear();
    return true;
}

}  // namespace fc
