/*
 * Tests the SQLite store behind PlayerPrefs against real files: what it saves, what survives a
 * kill or a full disk, and how it treats files it cannot use. Most tests write through PlayerPrefs
 * or a store directly, then read with a new connection, so that results come from the file and not
 * from values in memory. Kills, file size limits and dropped rights affect a whole process, so
 * those parts run in a child and the parent judges the outcome. PlayerPrefs and the clock are
 * process-wide, and the fixture puts both back.
 */
#include "engine/platform/Clock.h"
#include "engine/platform/FakeClock.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/SqlitePrefsStore.h"

#include "ChildProcess.h"
#include "TempDir.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cmath>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include <sqlite3.h>
#include <sys/resource.h>

namespace fc {
namespace {

// Raw SQL against a file, to build stores the game did not write.
void RawSql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A fatal failure here leaves only this helper; the calling test goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and must be freed by it; freeing null does nothing.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Returns the first column of the first row as text, or an empty string when the statement does
// not prepare or gives no row. SQLite converts the value, so an integer 2 reads as "2".
std::string RawText(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    std::string result;
    // The text belongs to the statement, so it is copied before the statement is finalised.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

class SqlitePrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed time makes the names of moved files predictable: this one becomes
        // 20261223T101530Z, without the milliseconds.
        clock = std::make_shared<FakeClock>(DateTime::FromParts(2026, 12, 23, 10, 15, 30, 123).value());
        Clock::SetSource(clock);
    }
    void TearDown() override {
        // Takes PlayerPrefs off the file before the fixture's members, and `dir` with them, are
        // destroyed.
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Clock::UseSystemClock();
    }

    // Opens the file as the game does, and reopens it as the next launch would.
    void Reopen() {
        // The old store is closed first, so what is read afterwards has to come from the file.
        PlayerPrefs::CloseStore();
        PlayerPrefs::UseStore(std::make_unique<SqlitePrefsStore>(file));
    }

    test::TempDir dir;
    // Initialised from `dir`, so it has to be declared after it.
    std::filesystem::path file = dir / "prefs.sqlite";
    std::shared_ptr<FakeClock> clock;
};

// Quotes, comment marks and LIKE wildcards would change the meaning of a statement if keys were
// pasted into its text. Bound as parameters they are plain data.
const std::string sqlKeys[] = {"'; DROP TABLE prefs; --", "\"quoted\"", "it's", "x' OR '1'='1", "%_\\*", ""};

TEST_F(SqlitePrefsStoreTest, ValuesRoundTripThroughTheFile) {
    LogCapture capture;
    PlayerPrefs::UseStore(std::make_unique<SqlitePrefsStore>(file));
    const int ints[] = {0, 1, -1, 500, -300, INT_MAX, INT_MIN};
    for (int v : ints) PlayerPrefs::SetInt("int" + std::to_string(v), v);
    // Includes both zeros, a denormal (1e-40f) and the infinities, the values that a detour
    // through text or a careless conversion tends to lose.
    const float floats[] = {0.0f, -0.0f, 1.0f, 0.1f, -12.5f, 1e-40f, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (std::size_t i = 0; i < std::size(floats); ++i) PlayerPrefs::SetFloat("float" + std::to_string(i), floats[i]);
    // Kept out of the array because NaN is not equal to itself. SQLite also turns a NaN bound as a
    // real into NULL, so this round trip is a case of its own.
    PlayerPrefs::SetFloat("nan", std::nanf(""));
    const std::string strings[] = {"", "plain", "it's \"quoted\"", "Ünïcödé ✓ 兵士 🚚", "line\nbreak\ttab",
                                   std::string("nul\0inside", 10), std::string(100000, 'x'),
                                   "2026-12-24T10:15:30.123Z"};
    for (std::size_t i = 0; i < std::size(strings); ++i) PlayerPrefs::SetString("string" + std::to_string(i), strings[i]);
    for (const std::string& key : sqlKeys) PlayerPrefs::SetString(key, "value of " + key);

    Reopen();
    // The fallback 12345 is not among the values written, so a lost key cannot pass for a saved
    // one.
    for (int v : ints) EXPECT_EQ(PlayerPrefs::GetInt("int" + std::to_string(v), 12345), v);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        const float got = PlayerPrefs::GetFloat("float" + std::to_string(i), 12345.0f);
        EXPECT_EQ(got, floats[i]) << i;
        // -0.0f == 0.0f holds, so only the sign bit tells whether negative zero came back.
        EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
    }
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.0f)));
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(PlayerPrefs::GetString("string" + std::to_string(i), "absent"), strings[i]) << i;
    for (const std::string& key : sqlKeys) EXPECT_EQ(PlayerPrefs::GetString(key), "value of " + key) << key;
    EXPECT_TRUE(PlayerPrefs::HasKey("int0"));
    // The text after << is evaluated only when the check fails, and then there is a first line to
    // show.
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front().text;
}

