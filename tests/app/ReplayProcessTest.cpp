#include "FrontlineProcess.h"

#include "engine/platform/LogCapture.h"
#include "engine/platform/SqlitePrefsStore.h"
#include "engine/render/Window.h"
#include "tests/engine/platform/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace fc::test {
namespace {

std::filesystem::path SourceDir() { return FC_TEST_SOURCE_DIR; }

std::string HashIn(const std::string& output, const std::string& prefix) {
    std::smatch m;
    const std::regex line(prefix + R"(: (\d+) .*final state hash ([0-9a-f]{16}))");
    if (!std::regex_search(output, m, line)) return "none";
    return m[1].str() + " frames, " + m[2].str();
}

PrefMap Saved(const std::filesystem::path& folder) {
    LogCapture quiet;
    return SqlitePrefsStore(folder / SqlitePrefsStore::fileName).LoadAll();
}

class ReplayProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(FrontlinePath())) << FrontlinePath();
        options.home = home.path();
    }
    // Records the battle level's script headless, with an unseeded run;
    // `seconds` cuts it short (the script then fails for stopping early).
    void RecordBattle(const char* seconds = nullptr) { Record("MainMenu", "battle_level1_complete.txt", seconds); }
    void Record(const char* scene, const char* script, const char* seconds = nullptr) {
        std::vector<std::string> args{"--headless", "--data-dir", (dir / "recorded").string(), "--scene", scene,
                                      "--script", (SourceDir() / "tests/scripts" / script).string(),  // an absolute `script` stays
                                      "--record", recording.string()};
        if (seconds) args.insert(args.end(), {"--max-seconds", seconds});
        const Finished run = RunFrontline(args, options);
        ASSERT_EQ(run.code, seconds ? 1 : 0) << run.output;
        recordedHash = HashIn(run.output, "record");
        ASSERT_NE(recordedHash, "none") << run.output;
    }
    void ExpectReplayMatches(const Finished& replay, const std::filesystem::path& folder, bool won = true) {
        ASSERT_EQ(replay.code, 0) << replay.output;
        EXPECT_EQ(HashIn(replay.output, "replay"), recordedHash) << replay.output;
        const PrefMap played = Saved(folder);
        EXPECT_EQ(played, Saved(dir / "recorded"));
        if (!won) return;
        // The level was won in the replay too: not two empty runs agreeing.
        ASSERT_TRUE(played.contains("WorldWarLevels1"));
        EXPECT_EQ(std::get<std::int32_t>(played.at("WorldWarLevels1")), 1);
    }

    TempDir home;
    TempDir dir;
    ProcessOptions options;
    std::filesystem::path recording = dir.path() / "battle.fcr";
    std::string recordedHash;
};

TEST_F(ReplayProcessTest, ABattleLevelReplaysHeadlessToTheSameStateAndSaves) {
    RecordBattle();
    const Finished replay =
        RunFrontline({"--headless", "--data-dir", (dir / "played").string(), "--replay", recording.string()}, options);
    ExpectReplayMatches(replay, dir / "played");
}

TEST_F(ReplayProcessTest, TheStartOfABattleLevelReplaysInTheWindowToTheSameStateAndSaves) {
    if (!Window::DisplayAvailable()) GTEST_SKIP() << "no display";
    // Into the battle and its first shots: the window draws every frame, so
    // the whole level would take a minute here.
    RecordBattle("13.5");
    const Finished replay = RunFrontline({"--data-dir", (dir / "window").string(), "--replay", recording.string()}, options);
    ExpectReplayMatches(replay, dir / "window", false);
    EXPECT_NE(replay.output.find("Scene 'Battle' loaded"), std::string::npos) << replay.output;
}

TEST_F(ReplayProcessTest, ADriveOfTheTestTrackReplaysHeadlessToTheSameStateAndSaves) {
    // Hitch, the pedal, the autopilot on the input axes, on foot to the flag:
    // a replay that lost any of it would end elsewhere, with another hash.
    // Its closing `dump` goes: it would write into the working folder.
    std::ifstream in(SourceDir() / "tests/scripts/testtrack_drive.txt");
    std::ofstream script(dir / "drive.txt");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("dump ", 0) != 0) script << line << '\n';
    script.close();
    Record("TestTrack", (dir / "drive.txt").c_str());
    const Finished replay =
        RunFrontline({"--headless", "--data-dir", (dir / "played").string(), "--replay", recording.string()}, options);
    ExpectReplayMatches(replay, dir / "played", false);
}

