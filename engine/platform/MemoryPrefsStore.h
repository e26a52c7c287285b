#pragma once

#include "engine/platform/PrefsStore.h"

#include <optional>
#include <utility>

namespace fc {

// Keeps keys for the life of the object: unit tests, and the fallback when no
// store was chosen.
class MemoryPrefsStore : public PrefsStore {
public:
    MemoryPrefsStore() = default;
    explicit MemoryPrefsStore(PrefMap initial) : entries(std::move(initial)) {}

    PrefMap LoadAll() override { return entries; }
    bool Write(std::string_view key, const PrefValue& value) override;
    bool Delete(std::string_view key) override;
    bool DeleteAll() override;
    bool Flush() override { return true; }
    // A batch keeps a copy to go back to.
    bool BeginBatch() override;
    bool CommitBatch() override;
    void RollbackBatch() override;
    std::string Describe() const override { return "memory"; }

    const PrefMap& contents() const { return entries; }

private:
    PrefMap entries;
    std::optional<PrefMap> beforeBatch;
};

}  // namespace fc