// What another connection (the next launch, after a kill) would read now.
PrefMap ReadBySecondConnection(const std::filesystem::path& file) { return SqlitePrefsStore(file).LoadAll(); }

TEST_F(SqlitePrefsStoreTest, KeysWrittenInOneTransactionReachTheFileTogether) {
    LogCapture capture;
    PlayerPrefs::UseStore(std::make_unique<SqlitePrefsStore>(file));
    // Committed before the transaction starts, so 500 is what other connections should see until
    // the purchase ends.
    PlayerPrefs::SetInt("TotalCash", 500);
    {
        PlayerPrefs::Transaction purchase;
        PlayerPrefs::SetInt("TotalCash", 200);
        {
            PlayerPrefs::Transaction nested;  // joins the purchase, commits nothing by itself
            PlayerPrefs::SetInt("Helmet1", 1);
        }
        EXPECT_EQ(PlayerPrefs::GetInt("TotalCash"), 200) << "reads inside see the new values";
        // The nested scope has ended but the purchase is still open. With the write-ahead log a
        // second connection can read meanwhile, and it gets the last committed state.
        const PrefMap before = ReadBySecondConnection(file);
        EXPECT_EQ(std::get<std::int32_t>(before.at("TotalCash")), 500);
        EXPECT_FALSE(before.contains("Helmet1"));
    }
    // The outer scope has closed, which commits both keys in one go.
    const PrefMap after = ReadBySecondConnection(file);
    EXPECT_EQ(std::get<std::int32_t>(after.at("TotalCash")), 200);
    EXPECT_EQ(std::get<std::int32_t>(after.at("Helmet1")), 1);
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front().text;
}

TEST_F(SqlitePrefsStoreTest, DeletesPersistAndMetacharacterKeysTouchOnlyThemselves) {
    PlayerPrefs::UseStore(std::make_unique<SqlitePrefsStore>(file));
    PlayerPrefs::SetInt("TotalCash", 900);
    // All the keys are written before the first is deleted, and TotalCash stays as a witness: a
    // key such as x' OR '1'='1 pasted into a WHERE clause would delete every row.
    for (const std::string& key : sqlKeys) PlayerPrefs::SetInt(key, 1);
    for (const std::string& key : sqlKeys) PlayerPrefs::DeleteKey(key);
    PlayerPrefs::SetInt("AdReward_7", 3);
    PlayerPrefs::DeleteKey("AdReward_7");
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCash"), 900);
    for (const std::string& key : sqlKeys) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    EXPECT_FALSE(PlayerPrefs::HasKey("AdReward_7"));
    PlayerPrefs::DeleteAll();
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("TotalCash"));
}

TEST_F(SqlitePrefsStoreTest, StoreUsesTheWriteAheadJournalAndSaveCheckpointsIt) {
    PlayerPrefs::UseStore(std::make_unique<SqlitePrefsStore>(file));
    PlayerPrefs::SetInt("PP", 2);
    // Write-ahead mode is recorded in the database file, so a separate connection reports it too.
    EXPECT_EQ(RawText(file, "PRAGMA journal_mode"), "wal");
    const auto wal = std::filesystem::path(file.string() + "-wal");
    ASSERT_TRUE(std::filesystem::exists(wal));
    // The write sits in the log until a checkpoint copies it to the main file. The store must stay
    // open here, since the last connection to close normally removes the log.
    EXPECT_GT(std::filesystem::file_size(wal), 0u);
    PlayerPrefs::Save();
    // A plain checkpoint leaves the log at its old size, so zero means that Save also truncates
    // it.
    EXPECT_EQ(std::filesystem::file_size(wal), 0u);
    EXPECT_EQ(RawText(file, "SELECT value FROM prefs WHERE key = 'PP'"), "2");
}