// A campaign drive: the pedal, a turn, the held rewind button and the rewind
// slider, all through the input feed; the same end headless and in the window.
TEST_F(ReplayProcessTest, ACampaignDriveReplaysHeadlessToTheSameStateAndSaves) {
    Record("Campaign", "campaign_drive_replay.txt");
    const Finished replay =
        RunFrontline({"--headless", "--data-dir", (dir / "played").string(), "--replay", recording.string()}, options);
    ExpectReplayMatches(replay, dir / "played", false);
}

TEST_F(ReplayProcessTest, ACampaignDriveReplaysInTheWindowToTheSameStateAndSaves) {
    if (!Window::DisplayAvailable()) GTEST_SKIP() << "no display";
    Record("Campaign", "campaign_drive_replay.txt");
    const Finished replay = RunFrontline({"--data-dir", (dir / "window").string(), "--replay", recording.string()}, options);
    ExpectReplayMatches(replay, dir / "window", false);
    EXPECT_NE(replay.output.find("Scene 'Campaign' loaded"), std::string::npos) << replay.output;
}

// The controller alone from the menu into a battle, then F9: the copy it
// writes in the data folder replays to the state the run had at the press.
TEST_F(ReplayProcessTest, TheCopyF9KeepsReplaysToTheStateAtThePress) {
    const Finished run = RunFrontline({"--headless", "--data-dir", (dir / "played-live").string(), "--scene", "MainMenu",
                                       "--script", (SourceDir() / "tests/scripts/pad_menu_battle_f9.txt").string()},
                                      options);
    ASSERT_EQ(run.code, 0) << run.output;
    std::smatch m;
    const std::regex saved(R"(Replay: saved '([^']+)': the run from its start, (\d+) frames, to watch from frame (\d+) )"
                           R"(\(the last \d+ s\); final state hash ([0-9a-f]{16}))");
    ASSERT_TRUE(std::regex_search(run.output, m, saved)) << run.output;
    const std::filesystem::path copy = m[1].str();
    EXPECT_EQ(copy.parent_path(), dir / "played-live" / "Replays");
    EXPECT_EQ(m[3].str(), "0");  // a run shorter than 60 s is watched whole
    const Finished replay =
        RunFrontline({"--headless", "--data-dir", (dir / "played").string(), "--replay", copy.string()}, options);
    ASSERT_EQ(replay.code, 0) << replay.output;
    EXPECT_EQ(HashIn(replay.output, "replay"), m[2].str() + " frames, " + m[4].str()) << replay.output;
    EXPECT_NE(replay.output.find("Scene 'Battle' loaded"), std::string::npos) << replay.output;
}

TEST_F(ReplayProcessTest, ABadFileIsOneLineAndExit2BeforeAnythingStarts) {
    RecordBattle();
    std::ifstream in(recording, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::ofstream(dir / "cut.fcr", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const Finished replay = RunFrontline(
        {"--headless", "--data-dir", (dir / "cut").string(), "--replay", (dir / "cut.fcr").string()}, options);
    EXPECT_EQ(replay.code, 2);
    EXPECT_EQ(replay.output.find("frontline: cannot replay '" + (dir / "cut.fcr").string() + "': it is truncated (it ends in frame "), 0u)
        << replay.output;
    EXPECT_EQ(std::count(replay.output.begin(), replay.output.end(), '\n'), 1) << replay.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "cut"));
}

TEST_F(ReplayProcessTest, AReplayNeverPlaysOnAFolderWithSaves) {
    RecordBattle();
    const Finished replay =
        RunFrontline({"--headless", "--data-dir", (dir / "recorded").string(), "--replay", recording.string()}, options);
    EXPECT_EQ(replay.code, 2);
    EXPECT_NE(replay.output.find("--replay plays in a fresh data folder"), std::string::npos) << replay.output;
}

}  // namespace
}  // namespace fc::test
