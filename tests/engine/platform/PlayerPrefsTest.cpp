/*
 * Checks that PlayerPrefs answers reads from a cache while it passes writes on to a replaceable
 * PrefsStore. FlakyStore plays the disk: tests set flags in the fixture's disk member to make it
 * refuse work, then look at the entries and counters there. A refused write stays pending and is
 * retried by Save or by a change of store, whereas a transaction that the store refuses or an
 * exception leaves is undone in cache and store alike. Starting entries go into disk before
 * UseStore hands the store over.
 */
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace fc {
namespace {

// A store that can be told to refuse writes, and counts what reaches it.
// Batches keep a copy to roll back to, as a transactional store would.
class FlakyStore : public PrefsStore {
public:
    // Kept outside the store because PlayerPrefs takes ownership of the store itself; through this
    // the test can still change its behaviour and see its contents.
    struct Shared {
        // Refuses single writes, deletes and flushes. The batch calls look at refuseBegin and
        // refuseCommit instead.
        bool failing = false;
        PrefMap entries;
        // Counts attempts, refused ones included.
        int writes = 0;
        int flushes = 0;
        // Counts accepted commits; a refused one returns before the increment.
        int commits = 0;
        bool refuseBegin = false;
        bool refuseCommit = false;
        int failWriteNumber = -1;  // the nth write of the next batch fails (0 = the first)
        // Holds the entries as they were when the batch began, and has a value while a batch is
        // open.
        std::optional<PrefMap> batch;
        int batchWrites = 0;
    };
    explicit FlakyStore(Shared& shared) : shared(shared) {}

    PrefMap LoadAll() override { return shared.entries; }
    bool Write(std::string_view key, const PrefValue& value) override {
        ++shared.writes;
        if (shared.failing) return false;
        // Counts from 0, and just inside a batch. With failWriteNumber = 1 the first write
        // compares 0 and passes, the second compares 1 and fails; the default -1 matches no write.
        if (shared.batch && shared.batchWrites++ == shared.failWriteNumber) return false;
        shared.entries.insert_or_assign(std::string(key), value);
        return true;
    }
    bool Delete(std::string_view key) override {
        if (shared.failing) return false;
        // Deleting an absent key counts as success, so a retried delete cannot get stuck on it.
        if (auto it = shared.entries.find(key); it != shared.entries.end()) shared.entries.erase(it);
        return true;
    }
    bool DeleteAll() override {
        if (shared.failing) return false;
        shared.entries.clear();
        return true;
    }
    bool Flush() override {
        ++shared.flushes;
        return !shared.failing;
    }
    bool BeginBatch() override {
        if (shared.refuseBegin) return false;
        // Writes in a batch go straight into entries; this copy is what makes them undoable.
        shared.batch = shared.entries;
        shared.batchWrites = 0;
        return true;
    }
    bool CommitBatch() override {
        // The batch stays open on refusal, so RollbackBatch still has its copy to restore.
        if (shared.refuseCommit) return false;
        ++shared.commits;
        shared.batch.reset();
        return true;
    }
    // With no batch open this changes nothing, so a call after a refused BeginBatch does no harm.
    void RollbackBatch() override {
        if (shared.batch) shared.entries = std::move(*shared.batch);
        shared.batch.reset();
    }
    std::string Describe() const override { return "flaky"; }

private:
    Shared& shared;
};

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>()); }
    void TearDown() override { PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>()); }

    // Outlives the test body: TearDown flushes the store that refers to it.
    FlakyStore::Shared disk;
};

TEST_F(PlayerPrefsTest, AbsentKeysReadTheirDefaults) {
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCash"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalHealthKits", 2), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("Music"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("Music", 1.0f), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "");
    EXPECT_EQ(PlayerPrefs::GetString("name", "Recruit"), "Recruit");
    EXPECT_FALSE(PlayerPrefs::HasKey("TotalCash"));
}

