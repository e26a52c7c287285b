/*
 * Exercises the process-wide Application settings: data folder, URL opening, quit flag, frame
 * rate, memory size and identity. These live in static state, so tests change them directly and
 * the fixture's TearDown puts them back, except for the identifier; environment variables go
 * through ScopedEnv. LogCapture counts the messages that a refusal or fallback must log. The URL
 * tests swap the opener for a lambda, switch to headless mode or control PATH, so that no real
 * browser takes part.
 */
#include "engine/platform/Application.h"
#include "engine/platform/LogCapture.h"

#include "TempDir.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace fc {
namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied because setenv may invalidate the
    // pointer getenv returned, and an empty optional records that the variable was not set at all,
    // which differs from being empty. Scopes for the same variable must nest, so that the last
    // change is undone first.
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Not copied: the string must outlive this object, as the literals used here do.
    const char* name;
    std::optional<std::string> previous;
};

class ApplicationTest : public ::testing::Test {
protected:
    // Also keeps later tests from calling into dead locals: the URL opener and the quit listener
    // capture test variables by reference, and those are gone once the test body returns.
    void TearDown() override {
        Application::SetDataDir({});
        Application::SetUrlOpener(nullptr);
        Application::ClearOpenedUrls();
        Application::SetHeadless(false);
        Application::ResetQuit();
        Application::quitting().RemoveAllListeners();
        Application::ClearSystemMemorySizeOverride();
        Application::SetTargetFrameRate(-1);
    }
};

TEST_F(ApplicationTest, DataDirFromTheCommandLineIsCreatedOnFirstUse) {
    test::TempDir dir;
    const auto chosen = dir / "nested" / "data";
    // Choosing a folder does not touch the disk; the first persistentDataPath call creates it,
    // missing parents included.
    Application::SetDataDir(chosen);
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(Application::persistentDataPath(), chosen.string());
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
}

TEST_F(ApplicationTest, DefaultDataDirFollowsXdgThenHome) {
    test::TempDir dir;
    {
        ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
        EXPECT_EQ(Application::DefaultDataDir(), dir / "xdg" / "frontline-convoy");
        // The path is resolved once and then kept, so it is cleared here to be resolved again
        // under the changed environment.
        Application::SetDataDir({});
        EXPECT_EQ(Application::persistentDataPath(), (dir / "xdg" / "frontline-convoy").string());
    }
    ScopedEnv home("HOME", dir.path().c_str());
    // Unset, empty and relative values all count as no setting. The cast is needed because a bare
    // nullptr has a type of its own, and the braced list must have a single element type.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        ScopedEnv unset("XDG_DATA_HOME", xdg);
        EXPECT_EQ(Application::DefaultDataDir(), dir / ".local" / "share" / "frontline-convoy") << (xdg ? xdg : "unset");
    }
}

TEST_F(ApplicationTest, UnusableDataDirFallsBackToTheDefaultWithOneError) {
    test::ExpectErrorLog("cannot use data folder");
    test::TempDir dir;
    test::WriteFile(dir / "file", "not a folder");
    ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").c_str());
    LogCapture capture;
    // A regular file stands where a parent folder is needed, so creating the folder fails whatever
    // rights the user has, even for root.
    Application::SetDataDir(dir / "file" / "data");
    EXPECT_EQ(Application::persistentDataPath(), (dir / "xdg" / "frontline-convoy").string());
    EXPECT_EQ(capture.Count(LogLevel::Error, "cannot use data folder"), 1u);
    Application::persistentDataPath();
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);  // resolved once, not per call
}