TEST_F(SqlitePrefsStoreTest, AWriteThatReturnedSurvivesSigkill) {
    int ready[2];
    // The pipe tells the parent that both writes have returned. Without it the kill could land
    // before or during them.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        {
            LogCapture quiet;
            SqlitePrefsStore store(file);
            store.Write("TotalCash", PrefValue(4242));
            store.Write("DailySpinCooldown", PrefValue(std::string("2026-12-24T10:15:30.123Z")));
            const char byte = 1;
            // `_exit` leaves at once, without running the exit handlers and test teardown
            // inherited from the parent.
            if (write(ready[1], &byte, 1) != 1) _exit(2);
            for (;;) pause();  // killed here, with the store still open
        }
    }
    // The parent gives up its write end, so that a child dying early makes the read return 0 and
    // fail the test. With that end open the read would block for ever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Confirms that the child was killed and did not leave by `_exit(2)`, where its store would
    // not have been tested as intended.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    LogCapture capture;
    SqlitePrefsStore fresh(file);
    const PrefMap values = fresh.LoadAll();
    EXPECT_EQ(values, (PrefMap{{"TotalCash", 4242}, {"DailySpinCooldown", std::string("2026-12-24T10:15:30.123Z")}}));
    EXPECT_TRUE(capture.Lines().empty());
}

// The real store, killed (SIGKILL, as a crash or a task killer would) when
// its `killAt`-th change arrives: write, delete or commit, counted from 0.
class KilledAtStore : public PrefsStore {
public:
    KilledAtStore(const std::filesystem::path& file, int killAt) : store(file), killAt(killAt) {}
    PrefMap LoadAll() override { return store.LoadAll(); }
    // The step is counted before the call is passed on, so the change that triggers the kill never
    // reaches the real store.
    bool Write(std::string_view key, const PrefValue& value) override {
        Step();
        return store.Write(key, value);
    }
    bool Delete(std::string_view key) override {
        Step();
        return store.Delete(key);
    }
    // This call, Flush and the start and rollback of a batch are passed on uncounted; counting
    // them would shift the step numbers that the test below relies on.
    bool DeleteAll() override { return store.DeleteAll(); }
    bool Flush() override { return store.Flush(); }
    bool BeginBatch() override { return store.BeginBatch(); }
    bool CommitBatch() override {
        Step();
        return store.CommitBatch();
    }
    void RollbackBatch() override { store.RollbackBatch(); }
    std::string Describe() const override { return store.Describe(); }

private:
    void Step() {
        // Compares the count before raising it, so killAt 0 dies at the first change and killAt 3
        // at the fourth.
        if (steps++ == killAt) raise(SIGKILL);
    }
    SqlitePrefsStore store;
    int killAt;
    int steps = 0;
};

// A purchase as the shop makes it: the price off the balance, the item owned, the item worn.
void BuyHelmet3() {
    PlayerPrefs::Transaction purchase;
    // From the seeded 1000 this leaves 700. The balance is read inside the transaction, so the
    // read and the write belong to the same purchase.
    PlayerPrefs::SetInt("TotalCash", PlayerPrefs::GetInt("TotalCash") - 300);
    PlayerPrefs::SetInt("helmet3", 1);
    PlayerPrefs::SetInt("helmet", 3);
}

