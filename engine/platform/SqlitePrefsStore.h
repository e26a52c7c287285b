#pragma once

#include "engine/platform/PrefsStore.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace fc {

// Keys in one SQLite table, every write committed on return (WAL journal), so
// a crash right after a Set keeps the value. A file that is not a valid store
// is moved aside to "<file>.corrupt-<yyyyMMddTHHmmssZ>" and a fresh one started;
// a store that cannot be written keeps serving what it read and logs failures.
class SqlitePrefsStore : public PrefsStore {
public:
    static constexpr const char* fileName = "prefs.sqlite";

    explicit SqlitePrefsStore(std::filesystem::path file);
    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    // "<Application::persistentDataPath()>/prefs.sqlite".
    static std::unique_ptr<SqlitePrefsStore> InDataFolder();

    PrefMap LoadAll() override;
    bool Write(std::string_view key, const PrefValue& value) override;
    bool Delete(std::string_view key) override;
    bool DeleteAll() override;
    // Checkpoints the journal into the database file and syncs it.
    bool Flush() override;
    // BEGIN IMMEDIATE ... COMMIT; a write that fails inside the batch makes
    // the commit fail, so the batch is rolled back whole.
    bool BeginBatch() override;
    bool CommitBatch() override;
    void RollbackBatch() override;
    std::string Describe() const override;

    const std::filesystem::path& path() const { return file; }
    // False when the database could not be opened at all (values are then
    // neither read nor written).
    bool isOpen() const;
    // Open and able to take writes (not fallen back to reading only).
    bool isWritable() const;
    // Where a corrupt file was moved to, when that happened on open.
    const std::optional<std::filesystem::path>& movedAsidePath() const { return movedAside; }

private:
    struct Impl;

    std::filesystem::path file;
    std::optional<std::filesystem::path> movedAside;
    std::unique_ptr<Impl> impl;
};

}  // namespace fc