TEST_F(ApplicationTest, OnlyPlainWebAddressesAreOpened) {
    test::ExpectErrorLog("OpenURL refused");
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The scheme matches in any letter case, and shell characters are accepted because the URL
    // reaches the opener unchanged.
    const char* accepted[] = {"https://play.example.com/store/apps/details?id=com.frontline.convoy",
                              "http://example.com", "HTTPS://EXAMPLE.COM/a?b=c&d=%20e", "https://x/$(id);`id`|&"};
    // Covers other schemes, a missing host or slash, blanks, control characters, DEL and non-ASCII
    // letters. The DEL literal is split because \x takes every hex digit that follows, so the "a"
    // of "ample" would become part of the escape.
    const char* refused[] = {"", "ftp://example.com", "file:///etc/passwd", "javascript:alert(1)",
                             "market://details?id=x", "https://", "http:///path", "http:/example.com",
                             " https://example.com", "https://example.com/a b", "https://example.com/\n",
                             "https://example.com/\t", "https://ex\x7f" "ample.com", "https://exämple.com",
                             "example.com", "-https://example.com"};
    for (const char* url : accepted) EXPECT_TRUE(Application::OpenURL(url)) << url;
    EXPECT_EQ(opened, std::vector<std::string>(std::begin(accepted), std::end(accepted)));
    for (const char* url : refused) {
        // A fresh capture for each URL makes the count of 1 apply to that URL alone.
        LogCapture capture;
        EXPECT_FALSE(Application::OpenURL(url)) << url;
        EXPECT_EQ(capture.Count(LogLevel::Error, "OpenURL refused"), 1u) << url;
    }
    EXPECT_EQ(opened.size(), std::size(accepted));
    // Made of permitted characters but 3012 of them, so it is the length that gets it refused. The
    // record still holds only the accepted URLs.
    EXPECT_FALSE(Application::OpenURL("https://" + std::string(3000, 'a') + ".com"));
    EXPECT_EQ(Application::openedUrls().size(), std::size(accepted));
}

TEST_F(ApplicationTest, HeadlessRunsRecordWithoutStartingABrowser) {
    test::TempDir dir;
    test::WriteFile(dir / "xdg-open", "#!/bin/sh\ntouch \"$0.ran\"\n");
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    ScopedEnv path("PATH", dir.path().c_str());
    Application::SetHeadless(true);
    LogCapture quiet;
    EXPECT_TRUE(Application::OpenURL("https://example.com/page"));
    // ASSERT rather than EXPECT, because the next check indexes the list and must not run when it
    // is empty.
    ASSERT_EQ(Application::openedUrls().size(), 1u);
    EXPECT_EQ(Application::openedUrls()[0], "https://example.com/page");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(dir / "xdg-open.ran"));
}

