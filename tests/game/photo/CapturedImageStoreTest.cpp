/*
 * Tests a folder of captured pictures against the real file system, each test in a temporary
 * directory of its own. Save picks a free name from the given time, writes under a ".part" name
 * and leaves the finished ".png"; List, Count and DeleteAll deal with the finished pictures, and
 * RemoveTemporaries clears leftover ".part" files. The tests compare what the store reports with
 * what is really on disk, above all after a save that failed.
 */
#include "game/photo/CapturedImageStore.h"

#include "engine/platform/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fc::test {
namespace {

namespace fs = std::filesystem;

class CapturedImageStoreTest : public ::testing::Test {
protected:
    // The process id and the test name make the directory unique, so test runs side by side do not
    // disturb each other. Only root is created here; the store's folder stays missing until a save
    // or Touch makes it.
    CapturedImageStoreTest()
        : root(fs::temp_directory_path() / ("fc_photo_store_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          store(root / CapturedImageStore::folderName) {
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~CapturedImageStoreTest() override {
        std::error_code ec;
        // A test may have taken away the write permission, and without it the files inside could
        // not be removed. The error_code forms keep a failed clean-up from throwing out of the
        // destructor.
        fs::permissions(store.folder(), fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    // The parts must form a valid date and time, since the result is dereferenced unchecked.
    static DateTime At(int h, int m, int s) { return *DateTime::FromParts(2025, 3, 14, h, m, s); }
    // Puts a file in place without going through Save, so tests can use names and leftovers that
    // Save would not produce.
    void Touch(const std::string& name, const std::string& bytes = "x") const {
        fs::create_directories(store.folder());
        std::ofstream(store.folder() / name, std::ios::binary) << bytes;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const fs::path& p : store.List()) names.push_back(p.filename().string());
        return names;
    }
    // Looks at the disk directly, so it also shows files that List passes over. The sort is needed
    // because directory iteration has no fixed order, and the folder must exist or the iterator
    // throws.
    std::vector<std::string> FolderContents() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(store.folder())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    LogCapture logs;
    // Must stay declared before store, which is built from it: members are initialised in order of
    // declaration.
    fs::path root;
    CapturedImageStore store;
};

const std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', 1, 2, 3};

// Two saves in one second (or a clock set back onto an earlier picture's
// second) get their own names; nothing is overwritten.
TEST_F(CapturedImageStoreTest, ATakenNameGetsTheNextNumber) {
    EXPECT_EQ(store.FreeName(At(9, 30, 15)), "Capture_20250314_093015.png");
    // The same second is saved three times. The plain name is taken first and the numbering then
    // starts at 2, so there is no "_1".
    for (const char* expected : {"Capture_20250314_093015.png", "Capture_20250314_093015_2.png",
                                 "Capture_20250314_093015_3.png"}) {
        const CapturedImageStore::SaveResult saved = store.Save(bytes, At(9, 30, 15));
        ASSERT_TRUE(saved.ok()) << saved.error;
        EXPECT_EQ(saved.path.filename().string(), expected);
    }
    EXPECT_EQ(store.Count(), 3);
    // Written through a temporary name: nothing else is left in the folder.
    EXPECT_EQ(FolderContents(), Names());
    std::ifstream in(store.folder() / "Capture_20250314_093015_2.png", std::ios::binary);
    const std::vector<std::uint8_t> read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(read, bytes);
}

// Time order by name, the numbered twins after their first (and _10 after
// _9); only "*.png" files count.
TEST_F(CapturedImageStoreTest, ListsPicturesInTimeOrder) {
    // Created out of order on purpose. Sorted as plain text, "_10" would come before "_2", so the
    // number has to be compared as a number.
    for (const char* name : {"Capture_20250314_093015_10.png", "Capture_20250315_080000.png", "notes.txt",
                             "Capture_20250314_093015_2.png", "Capture_20250314_093015.png",
                             "Capture_20250314_093015_9.png", "Capture_20240101_000000.png", "Other.png",
                             "Capture_20250314_093015.png.part"})
        Touch(name);
    // A folder with a picture's name must not be listed. Of the nine files above, notes.txt and
    // the ".part" file drop out too, which leaves seven.
    fs::create_directories(store.folder() / "folder.png");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Capture_20240101_000000.png", "Capture_20250314_093015.png",
                                                 "Capture_20250314_093015_2.png", "Capture_20250314_093015_9.png",
                                                 "Capture_20250314_093015_10.png", "Capture_20250315_080000.png",
                                                 "Other.png"}));
    EXPECT_EQ(store.Count(), 7);
}

TEST_F(CapturedImageStoreTest, AMissingFolderListsNothingAndIsMadeOnTheFirstSave) {
    EXPECT_TRUE(store.List().empty());
    // Listing has no side effect: it does not create the folder it looks for.
    EXPECT_FALSE(fs::exists(store.folder()));
    EXPECT_TRUE(store.Save(bytes, At(1, 2, 3)).ok());
    EXPECT_EQ(store.Count(), 1);
}

// A save that cannot be made says why and leaves no file behind.
TEST_F(CapturedImageStoreTest, AFailedSaveLeavesNothing) {
    struct Case {
        const char* what;
        // Sets up the obstacle in the store's folder. Null stands for no obstacle, and the loop
        // then passes an empty span instead of the bytes.
        void (*prepare)(const fs::path& folder);
    };
    const Case cases[] = {
        {"a file where the folder should be", [](const fs::path& folder) { std::ofstream(folder) << "not a folder"; }},
        {"the temporary name blocked by a folder",
         [](const fs::path& folder) { fs::create_directories(folder / "Capture_20250314_093015.png.part"); }},
        {"nothing to write", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Clears the obstacle of the previous round, whether it was a file or a folder.
        fs::remove_all(store.folder(), ec);
        if (c.prepare) c.prepare(store.folder());
        const CapturedImageStore::SaveResult saved =
            store.Save(c.prepare ? std::span<const std::uint8_t>(bytes) : std::span<const std::uint8_t>(), At(9, 30, 15));
        EXPECT_FALSE(saved.ok());
        EXPECT_FALSE(saved.error.empty());
        EXPECT_TRUE(saved.path.empty());
        EXPECT_EQ(store.Count(), 0);
    }
}

// A folder the game may not write into (not testable as root, who may write anywhere).
TEST_F(CapturedImageStoreTest, AReadOnlyFolderRefusesTheSave) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    fs::create_directories(store.folder());
    // Reading and entering stay allowed, so Count can still look inside; just the writing is
    // refused.
    fs::permissions(store.folder(), fs::perms::owner_read | fs::perms::owner_exec);
    const CapturedImageStore::SaveResult saved = store.Save(bytes, At(9, 30, 15));
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(store.Count(), 0);
}

TEST_F(CapturedImageStoreTest, DeletesOneAllAndLeftoverTemporaries) {
    for (const char* name : {"Capture_20250314_093015.png", "Capture_20250314_093016.png", "keep.txt",
                             "Capture_20250314_093017.png.part"})
        Touch(name);
    EXPECT_TRUE(store.Delete(store.folder() / "Capture_20250314_093015.png"));
    EXPECT_FALSE(store.Delete(store.folder() / "Capture_20250314_093015.png"));  // already gone
    EXPECT_EQ(store.Count(), 1);
    // DeleteAll returns how many pictures it removed: one of the two went above, and keep.txt is
    // not a picture.
    EXPECT_EQ(store.DeleteAll(), 1);
    store.RemoveTemporaries();
    EXPECT_EQ(FolderContents(), std::vector<std::string>{"keep.txt"});
}

TEST_F(CapturedImageStoreTest, ReadsAFileWholeAndRefusesWhatIsNotThere) {
    Touch("a.png", "hello");
    const auto read = CapturedImageStore::Read(store.folder() / "a.png");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(std::string(read->begin(), read->end()), "hello");
    EXPECT_FALSE(CapturedImageStore::Read(store.folder() / "missing.png").has_value());
    // The folder does exist, so a check for existence alone would not be enough to refuse it.
    EXPECT_FALSE(CapturedImageStore::Read(store.folder()).has_value());
}

}  // namespace
}  // namespace fc::test
