/*
 * Checks that ReadBoundedFile returns a file's content or, on failure, no value and a reason, for
 * plain files, special files and files that misreport their size.
 */
#include "engine/platform/BoundedFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fc {
namespace {

TEST(BoundedFileTest, ReadsARegularFileUpToTheLimit) {
    test::TempDir dir;
    test::WriteFile(dir / "exact", std::string(64, 'x'));
    test::WriteFile(dir / "over", std::string(65, 'x'));
    test::WriteFile(dir / "empty", "");
    std::string why;
    // The limit is inclusive: 64 bytes pass and 65 fail.
    EXPECT_EQ(ReadBoundedFile(dir / "exact", 64, why), std::string(64, 'x'));
    // An empty file is a success holding an empty string, which differs from the empty optional of
    // a failure.
    EXPECT_EQ(ReadBoundedFile(dir / "empty", 64, why), std::string());
    EXPECT_FALSE(ReadBoundedFile(dir / "over", 64, why));
    EXPECT_NE(why.find("larger than 64 bytes"), std::string::npos) << why;
}

TEST(BoundedFileTest, RefusesWhatIsNotARegularFileWithoutBlocking) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path file;
        const char* reason;
    };
    // The reason expected for the absent file is the system's own wording for ENOENT.
    const Case cases[] = {
        {dir.path(), "is a folder"},
        {dir / "pipe", "not a regular file"},  // no writer: a blocking open would hang
        {"/dev/zero", "not a regular file"},   // endless
        {dir / "absent", "No such file"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ReadBoundedFile(c.file, 1 << 20, why)) << c.file;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.file << ": " << why;
    }
}

TEST(BoundedFileTest, TheLimitCountsTheBytesReadNotTheSizeTheFileReports) {
    // Files under /proc report a size of 0 and hold more.
    std::error_code ec;
    ASSERT_EQ(std::filesystem::file_size("/proc/self/status", ec), 0u);
    std::string why;
    // Comparing the reported 0 with the limit would let this file through, so the limit has to be
    // applied while reading.
    EXPECT_FALSE(ReadBoundedFile("/proc/self/status", 16, why));
    EXPECT_NE(why.find("larger than 16 bytes"), std::string::npos) << why;
    const auto whole = ReadBoundedFile("/proc/self/status", 1 << 20, why);
    ASSERT_TRUE(whole) << why;
    EXPECT_NE(whole->find("Name:"), std::string::npos);
}

}  // namespace
}  // namespace fc
