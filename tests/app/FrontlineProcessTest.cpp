/*
 * Starts the real game as a child process and judges it from outside, by exit code, output and the
 * files it leaves behind. In these tests 0 is a clean end, 1 a failed script and 2 a start that
 * was refused. Tests that need a running game wait for a line of its output before they signal it,
 * while the others use RunFrontline, which returns once the process has ended. The fixture gives
 * each test its own home and data folder, so runs neither meet each other's saves nor reach the
 * player's.
 */
#include "FrontlineProcess.h"

#include "engine/platform/LogCapture.h"
#include "engine/platform/SqlitePrefsStore.h"
#include "engine/render/Window.h"
#include "tests/engine/platform/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <sys/stat.h>

namespace fc::test {
namespace {

using namespace std::chrono_literals;

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Looks at the store from outside (as the next launch would) until `key` is
// there, for at most 30 s.
bool SavedSoon(const std::filesystem::path& store, const std::string& key) {
    // The steady clock keeps the limit at 30 s even if the system time is changed meanwhile.
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < end) {
        LogCapture quiet;
        // The store is opened only once the file exists, so that this check does not come before
        // the game has made it. The store object is a temporary that is gone before the sleep, so
        // the file is not held open between tries.
        if (std::filesystem::exists(store) && SqlitePrefsStore(store).LoadAll().contains(key)) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    // The stream is a temporary, closed at the end of the statement, so the whole text is in the
    // file before a child process can read it.
    std::ofstream(file, std::ios::binary) << text;
}

// Processes are locals of the test bodies, so they are ended and waited for before the folders
// below are destroyed.
class FrontlineProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the executable the child would leave with 127 and each test would fail in its
        // own confusing way. Only the plain executable is checked here, not the one with the test
        // scenes.
        ASSERT_TRUE(std::filesystem::exists(FrontlinePath())) << FrontlinePath();
        options.home = home.path();
    }
    // The folder a run without --data-dir would use: it must stay untouched.
    bool DefaultFolderUsed() const { return std::filesystem::exists(home / "xdg" / "frontline-convoy"); }

    // Kept apart from the data folder, so that anything appearing under home shows that a run
    // ignored its --data-dir.
    TempDir home;
    TempDir data;
    ProcessOptions options;
};

TEST_F(FrontlineProcessTest, ADataFolderThatCannotHoldSavesIsAnErrorAndNeverFallsBack) {
    WriteText(data / "plain-file", "not a folder");
    // Each added part has 200 characters, within the usual 255 for one name, so it is the whole
    // path of over 600 that is too long. This reaches a different refusal from the two cases built
    // on a plain file.
    std::string tooLong = data.path().string();
    for (int i = 0; i < 3; ++i) tooLong += "/" + std::string(200, char('a' + i));  // beyond the store's path limit
    struct Case {
        std::string dir;
        const char* says;
    };
    const Case cases[] = {
        {(data / "plain-file").string(), "cannot use --data-dir"},
        {(data / "plain-file" / "saves").string(), "cannot use --data-dir"},
        {tooLong, "cannot keep saves in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        // The time limit matters only if the folder is wrongly accepted: the run then ends and
        // fails the check on its code instead of blocking the test.
        const Finished run = RunFrontline({"--headless", "--data-dir", c.dir, "--max-seconds", "1"}, options);
        EXPECT_EQ(run.code, 2) << run.output;
        // Exactly once: the reason must be there and must not be repeated by a second layer.
        EXPECT_EQ(Occurrences(run.output, c.says), 1u) << run.output;
        EXPECT_FALSE(DefaultFolderUsed());
    }
}

TEST_F(FrontlineProcessTest, AnUnknownSceneIsAnError) {
    const Finished run = RunFrontline({"--headless", "--data-dir", data.path().string(), "--scene", "Nowhere"}, options);
    EXPECT_EQ(run.code, 2) << run.output;
    EXPECT_NE(run.output.find("there is no scene named 'Nowhere'"), std::string::npos) << run.output;
}

TEST_F(FrontlineProcessTest, ASecondGameOnTheSameDataFolderSaysSoAndLeaves) {
    FrontlineProcess first({"--headless", "--data-dir", data.path().string()}, options);
    // The first game must be up before the second starts, or the second could take the folder and
    // the roles would be swapped.
    ASSERT_TRUE(first.WaitForOutput("Scene 'Splash' loaded")) << first.Output();
    const Finished second = RunFrontline({"--headless", "--data-dir", data.path().string(), "--max-seconds", "1"}, options);
    EXPECT_EQ(second.code, 2) << second.output;
    EXPECT_NE(second.output.find("is not free (another game process is using it)"), std::string::npos) << second.output;
    // Waiting after the signal makes sure that the process is gone, and its hold on the folder
    // with it, before the last run tries the same folder.
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0) << first.Output();
    // Free again once the first has gone.
    EXPECT_EQ(RunFrontline({"--headless", "--data-dir", data.path().string(), "--max-seconds", "0.5"}, options).code, 0);
}

