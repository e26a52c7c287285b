#include "engine/platform/SqlitePrefsStore.h"

#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>
#include <vector>

#include <sqlite3.h>

namespace fc {

namespace {

enum class ValueType { Int = 0, Float = 1, String = 2 };

// After this many failed writes in a row the log says so once and goes
// quiet until a write succeeds: a read-only disk must not flood the log.
constexpr int maxLoggedFailures = 10;

enum class OpenOutcome { Ok, Corrupt, Unavailable };

struct OpenResult {
    OpenOutcome outcome = OpenOutcome::Ok;
    std::string reason;
};

bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

OpenResult Failure(sqlite3* db, int rc, std::string_view during) {
    std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (!during.empty()) reason = std::string(during) + ": " + reason;
    return {IsCorruption(rc) ? OpenOutcome::Corrupt : OpenOutcome::Unavailable, reason};
}

// Owns one prepared statement; reset and unbound after every use so no
// pointer to a caller's text outlives the call.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { Finalize(); }

    int Prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    sqlite3_stmt* get() const { return stmt; }
    void Finalize() {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    void Done() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }

private:
    sqlite3_stmt* stmt = nullptr;
};

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty text must stay a text.
    sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", int(text.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Reads one row as a value, or nullopt when the row is not one we write.
std::optional<PrefValue> RowValue(sqlite3_stmt* stmt) {
    const int stored = sqlite3_column_type(stmt, 2);
    switch (sqlite3_column_int64(stmt, 1)) {
        case int(ValueType::Int): {
            if (stored != SQLITE_INTEGER) return std::nullopt;
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                return std::nullopt;
            return PrefValue(std::int32_t(v));
        }
        case int(ValueType::Float):
            // SQLite stores NaN as NULL, so NULL under a float is our NaN.
            if (stored == SQLITE_NULL) return PrefValue(std::numeric_limits<float>::quiet_NaN());
            if (stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) return std::nullopt;
            return PrefValue(float(sqlite3_column_double(stmt, 2)));
        case int(ValueType::String):
            if (stored != SQLITE_TEXT) return std::nullopt;
            return PrefValue(ColumnText(stmt, 2));
        default: return std::nullopt;
    }
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a one-row pragma and returns its first column.
int PragmaText(sqlite3* db, const char* sql, std::string& out) {
    Statement stmt;
    int rc = stmt.Prepare(db, sql);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        out = ColumnText(stmt.get(), 0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Switching a new file to WAL needs it alone for a moment, and SQLite
// answers BUSY there at once instead of calling the busy handler: a second
// first start retries for as long as the busy timeout would have waited.
int SetWalJournal(sqlite3* db, std::string& mode) {
    constexpr int stepMs = 5;
    constexpr int limitMs = 2000;
    for (int waited = 0;; waited += stepMs) {
        const int rc = PragmaText(db, "PRAGMA journal_mode=WAL", mode);
        const int primary = rc & 0xff;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || waited >= limitMs) return rc;
        sqlite3_sleep(stepMs);
    }
}

std::string PathText(const std::filesystem::path& p) { return p.string(); }

// "file:" URI of a path, for opening with URI parameters.
std::string FileUri(const std::filesystem::path& p, std::string_view parameters) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : p.string()) {
        const bool plain = std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + std::string(parameters);
}

}  // namespace

struct SqlitePrefsStore::Impl {
    std::mutex mutex;
    sqlite3* db = nullptr;
    bool readOnly = false;
    Statement upsert;
    Statement remove;
    Statement removeAll;
    PrefMap loaded;
    int failuresInRow = 0;
    bool inBatch = false;
    bool batchFailed = false;

    ~Impl() { Close(); }