TEST_F(PlayerPrefsTest, AKeyReadAsAnotherTypeReadsTheDefault) {
    PlayerPrefs::SetInt("TotalCash", 500);
    PlayerPrefs::SetFloat("Music", 0.5f);
    PlayerPrefs::SetString("name", "Ada");
    // Types are not converted: 500 stored as an int does not read as 500.0f.
    EXPECT_EQ(PlayerPrefs::GetFloat("TotalCash", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("TotalCash", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("Music", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("name", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCash"), 500);
    EXPECT_TRUE(PlayerPrefs::HasKey("Music"));

    PlayerPrefs::SetString("TotalCash", "lots");  // a write of another type replaces the key
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCash", -2), -2);
    EXPECT_EQ(PlayerPrefs::GetString("TotalCash"), "lots");
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("UnlockLevel3", 1);
    PlayerPrefs::SetInt("UnlockLevel4", 1);
    PlayerPrefs::DeleteKey("UnlockLevel3");
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_FALSE(PlayerPrefs::HasKey("UnlockLevel3"));
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockLevel4"), 1);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("UnlockLevel4"));
}

TEST_F(PlayerPrefsTest, UseStoreServesWhatTheStoreHolds) {
    PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>(PrefMap{{"PP", 2}, {"Sound", 0.25f}}));
    EXPECT_EQ(PlayerPrefs::GetInt("PP"), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("Sound"), 0.25f);
}

TEST_F(PlayerPrefsTest, WithoutAChosenStoreMemoryIsUsedAndThatIsWarnedOnce) {
    PlayerPrefs::CloseStore();
    LogCapture capture;
    PlayerPrefs::SetInt("Control", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Control"), 2);
    EXPECT_TRUE(PlayerPrefs::HasKey("Control"));
    EXPECT_EQ(capture.Count(LogLevel::Warning, "no store was chosen"), 1u);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(PlayerPrefsTest, RefusedWritesStillServeAndSaveRetriesThem) {
    PlayerPrefs::UseStore(std::make_unique<FlakyStore>(disk));
    disk.failing = true;
    PlayerPrefs::SetInt("TotalCash", 800);
    PlayerPrefs::SetString("name", "Ada");
    // Reads come from the cache, which took the values although the store did not.
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCash"), 800);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ada");
    EXPECT_TRUE(disk.entries.empty());

    PlayerPrefs::Save();  // still failing: nothing lost, still pending
    disk.failing = false;
    PlayerPrefs::Save();
    EXPECT_EQ(disk.entries, (PrefMap{{"TotalCash", 800}, {"name", std::string("Ada")}}));
    EXPECT_GE(disk.flushes, 2);
}

TEST_F(PlayerPrefsTest, RefusedDeletesAreRetriedInOrder) {
    disk.entries = {{"AdReward_3", 2}, {"TotalCash", 100}, {"helmet0", 1}};
    PlayerPrefs::UseStore(std::make_unique<FlakyStore>(disk));
    disk.failing = true;
    PlayerPrefs::DeleteKey("AdReward_3");
    EXPECT_FALSE(PlayerPrefs::HasKey("AdReward_3"));
    disk.failing = false;
    PlayerPrefs::Save();
    EXPECT_EQ(disk.entries, (PrefMap{{"TotalCash", 100}, {"helmet0", 1}}));

    disk.failing = true;
    PlayerPrefs::DeleteAll();
    disk.failing = false;
    PlayerPrefs::SetInt("PP", 1);  // written after the refused DeleteAll
    // The refused DeleteAll has to be replayed before PP is written; the other way round it would
    // erase PP as well.
    PlayerPrefs::Save();
    EXPECT_EQ(disk.entries, (PrefMap{{"PP", 1}}));
}

TEST_F(PlayerPrefsTest, SwitchingStoresFirstRetriesWhatTheOldOneRefused) {
    PlayerPrefs::UseStore(std::make_unique<FlakyStore>(disk));
    disk.failing = true;
    PlayerPrefs::SetInt("TotalCash", 300);
    disk.failing = false;
    // The old store gets a last attempt before it is let go, or the 300 would be lost with it.
    PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    EXPECT_EQ(disk.entries, (PrefMap{{"TotalCash", 300}}));
}

TEST_F(PlayerPrefsTest, AnUnchangedValueIsNotWrittenAgain) {
    PlayerPrefs::UseStore(std::make_unique<FlakyStore>(disk));
    for (int frame = 0; frame < 10; ++frame) PlayerPrefs::SetFloat("Music", 0.5f);
    EXPECT_EQ(disk.writes, 1);
    // -0.0f == 0.0f is true, so the check for an unchanged value cannot rest on ==. The three
    // writes are 0.5, -0 and 0.
    PlayerPrefs::SetFloat("Music", -0.0f);
    PlayerPrefs::SetFloat("Music", 0.0f);  // -0 and 0 are different values to store
    EXPECT_EQ(disk.writes, 3);
    PlayerPrefs::SetInt("Music", 0);  // same number, other type
    EXPECT_EQ(disk.writes, 4);
}

TEST_F(PlayerPrefsTest, SpecialFloatsRoundTripThroughTheCache) {
    const float values[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(), -0.0f};
    for (float v : values) {
        PlayerPrefs::SetFloat("f", v);
        // The value comparison below takes -0 and 0 as equal, so the sign is tested by itself.
        EXPECT_EQ(std::signbit(PlayerPrefs::GetFloat("f")), std::signbit(v));
        EXPECT_EQ(PlayerPrefs::GetFloat("f"), v);
    }
    PlayerPrefs::SetFloat("f", std::nanf(""));
    // NaN is unequal to itself, hence isnan; the default of 1 shows that the NaN was really
    // stored.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("f", 1.0f)));
}

// One way for a store to refuse a transaction. arrange is a plain function pointer, so its lambdas
// cannot capture and are handed the state to change.
struct RefusalCase {
    const char* name;
    void (*arrange)(FlakyStore::Shared&);
};

// Write number 1 is the second of the batch, so the first may already have changed entries and the
// rollback has real work to do.
const RefusalCase refusals[] = {
    {"the store cannot begin", [](FlakyStore::Shared& d) { d.refuseBegin = true; }},
    {"the item's write fails", [](FlakyStore::Shared& d) { d.failWriteNumber = 1; }},
    {"the commit fails", [](FlakyStore::Shared& d) { d.refuseCommit = true; }},
};

TEST_F(PlayerPrefsTest, ATransactionTheStoreDoesNotTakeWholeIsUndoneInTheCacheToo) {
    test::ExpectErrorLog("the store did not take a transaction");
    for (const RefusalCase& c : refusals) {
        SCOPED_TRACE(c.name);
        // Assigning in place clears the flags and counters of the previous case while the store
        // from that case still refers to this object.
        disk = {};
        disk.entries = {{"TotalCash", 500}};
        PlayerPrefs::UseStore(std::make_unique<FlakyStore>(disk));
        c.arrange(disk);
        LogCapture capture;
        {
            // Ends at the closing brace, where the destructor tries to commit. A destructor cannot
            // return a failure, so the outcome is read from the cache, the store and the log.
            PlayerPrefs::Transaction purchase;
            PlayerPrefs::SetInt("TotalCash", 200);
            PlayerPrefs::SetInt("helmet3", 1);
            PlayerPrefs::SetInt("helmet", 3);
            EXPECT_EQ(PlayerPrefs::GetInt("TotalCash"), 200) << "reads inside see the new values";
        }
        EXPECT_EQ(PlayerPrefs::GetInt("TotalCash"), 500);
        EXPECT_FALSE(PlayerPrefs::HasKey("helmet3"));
        EXPECT_FALSE(PlayerPrefs::HasKey("helmet"));
        EXPECT_EQ(disk.entries, (PrefMap{{"TotalCash", 500}}));
        EXPECT_EQ(capture.Count(LogLevel::Error, "did not take a transaction"), 1u);
        // Nothing of the undone purchase is retried later.
        disk = FlakyStore::Shared{false, disk.entries};
        // The refusals were lifted first, so a write still pending would now get through and show
        // up in entries.
        PlayerPrefs::Save();
        EXPECT_EQ(disk.entries, (PrefMap{{"TotalCash", 500}}));
    }
}

TEST_F(PlayerPrefsTest, AnExceptionLeavingATransactionUndoesIt) {
    test::ExpectErrorLog("an exception left a transaction");
    disk.entries = {{"TotalCash", 500}};
    PlayerPrefs::UseStore(std::make_unique<FlakyStore>(disk));
    LogCapture capture;
    try {
        PlayerPrefs::Transaction purchase;
        PlayerPrefs::SetInt("TotalCash", 200);
        // Unwinding destroys purchase before the handler runs, so the undo is finished when the
        // checks below read the values.
        throw std::runtime_error("the item table is broken");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCash"), 500);
    EXPECT_EQ(disk.entries, (PrefMap{{"TotalCash", 500}}));
    EXPECT_EQ(disk.commits, 0);
    EXPECT_EQ(capture.Count(LogLevel::Error, "an exception left a transaction"), 1u);
}

TEST_F(PlayerPrefsTest, NestedScopesCommitOnceAndSaveWaitsForTheEnd) {
    PlayerPrefs::UseStore(std::make_unique<FlakyStore>(disk));
    {
        PlayerPrefs::Transaction claim;
        PlayerPrefs::SetInt("TotalCash", 900);
        {
            // The inner scope joins the outer one, and its end commits nothing.
            PlayerPrefs::Transaction inner;
            PlayerPrefs::SetString("DailySpinCooldown", "2026-12-24T10:00:00.000Z");
            // Remembered rather than carried out: the one flush comes when the outer scope ends.
            PlayerPrefs::Save();
        }
        EXPECT_EQ(disk.commits, 0);
        EXPECT_EQ(disk.flushes, 0) << "a flush inside would split the transaction";
    }
    EXPECT_EQ(disk.commits, 1);
    EXPECT_EQ(disk.flushes, 1);
    EXPECT_EQ(disk.entries, (PrefMap{{"DailySpinCooldown", std::string("2026-12-24T10:00:00.000Z")}, {"TotalCash", 900}}));
}

TEST_F(PlayerPrefsTest, ATransactionOnTheMemoryStoreRollsBackItsMapToo) {
    auto memory = std::make_unique<MemoryPrefsStore>(PrefMap{{"TotalCash", 10}});
    MemoryPrefsStore* store = memory.get();
    ASSERT_TRUE(store->BeginBatch());
    store->Write("TotalCash", 20);
    // A DeleteAll inside the batch must be undone as well: the value goes from 10 to 20, vanishes,
    // and is 10 again after the rollback.
    store->DeleteAll();
    store->RollbackBatch();
    EXPECT_EQ(store->contents(), (PrefMap{{"TotalCash", 10}}));
    ASSERT_TRUE(store->BeginBatch());
    // The refused call leaves the open batch alone, so the write of 30 still commits.
    EXPECT_FALSE(store->BeginBatch()) << "batches do not nest";
    store->Write("TotalCash", 30);
    EXPECT_TRUE(store->CommitBatch());
    EXPECT_EQ(store->contents(), (PrefMap{{"TotalCash", 30}}));
}

}  // namespace
}  // namespace fc