TEST_F(ApplicationTest, SystemOpenerPassesTheUrlAsOneArgumentWithoutAShell) {
    test::TempDir dir;
    // A stand-in xdg-open that writes how many arguments it got and the first one.
    test::WriteFile(dir / "xdg-open", "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > \"$0.args.tmp\"\n"
                                      "mv \"$0.args.tmp\" \"$0.args\"\n");
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    // The test folder comes first so that its xdg-open wins over an installed one; the system
    // folders stay because the script calls mv.
    ScopedEnv path("PATH", (dir.path().string() + ":/usr/bin:/bin").c_str());
    const std::string marker = (dir / "pwned").string();
    // ${IFS} takes the place of spaces, which OpenURL refuses. If a shell expanded the URL, a
    // touch command would create the marker.
    const std::string url = "https://example.com/?a=$(touch${IFS}" + marker + ")&b=`touch${IFS}" + marker +
                            "`;touch${IFS}" + marker + "|x'\"";
    ASSERT_TRUE(Application::OpenURL(url));

    const auto args = dir / "xdg-open.args";
    // OpenURL may return before the child has written, so this waits up to 5 s (500 × 10 ms). The
    // script renames a finished temporary file, so args never appears half-written.
    for (int i = 0; i < 500 && !std::filesystem::exists(args); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(args));
    EXPECT_EQ(test::ReadFile(args), "1\n" + url);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(ApplicationTest, MissingSystemOpenerIsLoggedNotFatal) {
    test::ExpectErrorLog("cannot start xdg-open");
    test::TempDir dir;
    ScopedEnv path("PATH", dir.path().c_str());
    LogCapture capture;
    // PATH holds only an empty folder, so the launch fails, and the failure has to reach the
    // caller as false as well as the log.
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_EQ(capture.Count(LogLevel::Error, "cannot start xdg-open"), 1u);
}

TEST_F(ApplicationTest, QuitSetsTheFlagAndRaisesTheEventOnce) {
    int raised = 0;
    Application::quitting().AddListener([&] { ++raised; });
    EXPECT_FALSE(Application::isQuitting());
    LogCapture quiet;
    Application::Quit();
    // The flag is already set, so this call must not raise the event again.
    Application::Quit();
    EXPECT_TRUE(Application::isQuitting());
    EXPECT_EQ(raised, 1);
    Application::ResetQuit();
    EXPECT_FALSE(Application::isQuitting());
}

TEST_F(ApplicationTest, TargetFrameRateDefaultsToUnlimited) {
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    // Zero reads back as -1, which leaves callers a single value for unlimited.
    Application::SetTargetFrameRate(0);
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

TEST_F(ApplicationTest, MemInfoParsingAcceptsOnlyAWellFormedTotal) {
    struct Case {
        const char* text;
        std::optional<int> mb;
    };
    // Kilobytes are divided by 1024 and rounded down: 16318412 / 1024 = 15935.9 gives 15935. 512
    // kB would round to 0 and is refused like a zero total; a missing or different unit, a
    // negative number and an overflowing one also give nullopt.
    const Case cases[] = {
        {"MemTotal:       16318412 kB\nMemFree:         1000 kB\n", 15935},
        {"MemFree: 1 kB\nMemTotal: 4194304 kB\n", 4096},
        {"MemTotal:\t2097152 kB", 2048},
        {"MemTotal: 3145728 kB\r\n", 3072},
        {"MemFree: 1 kB\n", std::nullopt},
        {"MemTotal: lots kB\n", std::nullopt},
        {"MemTotal: 0 kB\n", std::nullopt},
        {"MemTotal: 512 kB\n", std::nullopt},
        {"MemTotal: 4194304\n", std::nullopt},
        {"MemTotal: 4194304 MB\n", std::nullopt},
        {"MemTotal: -5 kB\n", std::nullopt},
        {"MemTotal: 99999999999999999999999 kB\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Application::ParseMemInfoTotalMb(c.text), c.mb) << c.text;
}

TEST_F(ApplicationTest, MemorySizeIsTheSystemsUnlessOverridden) {
    test::ExpectErrorLog("memory size override");
    const int real = Application::systemMemorySize();
    EXPECT_GT(real, 64);
    Application::SetSystemMemorySizeOverride(2048);
    EXPECT_EQ(Application::systemMemorySize(), 2048);
    LogCapture capture;
    // Zero and negative overrides log an error and leave the earlier 2048 in force; clearing is
    // what brings back the real size.
    Application::SetSystemMemorySizeOverride(0);
    Application::SetSystemMemorySizeOverride(-3);
    EXPECT_EQ(capture.Count(LogLevel::Error, "ignored"), 2u);
    EXPECT_EQ(Application::systemMemorySize(), 2048);
    Application::ClearSystemMemorySizeOverride();
    EXPECT_EQ(Application::systemMemorySize(), real);
}

TEST_F(ApplicationTest, IdentityHasDefaultsAndRefusesAnEmptyIdentifier) {
    EXPECT_EQ(Application::identifier(), "com.frontline.convoy");
    EXPECT_EQ(Application::platform(), "Linux");
    EXPECT_FALSE(Application::version().empty());
    LogCapture capture;
    Application::SetIdentifier("");
    EXPECT_EQ(Application::identifier(), "com.frontline.convoy");
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    Application::SetIdentifier("com.example.other");
    EXPECT_EQ(Application::identifier(), "com.example.other");
    // TearDown does not reset the identifier, so the default is put back here for tests that run
    // later.
    Application::SetIdentifier("com.frontline.convoy");
}

}  // namespace
}  // namespace fc