    void Close() {
        upsert.Finalize();
        remove.Finalize();
        removeAll.Finalize();
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    OpenResult Open(const std::string& name, int flags, bool writable);
    OpenResult CheckSchema(bool& hasTable);
    OpenResult ReadAll(PrefMap& out, std::size_t& skipped);
    OpenResult PrepareWrites();
    bool Failed(const std::filesystem::path& file, const std::string& what, const std::string& why);
    // Inside a batch that has already failed, or that SQLite ended by itself
    // (it rolls back on a full disk): nothing more may run, or it would
    // commit on its own outside the batch.
    bool BatchBroken();
};

OpenResult SqlitePrefsStore::Impl::Open(const std::string& name, int flags, bool writable) {
    Close();
    int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        OpenResult result = Failure(db, rc, "open");
        Close();
        return result;
    }
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game may hold the lock for a moment.
    sqlite3_busy_timeout(db, 2000);
    // Checks first, changes after: a file we end up moving aside must keep
    // the player's bytes exactly as they were.
    std::string check;
    if ((rc = PragmaText(db, "PRAGMA quick_check", check)) != SQLITE_OK) return Failure(db, rc, "integrity check");
    // The check's report comes from the file's bytes: quoted and bounded.
    if (check != "ok") return {OpenOutcome::Corrupt, "integrity check: " + Log::Quote(check)};
    bool hasTable = false;
    if (OpenResult schema = CheckSchema(hasTable); schema.outcome != OpenOutcome::Ok) return schema;
    if (writable) {
        std::string mode;
        // WAL: a commit is one append to the journal, so a write that
        // returned survives the process being killed right after.
        if ((rc = SetWalJournal(db, mode)) != SQLITE_OK) return Failure(db, rc, "journal");
        // NORMAL keeps every commit across a process crash without an fsync
        // per write (settings sliders write every frame); Flush() syncs.
        if ((rc = Exec(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return Failure(db, rc, "synchronous");
        // IF NOT EXISTS: another process may have created it since the check.
        if (!hasTable &&
            (rc = Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                           "value)")) != SQLITE_OK)
            return Failure(db, rc, "create table");
    }
    std::size_t skipped = 0;
    if (OpenResult read = ReadAll(loaded, skipped); read.outcome != OpenOutcome::Ok) return read;
    if (skipped > 0)
        Log::Warning("PlayerPrefs: skipped " + std::to_string(skipped) + " unreadable entr" +
                     (skipped == 1 ? "y" : "ies") + " in " + name + "; they read as absent");
    readOnly = !writable || sqlite3_db_readonly(db, "main") == 1;
    return PrepareWrites();
}

// An empty database is a new store; any other must hold our table.
OpenResult SqlitePrefsStore::Impl::CheckSchema(bool& hasTable) {
    Statement tables;
    int rc = tables.Prepare(db, "SELECT name FROM sqlite_master WHERE type='table'");
    if (rc != SQLITE_OK) return Failure(db, rc, "schema");
    std::set<std::string> names;
    while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) names.insert(ColumnText(tables.get(), 0));
    if (rc != SQLITE_DONE) return Failure(db, rc, "schema");
    hasTable = !names.empty();
    if (names.empty()) return {};
    if (!names.contains("prefs")) return {OpenOutcome::Corrupt, "wrong schema: no prefs table"};
    Statement columns;
    if ((rc = columns.Prepare(db, "SELECT name FROM pragma_table_info('prefs')")) != SQLITE_OK)
        return Failure(db, rc, "schema");
    std::set<std::string> found;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) found.insert(ColumnText(columns.get(), 0));
    if (rc != SQLITE_DONE) return Failure(db, rc, "schema");
    if (found != std::set<std::string>{"key", "type", "value"})
        return {OpenOutcome::Corrupt, "wrong schema: prefs table has other columns"};
    return {};
}

OpenResult SqlitePrefsStore::Impl::ReadAll(PrefMap& out, std::size_t& skipped) {
    out.clear();
    Statement select;
    int rc = select.Prepare(db, "SELECT key, type, value FROM prefs");
    if (rc == SQLITE_ERROR && sqlite3_db_readonly(db, "main") == 1) return {};  // read-only and no table yet
    if (rc != SQLITE_OK) return Failure(db, rc, "read");
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::optional<PrefValue> value = RowValue(select.get());
        if (!value || sqlite3_column_type(select.get(), 0) != SQLITE_TEXT) {
            ++skipped;
            continue;
        }
        out.insert_or_assign(ColumnText(select.get(), 0), std::move(*value));
    }
    return rc == SQLITE_DONE ? OpenResult{} : Failure(db, rc, "read");
}