TEST_F(SqlitePrefsStoreTest, AKillAtAnyWriteOfAPurchaseLeavesAllOfItOrNone) {
    // Steps of the purchase: three writes, then the commit; 4 is after it.
    for (int killAt = 0; killAt <= 4; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        test::TempDir caseDir;
        const std::filesystem::path store = caseDir / "prefs.sqlite";
        {
            LogCapture quiet;
            // Closed again before the fork, because an SQLite connection must not be carried into
            // a child process.
            SqlitePrefsStore seed(store);
            seed.Write("TotalCash", PrefValue(1000));
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LogCapture quiet;
            PlayerPrefs::UseStore(std::make_unique<KilledAtStore>(store, killAt));
            BuyHelmet3();
            // Reached only for killAt 4, since the purchase makes just four counted changes,
            // numbered 0 to 3. Ending by the same signal lets the parent check all cases alike.
            raise(SIGKILL);  // the purchase returned: killed right after it
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_EQ(WTERMSIG(status), SIGKILL);

        LogCapture capture;
        // Opening the file recovers the log, and changes without a commit record are dropped.
        const PrefMap values = SqlitePrefsStore(store).LoadAll();
        // Step 1 is the write between the cash and the item.
        const PrefMap none{{"TotalCash", 1000}};
        const PrefMap all{{"TotalCash", 700}, {"helmet", 3}, {"helmet3", 1}};
        // At 3 the kill comes before the commit is passed on, so even with all three writes made
        // nothing may show. Only 4 gives the full purchase.
        EXPECT_EQ(values, killAt <= 3 ? none : all);
        EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front().text;
    }
}

TEST_F(SqlitePrefsStoreTest, AFullDiskInsideATransactionUndoesItInTheFileAndTheCache) {
    // The size limit covers the whole process and its hard part cannot be raised again without
    // privileges, so it is set in a child. The body returns the first failed check as text for the
    // parent to print.
    const std::string report = test::RunInChild([&]() -> std::string {
        LogCapture capture;
        PlayerPrefs::UseStore(std::make_unique<SqlitePrefsStore>(file));
        PlayerPrefs::SetInt("TotalCash", 1000);
        // The default action of this signal ends the process. Ignored, it lets the oversized write
        // fail with an error that SQLite can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
        {
            PlayerPrefs::Transaction result;
            PlayerPrefs::SetInt("TotalCash", 1500);
            // 1 << 20 is 1048576 bytes, sixteen times the limit of 65536.
            PlayerPrefs::SetString("note", std::string(1 << 20, 'x'));  // does not fit
            // Small enough to fit by itself, yet it must vanish too, because it belongs to the
            // transaction that failed.
            PlayerPrefs::SetInt("UnlockLevel2", 1);
        }
        // PlayerPrefs answers reads from its cache, which must go back to 1000 along with the
        // file. Otherwise the game would go on with money that was never saved.
        if (PlayerPrefs::GetInt("TotalCash") != 1000) return "the cache kept the undone balance";
        if (PlayerPrefs::HasKey("UnlockLevel2") || PlayerPrefs::HasKey("note")) return "the cache kept undone keys";
        if (capture.Count(LogLevel::Error, "did not take a transaction") != 1) return "the undo was not logged";
        PlayerPrefs::SetInt("TotalCash", 1100);  // the store still works afterwards
        PlayerPrefs::CloseStore();
        return "";
    });
    EXPECT_EQ(report, "");
    LogCapture capture;
    // Compares the whole map, so a leftover `note` or `UnlockLevel2` in the file would fail as
    // well.
    EXPECT_EQ(SqlitePrefsStore(file).LoadAll(), (PrefMap{{"TotalCash", 1100}}));
}

TEST_F(SqlitePrefsStoreTest, StoresOpenedAtOnceOnANewFileAreAllWritable) {
    // Eight first starts at once: each finds no table and creates it.
    constexpr int count = 8;
    LogCapture capture;
    // Sized in advance, so each thread fills its own slot and no lock is needed.
    std::vector<std::unique_ptr<SqlitePrefsStore>> stores(count);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            // Each thread counts itself in and spins until all eight have arrived, which makes the
            // opens overlap as closely as possible.
            ++ready;
            while (ready < count) std::this_thread::yield();
            stores[std::size_t(i)] = std::make_unique<SqlitePrefsStore>(file);
        });
    // The joins make the finished stores visible to this thread before it uses them.
    for (auto& t : threads) t.join();
    for (int i = 0; i < count; ++i) {
        // All eight connections are still open at this point, and each must be able to write to
        // the shared file.
        EXPECT_TRUE(stores[std::size_t(i)]->isWritable()) << i;
        EXPECT_TRUE(stores[std::size_t(i)]->Write("k" + std::to_string(i), PrefValue(i))) << i;
    }
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u) << capture.Lines().front().text;
}