TEST_F(FrontlineProcessTest, EightFirstStartsAtOnceEitherRunWithAWritableStoreOrLeave) {
    // Held by pointer because a FrontlineProcess can be neither copied nor moved.
    std::vector<std::unique_ptr<FrontlineProcess>> runs;
    for (int i = 0; i < 8; ++i)
        runs.push_back(std::make_unique<FrontlineProcess>(
            std::vector<std::string>{"--headless", "--data-dir", data.path().string(), "--max-seconds", "0.5"}, options));
    int ran = 0;
    // All eight are running by now. Waiting for them in turn blocks none of the others, as each
    // has a thread of its own that keeps emptying its pipe.
    for (auto& run : runs) {
        const int code = run->Wait();
        const std::string output = run->Output();
        // How many get to run is not fixed: a slow starter may find the folder free again after
        // another's 0.5 s. Being turned away with 2 is fine, but an error line or a store opened
        // for reading only is not.
        EXPECT_TRUE(code == 0 || code == 2) << output;
        if (code == 0) ++ran;
        EXPECT_EQ(output.find("[Error]"), std::string::npos) << output;
        EXPECT_EQ(output.find("reading it only"), std::string::npos) << output;
    }
    EXPECT_GE(ran, 1);
}

struct StopCase {
    int signal;
    const char* name;
};

TEST_F(FrontlineProcessTest, SigintAndSigtermEndAHeadlessRunCleanly) {
    for (const StopCase c : {StopCase{SIGINT, "SIGINT"}, StopCase{SIGTERM, "SIGTERM"}}) {
        SCOPED_TRACE(c.name);
        // A new folder for each signal, otherwise the balance saved in the first round would
        // satisfy the wait in the second.
        TempDir folder;
        FrontlineProcess run({"--headless", "--data-dir", folder.path().string(), "--stats"}, options);
        // Signalled once the main menu has seeded the new player's balance.
        ASSERT_TRUE(run.WaitForOutput("Scene 'MainMenu' loaded")) << run.Output();
        // The line about the loaded scene does not prove that the balance is on disk, so the file
        // itself is polled. A signal sent too early could leave nothing to compare at the end.
        ASSERT_TRUE(SavedSoon(folder / "prefs.sqlite", "TotalCash")) << run.Output();
        run.Signal(c.signal);
        EXPECT_EQ(run.Wait(), 0) << run.Output();
        // Taken after Wait, which also joins the reading thread, so the last lines printed on the
        // way out are included.
        const std::string output = run.Output();
        EXPECT_NE(output.find(std::string("frontline: stopped by ") + c.name), std::string::npos) << output;
        EXPECT_NE(output.find("frames: "), std::string::npos) << "stats printed";
        // Closed: the journal was folded into the file and removed.
        EXPECT_FALSE(std::filesystem::exists(folder / "prefs.sqlite-wal"));
        LogCapture quiet;
        const PrefMap saved = SqlitePrefsStore(folder / "prefs.sqlite").LoadAll();
        ASSERT_TRUE(saved.contains("TotalCash"));
        EXPECT_EQ(saved.at("TotalCash"), PrefValue(500));
    }
}