OpenResult SqlitePrefsStore::Impl::PrepareWrites() {
    int rc = upsert.Prepare(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
    if (rc == SQLITE_OK) rc = remove.Prepare(db, "DELETE FROM prefs WHERE key = ?1");
    if (rc == SQLITE_OK) rc = removeAll.Prepare(db, "DELETE FROM prefs");
    // A read-only file opened before any table existed cannot prepare these;
    // writes then fail one by one and are logged.
    if (rc != SQLITE_OK && !readOnly) return Failure(db, rc, "prepare");
    return {};
}

namespace {

std::filesystem::path WithSuffix(const std::filesystem::path& p, std::string_view suffix) {
    return std::filesystem::path(p.string() + std::string(suffix));
}

// "<file>.corrupt-20261223T101530Z", with "-2", "-3"... when that exists.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + Clock::UtcNow().ToString("yyyyMMdd'T'HHmmss'Z'");
    std::filesystem::path candidate = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(candidate, ec) && n < 1000; ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Moves the store and its journal files aside together: a journal left
// behind would be replayed into the fresh store.
bool MoveAside(const std::filesystem::path& file, const std::filesystem::path& aside, std::string& why) {
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const auto from = WithSuffix(file, suffix);
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, WithSuffix(aside, suffix), ec);
        if (ec) {
            why = std::string("moved the store but not its ") + suffix + " file: " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace

SqlitePrefsStore::SqlitePrefsStore(std::filesystem::path path) : file(std::move(path)), impl(std::make_unique<Impl>()) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const int readWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    OpenResult result = impl->Open(file.string(), readWrite, true);
    if (result.outcome == OpenOutcome::Corrupt) {
        impl->Close();
        const std::filesystem::path aside = AsideName(file);
        std::string why;
        if (!MoveAside(file, aside, why)) {
            Log::Error("PlayerPrefs: store " + PathText(file) + " is corrupt (" + result.reason +
                       ") and could not be moved aside (" + why + "); it is left untouched and nothing will persist "
                       "this run");
            return;
        }
        movedAside = aside;
        Log::Error("PlayerPrefs: store " + PathText(file) + " is corrupt (" + result.reason + "); moved aside to " +
                   PathText(aside) + ", starting fresh");
        result = impl->Open(file.string(), readWrite, true);
    }
    if (result.outcome == OpenOutcome::Ok) return;
    // Not writable (read-only folder or file, missing permissions): still
    // serve what the file holds so the player's saves show. A journaled file
    // in a folder we cannot write can only be read as immutable.
    const std::string reason = result.reason;
    const bool exists = std::filesystem::exists(file, ec);
    if (exists && (impl->Open(file.string(), SQLITE_OPEN_READONLY, false).outcome == OpenOutcome::Ok ||
                   impl->Open(FileUri(file, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false).outcome ==
                       OpenOutcome::Ok)) {
        Log::Error("PlayerPrefs: cannot open store " + PathText(file) + " for writing (" + reason +
                   "); reading it only, changes will not persist this run");
        return;
    }
    impl->Close();
    Log::Error("PlayerPrefs: cannot open store " + PathText(file) + " (" + reason +
               "); values will not persist this run");
}

SqlitePrefsStore::~SqlitePrefsStore() = default;

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::InDataFolder() {
    return std::make_unique<SqlitePrefsStore>(std::filesystem::path(Application::persistentDataPath()) / fileName);
}

bool SqlitePrefsStore::isOpen() const { return impl->db != nullptr; }

bool SqlitePrefsStore::isWritable() const { return impl->db != nullptr && !impl->readOnly; }

std::string SqlitePrefsStore::Describe() const { return file.string(); }

PrefMap SqlitePrefsStore::LoadAll() {
    std::lock_guard lock(impl->mutex);
    if (!impl->db) return {};
    PrefMap values;
    std::size_t skipped = 0;
    if (impl->ReadAll(values, skipped).outcome != OpenOutcome::Ok) return impl->loaded;
    impl->loaded = values;
    return values;
}

namespace {

// Logs a failed write (up to the limit) and returns false.
bool ReportFailure(int& failuresInRow, const std::filesystem::path& file, const std::string& what,
                   const std::string& why) {
    ++failuresInRow;
    if (failuresInRow <= maxLoggedFailures)
        Log::Error("PlayerPrefs: cannot " + what + " in " + file.string() + " (" + why +
                   "); the value is kept in memory for this run");
    if (failuresInRow == maxLoggedFailures)
        Log::Error("PlayerPrefs: further write failures in " + file.string() + " are not logged until one succeeds");
    return false;
}

bool ReportSuccess(int& failuresInRow, const std::filesystem::path& file) {
    if (failuresInRow >= maxLoggedFailures) Log::Info("PlayerPrefs: writes to " + file.string() + " work again");
    failuresInRow = 0;
    return true;
}

std::string Quoted(std::string_view key) { return Log::Quote(key); }

}  // namespace

bool SqlitePrefsStore::Impl::Failed(const std::filesystem::path& file, const std::string& what, const std::string& why) {
    if (inBatch) batchFailed = true;
    return ReportFailure(failuresInRow, file, what, why);
}

bool SqlitePrefsStore::Impl::BatchBroken() {
    if (!inBatch) return false;
    if (!batchFailed && db && sqlite3_get_autocommit(db) != 0) batchFailed = true;
    return batchFailed;
}

bool SqlitePrefsStore::BeginBatch() {
    std::lock_guard lock(impl->mutex);
    if (!impl->db || impl->readOnly || impl->inBatch) return false;
    // IMMEDIATE takes the write lock now, so the commit cannot fail on a
    // reader that upgraded first.
    const int rc = Exec(impl->db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        ReportFailure(impl->failuresInRow, file, "begin a transaction", sqlite3_errmsg(impl->db));
        return false;
    }
    impl->inBatch = true;
    impl->batchFailed = false;
    return true;
}

bool SqlitePrefsStore::CommitBatch() {
    std::lock_guard lock(impl->mutex);
    if (!impl->inBatch) return false;
    if (impl->BatchBroken()) return false;
    const int rc = Exec(impl->db, "COMMIT");
    if (rc != SQLITE_OK) {
        ReportFailure(impl->failuresInRow, file, "commit a transaction", sqlite3_errmsg(impl->db));
        return false;
    }
    impl->inBatch = false;
    return true;
}

void SqlitePrefsStore::RollbackBatch() {
    std::lock_guard lock(impl->mutex);
    if (!impl->inBatch) return;
    impl->inBatch = false;
    impl->batchFailed = false;
    // A failed COMMIT may already have ended the transaction; then there is
    // nothing left to roll back.
    if (sqlite3_get_autocommit(impl->db) == 0) Exec(impl->db, "ROLLBACK");
}

bool SqlitePrefsStore::Write(std::string_view key, const PrefValue& value) {
    std::lock_guard lock(impl->mutex);
    if (impl->BatchBroken()) return false;
    sqlite3_stmt* stmt = impl->upsert.get();
    if (!impl->db || !stmt) return impl->Failed(file, "save " + Quoted(key), "store not open");
    BindText(stmt, 1, key);
    // The variant's alternatives are in ValueType order.
    sqlite3_bind_int(stmt, 2, int(value.index()));
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(stmt, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(stmt, 3, double(*f));
    } else {
        BindText(stmt, 3, std::get<std::string>(value));
    }
    const int rc = sqlite3_step(stmt);
    impl->upsert.Done();
    if (rc != SQLITE_DONE) return impl->Failed(file, "save " + Quoted(key), sqlite3_errmsg(impl->db));
    return ReportSuccess(impl->failuresInRow, file);
}

bool SqlitePrefsStore::Delete(std::string_view key) {
    std::lock_guard lock(impl->mutex);
    if (impl->BatchBroken()) return false;
    sqlite3_stmt* stmt = impl->remove.get();
    if (!impl->db || !stmt) return impl->Failed(file, "delete " + Quoted(key), "store not open");
    BindText(stmt, 1, key);
    const int rc = sqlite3_step(stmt);
    impl->remove.Done();
    if (rc != SQLITE_DONE) return impl->Failed(file, "delete " + Quoted(key), sqlite3_errmsg(impl->db));
    return ReportSuccess(impl->failuresInRow, file);
}

bool SqlitePrefsStore::DeleteAll() {
    std::lock_guard lock(impl->mutex);
    if (impl->BatchBroken()) return false;
    sqlite3_stmt* stmt = impl->removeAll.get();
    if (!impl->db || !stmt) return impl->Failed(file, "delete all keys", "store not open");
    const int rc = sqlite3_step(stmt);
    impl->removeAll.Done();
    if (rc != SQLITE_DONE) return impl->Failed(file, "delete all keys", sqlite3_errmsg(impl->db));
    return ReportSuccess(impl->failuresInRow, file);
}

bool SqlitePrefsStore::Flush() {
    std::lock_guard lock(impl->mutex);
    if (!impl->db || impl->readOnly) return false;  // the open already logged why
    int logFrames = 0;
    int checkpointed = 0;
    const int rc = sqlite3_wal_checkpoint_v2(impl->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &checkpointed);
    // BUSY: another connection is reading; the commits are durable in the
    // journal anyway and the next checkpoint moves them.
    if (rc == SQLITE_OK || (rc & 0xff) == SQLITE_BUSY) return true;
    Log::Error("PlayerPrefs: cannot flush " + file.string() + " (" + sqlite3_errmsg(impl->db) + ")");
    return false;
}

}  // namespace fc