// `make` builds the damaged file at the given path, and `reason` is text that the error line must
// contain.
struct CorruptCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* reason;
};

void WriteValidStoreWithManyPages(const std::filesystem::path& file) {
    {
        LogCapture quiet;
        SqlitePrefsStore store(file);
        // 200 values of 500 bytes are about 100000 bytes, enough to spread over many pages so that
        // damage can hit data far from the header.
        for (int i = 0; i < 200; ++i) store.Write("key" + std::to_string(i), PrefValue(std::string(500, char('a' + i % 26))));
        // Moves the rows from the log to the main file, which is the one the cases damage.
        store.Flush();
    }
}

// The last two files are sound SQLite databases. They are set aside all the same, because their
// tables are not the ones the store needs.
const CorruptCase corruptCases[] = {
    {"garbage", [](const auto& f) { test::WriteFile(f, std::string(4096, '\x5a') + "not a database at all"); },
     "not a database"},
    {"header only", [](const auto& f) { test::WriteFile(f, std::string("SQLite format 3\0", 16) + std::string(84, '\xff')); },
     ""},
    {"truncated",
     [](const auto& f) {
         WriteValidStoreWithManyPages(f);
         // The extra 100 bytes put the cut inside a page and not on a boundary.
         std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2 + 100);
     },
     ""},
    {"pages overwritten",
     [](const auto& f) {
         WriteValidStoreWithManyPages(f);
         std::string bytes = test::ReadFile(f);
         // The first 8192 bytes stay intact, so the header still looks right and the damage lies
         // only in later pages.
         for (std::size_t i = 4096 * 2; i < bytes.size(); i += 7) bytes[i] = char(bytes[i] ^ 0x5a);
         test::WriteFile(f, bytes);
     },
     ""},
    {"other program's database", [](const auto& f) { RawSql(f, "CREATE TABLE scores (name TEXT, points INTEGER)"); },
     "no prefs table"},
    {"prefs table of another shape", [](const auto& f) { RawSql(f, "CREATE TABLE prefs (k TEXT, v BLOB)"); },
     "other columns"},
};

TEST_F(SqlitePrefsStoreTest, ACorruptFileIsMovedAsideWithExactlyOneErrorAndAFreshStoreStarts) {
    test::ExpectErrorLog("is corrupt");
    for (const CorruptCase& c : corruptCases) {
        SCOPED_TRACE(c.name);
        test::TempDir caseDir;
        const auto path = caseDir / "prefs.sqlite";
        c.make(path);
        // Read before the store opens, as the reference for the copy that is moved aside.
        const std::string original = test::ReadFile(path);

        LogCapture capture;
        {
            SqlitePrefsStore store(path);
            EXPECT_TRUE(store.isOpen());
            EXPECT_TRUE(store.LoadAll().empty());
            ASSERT_TRUE(store.movedAsidePath());
            const auto aside = caseDir / "prefs.sqlite.corrupt-20261223T101530Z";
            EXPECT_EQ(*store.movedAsidePath(), aside);
            // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
            EXPECT_TRUE(test::ReadFile(aside) == original);  // the player's bytes are kept, untouched
            EXPECT_TRUE(store.Write("TotalCash", PrefValue(500)));
        }
        const auto errors = capture.Lines(LogLevel::Error);
        // Fatal on purpose, since the next line indexes the first error.
        ASSERT_EQ(errors.size(), 1u);
        const std::string& line = errors[0].text;
        EXPECT_NE(line.find("is corrupt"), std::string::npos) << line;
        EXPECT_NE(line.find(path.string()), std::string::npos) << line;
        EXPECT_NE(line.find("moved aside to " + path.string() + ".corrupt-20261223T101530Z, starting fresh"),
                  std::string::npos)
            << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);

        // A second start must find the fresh store healthy: it keeps the 500, moves nothing and
        // logs nothing.
        LogCapture second;
        SqlitePrefsStore reopened(path);
        EXPECT_EQ(reopened.LoadAll(), (PrefMap{{"TotalCash", 500}}));
        EXPECT_FALSE(reopened.movedAsidePath());
        EXPECT_TRUE(second.Lines().empty());
    }
}