TEST_F(FrontlineProcessTest, AScriptedRunStoppedByASignalFails) {
    WriteText(data / "long.txt", "wait 86400\nexpect-scene MainMenu\n");
    FrontlineProcess run({"--headless", "--data-dir", (data / "save").string(), "--script", (data / "long.txt").string()},
                         options);
    ASSERT_TRUE(run.WaitForOutput("Scene 'Splash' loaded")) << run.Output();
    run.Signal(SIGTERM);
    // The same signal gives 0 without a script. Here it must be 1, so that a script cut short is
    // not taken for one that passed.
    EXPECT_EQ(run.Wait(), 1) << run.Output();
    EXPECT_NE(run.Output().find("script stopped before its end (SIGTERM), at line 1"), std::string::npos) << run.Output();
    EXPECT_NE(run.Output().find("0 passed, 1 failed"), std::string::npos) << run.Output();
}

TEST_F(FrontlineProcessTest, SigtermEndsAWindowRunCleanlyToo) {
    if (!Window::DisplayAvailable()) GTEST_SKIP() << "no display";
    // There is no time limit, so only the signal ends this run.
    FrontlineProcess run({"--data-dir", data.path().string(), "--scene", "MainMenu", "--stats"}, options);
    ASSERT_TRUE(run.WaitForOutput("Scene 'MainMenu' loaded")) << run.Output();
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0) << run.Output();
    EXPECT_NE(run.Output().find("frontline: stopped by SIGTERM"), std::string::npos) << run.Output();
    EXPECT_NE(run.Output().find("frames: "), std::string::npos) << run.Output();
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.sqlite-wal"));
    // Without a sound card the game's own warning is the only word about sound.
    EXPECT_EQ(run.Output().find("ALSA lib"), std::string::npos) << run.Output();
}

TEST_F(FrontlineProcessTest, AHeadlessRunWithoutAnEndSaysOnceHowItEnds) {
    FrontlineProcess run({"--headless", "--data-dir", data.path().string()}, options);
    ASSERT_TRUE(run.WaitForOutput("Scene 'Splash' loaded")) << run.Output();
    run.Signal(SIGINT);
    // The exit code is left to the signal test. The call is needed because the output is complete
    // only once the process has ended.
    run.Wait();
    EXPECT_EQ(Occurrences(run.Output(), "headless with neither --script nor --max-seconds"), 1u) << run.Output();
    const Finished bounded = RunFrontline({"--headless", "--data-dir", data.path().string(), "--max-seconds", "0.2"}, options);
    EXPECT_EQ(bounded.output.find("headless with neither"), std::string::npos) << bounded.output;
}