TEST_F(SqlitePrefsStoreTest, TwoCorruptionsInOneSecondKeepBothFiles) {
    test::ExpectErrorLog("is corrupt");
    LogCapture quiet;
    test::WriteFile(file, std::string(2048, 'A'));
    { SqlitePrefsStore first(file); }
    // The clock has not moved, so the second file would get the same name as the first. The suffix
    // -2 keeps it from replacing the earlier copy, and the letters A and B tell the two apart.
    test::WriteFile(file, std::string(2048, 'B'));
    SqlitePrefsStore second(file);
    ASSERT_TRUE(second.movedAsidePath());
    EXPECT_EQ(*second.movedAsidePath(), dir / "prefs.sqlite.corrupt-20261223T101530Z-2");
    EXPECT_EQ(test::ReadFile(dir / "prefs.sqlite.corrupt-20261223T101530Z"), std::string(2048, 'A'));
    EXPECT_EQ(test::ReadFile(*second.movedAsidePath()), std::string(2048, 'B'));
}

TEST_F(SqlitePrefsStoreTest, AnEmptyFileIsAFreshStoreNotACorruptOne) {
    // SQLite takes a file of zero length as a new database, so there is nothing to rescue and
    // nothing to log.
    test::WriteFile(file, "");
    LogCapture capture;
    SqlitePrefsStore store(file);
    EXPECT_TRUE(store.isOpen());
    EXPECT_FALSE(store.movedAsidePath());
    EXPECT_TRUE(store.Write("PP", PrefValue(1)));
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(SqlitePrefsStoreTest, RowsTheGameDidNotWriteAreSkippedWithOneWarning) {
    { SqlitePrefsStore create(file); }
    // The second column is the type: 0 int, 1 float, 2 string. Four rows do not fit theirs: text
    // under int, 4294967296 that exceeds 32 bits, the unknown type 9 and a blob under string. An
    // integer under float converts without harm, so 3 is read as 3.0f.
    RawSql(file,
           "INSERT INTO prefs VALUES ('good', 0, 7);"
           "INSERT INTO prefs VALUES ('text under int', 0, 'seven');"
           "INSERT INTO prefs VALUES ('too big', 0, 4294967296);"
           "INSERT INTO prefs VALUES ('unknown type', 9, 1);"
           "INSERT INTO prefs VALUES ('blob string', 2, x'00ff');"
           "INSERT INTO prefs VALUES ('int as float', 1, 3);");
    LogCapture capture;
    SqlitePrefsStore store(file);
    EXPECT_EQ(store.LoadAll(), (PrefMap{{"good", 7}, {"int as float", 3.0f}}));
    EXPECT_EQ(capture.Count(LogLevel::Warning, "skipped 4 unreadable entries"), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

// Runs `body` in a child that cannot write where root could: as "nobody"
// when the tests run as root, since root ignores file permissions.
std::string RunWithoutWriteAccess(const std::function<std::string()>& body) {
    return test::RunInChild([&]() -> std::string {
        // The group is changed first, because after giving up the user id the process may no
        // longer change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return "cannot drop root";
        return body();
    });
}

TEST_F(SqlitePrefsStoreTest, AReadOnlyFolderStillServesSavedValuesAndLogsWrites) {
    {
        LogCapture quiet;
        PlayerPrefs::UseStore(std::make_unique<SqlitePrefsStore>(file));
        PlayerPrefs::SetInt("TotalCash", 1500);
        PlayerPrefs::SetString("name", "Ada");
        // Closed before the bytes are read and the permissions change, so that nothing still has
        // the file open for writing.
        PlayerPrefs::CloseStore();
    }
    const std::string before = test::ReadFile(file);
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(file, std::filesystem::perms(0444));
    // Reading and entering the folder stay allowed to everyone, so the child can reach the file.
    // Without the write bit, SQLite cannot create its log beside it either.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0555));

    const std::string report = RunWithoutWriteAccess([&]() -> std::string {
        LogCapture capture;
        PlayerPrefs::UseStore(std::make_unique<SqlitePrefsStore>(file));
        if (PlayerPrefs::GetInt("TotalCash") != 1500) {
            std::string log = "saved cash not served:";
            for (const LogLine& line : capture.Lines()) log += " | " + line.text;
            return log;
        }
        if (PlayerPrefs::GetString("name") != "Ada") return "saved name not served";
        // Checked before the first write, so that this error belongs to the opening alone.
        if (capture.Count(LogLevel::Error, "reading it only") != 1) return "read-only open not logged";
        PlayerPrefs::SetInt("TotalCash", 2000);
        if (capture.Count(LogLevel::Error, "cannot save \"TotalCash\"") != 1) return "write failure not logged";
        PlayerPrefs::Save();  // retried, refused again, still served
        if (PlayerPrefs::GetInt("TotalCash") != 2000) return "new value not served this run";
        PlayerPrefs::CloseStore();
        return "";
    });
    EXPECT_EQ(report, "");
    // Neither the refused write nor the retry may have altered a single byte.
    EXPECT_TRUE(test::ReadFile(file) == before);
}

TEST_F(SqlitePrefsStoreTest, AnUnwritableEmptyFolderRunsFromMemoryWithoutCrashing) {
    const auto locked = dir / "locked";
    std::filesystem::create_directory(locked);
    // Lets the child, possibly running as another user, pass through to the locked folder inside.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(locked, std::filesystem::perms(0555));
    const std::string report = RunWithoutWriteAccess([&]() -> std::string {
        LogCapture capture;
        // There is no file yet, so opening has to create one, which the folder forbids.
        auto store = std::make_unique<SqlitePrefsStore>(locked / "prefs.sqlite");
        if (store->isOpen()) return "store opened in a read-only folder";
        if (capture.Count(LogLevel::Error, "values will not persist") != 1) return "open failure not logged once";
        PlayerPrefs::UseStore(std::move(store));
        for (int i = 0; i < 30; ++i) PlayerPrefs::SetInt("TotalCash", i);
        if (PlayerPrefs::GetInt("TotalCash") != 29) return "value not served from memory";
        // Logged, but a run of failures must not flood the log.
        const std::size_t errors = capture.Count(LogLevel::Error);
        // One line per failed write would give 30 plus the one from opening. The range demands
        // some reports of failed writes yet caps the total at 13.
        if (errors < 3 || errors > 13) return "unexpected error count " + std::to_string(errors);
        return "";
    });
    EXPECT_EQ(report, "");
}

TEST_F(SqlitePrefsStoreTest, AFullDiskIsLoggedAndTheValueStillServes) {
    const std::string report = test::RunInChild([&]() -> std::string {
        LogCapture capture;
        PlayerPrefs::UseStore(std::make_unique<SqlitePrefsStore>(file));
        PlayerPrefs::SetInt("TotalCash", 100);
        // Files of this process may not grow past 64 KiB from here on.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
        const std::string big(1 << 20, 'x');
        // Written without a transaction, so unlike in the test above the cache keeps the value
        // although the file refused it.
        PlayerPrefs::SetString("photoNote", big);
        if (PlayerPrefs::GetString("photoNote") != big) return "value not served after a failed write";
        if (capture.Count(LogLevel::Error, "cannot save \"photoNote\"") != 1) return "full disk not logged";
        // The limit still holds, but a small row fits under it. One failed write must not stop the
        // later ones.
        PlayerPrefs::SetInt("TotalCash", 200);  // small writes still go through
        if (capture.Count(LogLevel::Error, "\"TotalCash\"") != 0) return "small write failed";
        PlayerPrefs::CloseStore();
        return "";
    });
    EXPECT_EQ(report, "");
    LogCapture capture;
    SqlitePrefsStore store(file);
    const PrefMap values = store.LoadAll();
    // The large note lived only in the child's memory, so a new store finds no trace of it.
    EXPECT_EQ(values.count("photoNote"), 0u);
    ASSERT_EQ(values.count("TotalCash"), 1u);
    EXPECT_EQ(values.at("TotalCash"), PrefValue(200));
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace fc