TEST_F(FrontlineProcessTest, AScriptMustBeARegularFileOfBoundedSize) {
    ASSERT_EQ(::mkfifo((data / "fifo").c_str(), 0600), 0);
    // 1048577 bytes, one more than the limit named in the message, so this checks the exact edge.
    WriteText(data / "huge.txt", std::string((1 << 20) + 1, '#'));
    struct Case {
        std::string script;
        const char* says;
    };
    const Case cases[] = {
        {data.path().string(), "it is a folder"},
        {(data / "fifo").string(), "not a regular file"},  // no writer: a blocking read hung here
        {"/dev/zero", "not a regular file"},              // endless: it ran out of memory
        {(data / "huge.txt").string(), "larger than 1048576 bytes"},
        {(data / "absent.txt").string(), "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // None of these runs has a time limit: each has to be refused before the game starts, or
        // the test would hang on it.
        const Finished run =
            RunFrontline({"--headless", "--data-dir", (data / "save").string(), "--script", c.script}, options);
        EXPECT_EQ(run.code, 2) << run.output;
        // Both the common opening and the reason for this file are required, so a refusal for the
        // wrong reason fails.
        EXPECT_NE(run.output.find("cannot read script"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

TEST_F(FrontlineProcessTest, AScriptWithAByteOrderMarkRuns) {
    // DriverTest exists only in the build with the test scenes.
    options.testScenes = true;
    // The literal is split after the mark because a hex escape takes in as many hex digits as
    // follow: joined up, the f of "frames" would become part of \xBF.
    WriteText(data / "bom.txt", "\xEF\xBB\xBF" "frames 1\nexpect-scene DriverTest\n");
    const Finished run = RunFrontline({"--headless", "--data-dir", (data / "save").string(), "--scene", "DriverTest",
                                       "--script", (data / "bom.txt").string()},
                                      options);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("1 passed, 0 failed"), std::string::npos) << run.output;
}

TEST_F(FrontlineProcessTest, AWriteTheStoreRefusesFailsAScriptedRunUnlessExpected) {
    // Files may not grow past 256 KiB: a 300 KB value cannot be saved.
    options.fileSizeLimit = 256 * 1024;
    options.testScenes = true;
    // 300000 characters against a limit of 262144 bytes. The value cannot fit whatever else the
    // file holds, while an empty store still can.
    const std::string set = "set-pref Note string \"" + std::string(300 * 1000, 'n') + "\"\nframes 1\n";
    WriteText(data / "refused.txt", set);
    // The same script with the error announced first. The expected error is then the one check
    // that passes, which gives "1 passed" below.
    WriteText(data / "expected.txt", "expect-error \"cannot save\"\n" + set);
    // The two runs use folders a and b, so that the second does not start from what the failed
    // save left in the first.
    Finished run = RunFrontline({"--headless", "--data-dir", (data / "a").string(), "--scene", "DriverTest", "--script",
                                 (data / "refused.txt").string()},
                                options);
    // Failure messages show only the start of the output, which could otherwise carry the 300 kB
    // value.
    EXPECT_EQ(run.code, 1) << run.output.substr(0, 2000);
    EXPECT_NE(run.output.find("error line not expected: PlayerPrefs: cannot save \"Note\""), std::string::npos)
        << run.output.substr(0, 2000);
    run = RunFrontline({"--headless", "--data-dir", (data / "b").string(), "--scene", "DriverTest", "--script",
                        (data / "expected.txt").string()},
                       options);
    EXPECT_EQ(run.code, 0) << run.output.substr(0, 2000);
    EXPECT_NE(run.output.find("1 passed, 0 failed"), std::string::npos) << run.output.substr(0, 2000);
}

TEST_F(FrontlineProcessTest, AStoredValueCannotForgeALogLineOrFloodTheLog) {
    // A damaged cooldown of 900 kB with a terminal escape and a forged level in it.
    const std::string damaged = "\x1b[2J [Error] forged " + std::string(900 * 1000, 'x');
    // The value is set by the script itself, and the two seconds after it give the running main
    // menu time to meet it. The scene must still be there at the end.
    WriteText(data / "damaged.txt", "set-pref PP int 2\nset-pref DailySpinCooldown string \"" + damaged +
                                        "\"\nwait 2\nexpect-scene MainMenu\n");
    const Finished run = RunFrontline({"--headless", "--data-dir", (data / "save").string(), "--scene", "MainMenu",
                                       "--script", (data / "damaged.txt").string()},
                                      options);
    EXPECT_EQ(run.code, 0) << run.output.substr(0, 3000);
    const std::string log = ReadFile(data / "save" / "frontline.log");
    // 64 KiB is far below the 900 kB value, so writing it out whole even once would fail this. The
    // same bound is put on the console output below.
    EXPECT_LT(log.size(), 64u * 1024) << "the log grew by the stored value";
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    // The escape byte must appear as the four printable characters \x1b, inside the quotes, and
    // the forged level stays behind it in the same quoted value.
    EXPECT_NE(log.find("holds \"\\x1b[2J [Error] forged xxx"), std::string::npos) << log.substr(0, 3000);
    EXPECT_LT(run.output.size(), 64u * 1024);
}

}  // namespace
}  // namespace fc::test
