/*
 * Drives scripts through a real engine, frame by frame, and checks what the driver prints, how
 * many frames it takes and which exit code it gives. A test hands script text to `Run`, which
 * parses it, builds a driver and alternates the driver's two frame calls with `engine->Frame`.
 * Verdicts arrive as text in `output`, so the checks look for the failure line of one command and
 * for the passed and failed totals. Preferences, time scale, clock offset and registered verbs are
 * global to the process, so the fixture resets the first three around each test.
 */
#include "app/ScriptDriver.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "tests/scenes/DriverTestScene.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>

namespace fc {
namespace {

// The same step goes to the driver and to the engine, so that a wait in seconds turns into the
// frame counts the tests expect.
constexpr float dt = 1.0f / 60.0f;

// Holds one engine per test and the pieces a test may set before calling `Run`: the hooks and the
// callback for the first frame. A test may call `Run` twice; the engine, the frame count and the
// printed text then carry over from the first call.
class ScriptDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An in-memory store gives each test empty preferences. It is in place before the engine
        // and the scene exist, so nothing they do reaches saved files.
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        engine = std::make_unique<Engine>();
        RegisterDriverTestScenes();
        // This only asks for the scene: it is there after the first frame, which is why many
        // scripts below open with `frames 1`.
        SceneManager::LoadScene("DriverTest");
    }
    void TearDown() override {
        // The engine goes first, while the time scale and the clock still have the values the
        // script left; then both return to normal for the next test, as `timescale` and
        // `clock-advance` change them for the whole process.
        engine.reset();
        Time::timeScale = 1.0f;
        Clock::SetOffset(std::chrono::milliseconds(0));
    }

    // Runs the script to its end (or a frame cap) and returns what it printed.
    std::string Run(const std::string& text, int maxFrames = 100000, bool summarise = true) {
        // Verbs are checked here, so a test that adds its own has to register them before it calls
        // `Run`.
        ScriptParseResult parsed = ParseScript(text);
        EXPECT_TRUE(parsed.errors.empty()) << (parsed.errors.empty() ? "" : parsed.errors[0]);
        driver = std::make_unique<ScriptDriver>(parsed.commands, dt, output);
        driver->SetHooks(hooks);
        // Runs after the driver is built but before its first command, so an error logged here
        // belongs to the run and yet comes ahead of the script's frames.
        if (beforeFirstFrame) beforeFirstFrame();
        // `BeforeFrame` is asked first, so a script that has ended costs no further frame.
        // `framesRun` is not reset between calls, so `maxFrames` limits the total of all runs in
        // one test.
        while (driver->BeforeFrame() && framesRun < maxFrames) {
            engine->Frame(dt);
            ++framesRun;
            driver->AfterFrame();
        }
        // A test that must do something between the last frame and the verdict passes false and
        // calls `PrintSummary` itself.
        if (summarise) driver->PrintSummary();
        return output.str();
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<ScriptDriver> driver;
    // Left empty unless a test fills it in; an empty hook is how a missing layer looks to the
    // driver.
    ScriptHooks hooks;
    std::function<void()> beforeFirstFrame;
    // Gathers the text of every run in a test. Before a second run it has to be emptied, or the
    // first summary would still be found in it.
    std::ostringstream output;
    int framesRun = 0;
};

TEST_F(ScriptDriverTest, WaitLetsGameTimePassInFrames) {
    Run("frames 1\nwait 2\n");
    // The scene loads at the end of frame 1; two seconds are 120 frames more.
    EXPECT_EQ(framesRun, 121);
}

// Only expectations are counted: of the eight commands after `frames 1`, `wait` adds nothing, six
// pass and `expect-active Hidden` fails. An object that does not exist counts as inactive, so the
// last line passes.
TEST_F(ScriptDriverTest, ExpectsPassAndFailWithLineNumbersAndSummary) {
    std::string out = Run(
        "frames 1\n"
        "expect-scene DriverTest\n"
        "expect-active Root/Lamp\n"
        "expect-inactive Panel/Hidden\n"
        "wait 1.1\n"
        "expect-inactive Lamp\n"
        "expect-pref LampSwitches 1\n"
        "expect-active Hidden\n"
        "expect-inactive NoSuchThing\n");
    EXPECT_NE(out.find("line 8: expect-active Hidden failed: it is inactive"), std::string::npos) << out;
    // The line break in front makes sure the total is exactly 6 and not the tail of a larger
    // number such as 16.
    EXPECT_NE(out.find("\n6 passed, 1 failed\n"), std::string::npos) << out;
    EXPECT_EQ(driver->ExitCode(), 1);
}

// An unquoted value compares as a number, with a little tolerance: 500.0 equals the int 500, and
// 0.500001 equals 0.5. A quoted one matches only a string key, letter for letter, so "500" does
// not match the int 500. An absent key is a failure even against 0.
TEST_F(ScriptDriverTest, PrefsCompareNumbersByValueAndStringsExactly) {
    std::string out = Run(
        "set-pref Cash int 500\n"
        "set-pref Volume float 0.5\n"
        "set-pref Name string \"Rock 1\"\n"
        "expect-pref Cash 500\n"
        "expect-pref Cash 500.0\n"
        "expect-pref Volume 0.500001\n"
        "expect-pref Name \"Rock 1\"\n"
        "expect-pref Name \"rock 1\"\n"
        "expect-pref Cash \"500\"\n"
        "expect-pref Missing 0\n");
    EXPECT_NE(out.find("line 8: expect-pref Name \"rock 1\" failed: key holds string \"Rock 1\""), std::string::npos) << out;
    EXPECT_NE(out.find("line 9: expect-pref Cash \"500\" failed: key holds int 500"), std::string::npos) << out;
    EXPECT_NE(out.find("line 10: expect-pref Missing 0 failed: key 'Missing' is absent"), std::string::npos) << out;
    EXPECT_NE(out.find("4 passed, 3 failed"), std::string::npos) << out;
}

TEST_F(ScriptDriverTest, SceneChangesAreSeenAfterTheirFrame) {
    std::string out = Run("wait 3.5\nexpect-scene DriverTestNext\nexpect-active Arrived\n");
    EXPECT_NE(out.find("2 passed, 0 failed"), std::string::npos) << out;
}

// With the time scale at zero no game time passes, so a wait that counted game time would run into
// the cap of 1000 frames. Staying below the cap shows that the wait ended by itself.
TEST_F(ScriptDriverTest, WaitAtTimeScaleZeroStillEnds) {
    std::string out = Run("timescale 0\nwait 1\nexpect-active Lamp\n", 1000);
    EXPECT_LT(framesRun, 1000);
    EXPECT_NE(out.find("1 passed, 0 failed"), std::string::npos) << out;
}

// No hooks are set here. The object is looked up before the hook is needed, so `click Nothing`
// complains of the missing object and `click Lamp` of the missing layer.
TEST_F(ScriptDriverTest, CommandsWithoutTheirLayerFailCleanly) {
    std::string out = Run("frames 1\nclick Lamp\nexpect-text Lamp \"x\"\nclick Nothing\n");
    EXPECT_NE(out.find("line 2: click Lamp failed: this build cannot click"), std::string::npos) << out;
    EXPECT_NE(out.find("line 3: expect-text Lamp \"x\" failed: 'Lamp' shows no text"), std::string::npos) << out;
    EXPECT_NE(out.find("line 4: click Nothing failed: no object named 'Nothing'"), std::string::npos) << out;
}

TEST_F(ScriptDriverTest, VerbsFromOtherLayersRun) {
    std::string seen;
    // The two numbers are the fewest and the most arguments allowed. The handler answers with an
    // empty string for success; other text becomes the reason in the failure line.
    ScriptDriver::AddVerb("echo", 1, 2, [&](const ScriptCommand& c) {
        seen += c.args[0].text;
        return c.args[0].text == "bad" ? std::string("refused") : std::string();
    });
    std::string out = Run("echo hi\necho bad\n");
    // Both words arrive, so each command reached its handler once, and in script order.
    EXPECT_EQ(seen, "hibad");
    EXPECT_NE(out.find("line 2: echo bad failed: refused"), std::string::npos) << out;
}

TEST_F(ScriptDriverTest, TimedVerbsHoldTheScriptUntilTheyAnswer) {
    // "count N": done after N frames; "count 0" fails at once.
    ScriptDriver::AddTimedVerb("count", 1, 1, [](const ScriptCommand& c) -> ScriptTaskPoll {
        // The count lives behind a shared pointer because the returned function is asked once per
        // frame and has to find the same number each time, even if it has been copied.
        auto left = std::make_shared<int>(std::stoi(c.args[0].text));
        if (*left == 0) return [] { return std::optional<std::string>("nothing to count"); };
        return [left]() -> std::optional<std::string> {
            // No value means "ask again next frame". For `count 5` four polls leave 4, 3, 2 and 1,
            // and the fifth reaches 0 and ends the wait.
            if (--*left > 0) return std::nullopt;
            return std::string();
        };
    });
    std::string out = Run("count 30\ncount 0\ncount 5\n");
    EXPECT_EQ(framesRun, 30 + 1 + 5) << "each waits for its own answer, the failure after one frame";
    EXPECT_NE(out.find("line 2: count 0 failed: nothing to count"), std::string::npos) << out;
    // A timed verb that succeeds is not counted as a pass, so two good counts and one refusal give
    // 0 and 1.
    EXPECT_NE(out.find("0 passed, 1 failed"), std::string::npos) << out;
}

// A key holding an empty string is still a key: it equals `""`, and `expect-no-pref` fails on it.
TEST_F(ScriptDriverTest, AbsentKeysAndEmptyStringsAreObservable) {
    std::string out = Run(
        "set-pref Name string \"\"\n"
        "expect-pref Name \"\"\n"
        "expect-no-pref Missing\n"
        "expect-no-pref Name\n");
    EXPECT_NE(out.find("line 4: expect-no-pref Name failed: key holds string \"\""), std::string::npos) << out;
    EXPECT_NE(out.find("2 passed, 1 failed"), std::string::npos) << out;
}

TEST_F(ScriptDriverTest, InteractableMeansShownAndSwitchedOn) {
    // The hook has three answers: true or false for a control, and no value for an object that is
    // not a control at all. The driver adds its own check that the object is shown, which is why
    // `Hidden` counts as not interactable although the hook says true.
    hooks.interactable = [](const GameObject& go) -> std::optional<bool> {
        if (go.name() == "Lamp" || go.name() == "Hidden") return true;
        if (go.name() == "Panel") return false;
        return std::nullopt;
    };
    std::string out = Run(
        "frames 1\n"
        "expect-interactable Lamp\n"
        "expect-not-interactable Panel\n"
        "expect-not-interactable Hidden\n"   // switched on but not shown
        "expect-interactable Panel\n"
        "expect-interactable Root\n"
        "expect-interactable Nowhere\n");
    EXPECT_NE(out.find("line 5: expect-interactable Panel failed: it is not interactable"), std::string::npos) << out;
    EXPECT_NE(out.find("line 6: expect-interactable Root failed: 'Root' is not a control"), std::string::npos) << out;
    EXPECT_NE(out.find("line 7: expect-interactable Nowhere failed: no object named 'Nowhere'"), std::string::npos)
        << out;
    EXPECT_NE(out.find("3 passed, 3 failed"), std::string::npos) << out;
}

TEST_F(ScriptDriverTest, AnErrorLineFailsTheRunUnlessTheScriptExpectsIt) {
    test::ExpectErrorLog("Store: cannot save");
    test::ExpectErrorLog("Audio: the mixer broke");
    // Logged before the first frame, yet covered: an `expect-error` that opens the script also
    // takes in errors from before its frames.
    beforeFirstFrame = [] { Log::Error("Store: cannot save \"TotalCash\""); };
    std::string out = Run(
        "expect-error \"cannot save\"\n"
        "frames 1\n"
        "set-pref X int 1\n");
    EXPECT_NE(out.find("1 passed, 0 failed"), std::string::npos) << out;

    output.str("");
    beforeFirstFrame = [] { Log::Error("Audio: the mixer broke"); };
    out = Run("frames 1\nexpect-error \"never logged\"\n");
    EXPECT_NE(out.find("error line not expected: Audio: the mixer broke"), std::string::npos) << out;
    EXPECT_NE(out.find("line 2: expect-error \"never logged\" failed: no error line contained it"), std::string::npos)
        << out;
    // Two separate failures: the error nobody expected, and the expectation that nothing matched.
    EXPECT_NE(out.find("0 passed, 2 failed"), std::string::npos) << out;
    EXPECT_EQ(driver->ExitCode(), 1);
}

TEST_F(ScriptDriverTest, AnExpectedErrorCoversOnlyWhatIsLoggedAfterIt) {
    test::ExpectErrorLog("late, but after the last command");
    test::ExpectErrorLog("too early");
    Run("frames 1\nset-pref Go int 1\nexpect-error \"late\"\n", 100, /*summarise=*/false);
    // The script has already ended here, but an expectation stays open until the summary, so this
    // line still fulfils it.
    Log::Error("late, but after the last command");
    driver->PrintSummary();
    std::string out = output.str();
    EXPECT_NE(out.find("1 passed, 0 failed"), std::string::npos) << out;

    output.str("");
    // The same kind of line logged ahead of an `expect-error` that comes after a frame is not
    // covered, and counts as unexpected.
    beforeFirstFrame = [] { Log::Error("too early"); };
    out = Run("frames 1\nexpect-error \"too early\"\n");
    EXPECT_NE(out.find("error line not expected: too early"), std::string::npos) << out;
}

TEST_F(ScriptDriverTest, ClockAdvanceMovesTheWallClockAheadOfTheRealOne) {
    const auto before = Clock::UtcNow().ToUnixMilliseconds();
    Run("clock-advance 86400.5\nframes 1\n");
    const auto after = Clock::UtcNow().ToUnixMilliseconds();
    // 86400.5 seconds are 86400500 ms, so the half second must survive. The upper limit leaves a
    // minute for the time the test itself takes.
    EXPECT_GE(after - before, 86400500);
    EXPECT_LT(after - before, 86400500 + 60000);
}

// `/dev/full` can be opened but refuses the data, so the driver has to check the writing as well
// as the opening. The second path cannot even be opened, as its folder does not exist.
TEST_F(ScriptDriverTest, AFailedDumpIsAFailure) {
    std::string out = Run("frames 1\ndump /dev/full\ndump /nonexistent-folder/scene.json\n");
    EXPECT_NE(out.find("line 2: dump /dev/full failed: writing '/dev/full' failed"), std::string::npos) << out;
    EXPECT_NE(out.find("line 3: dump /nonexistent-folder/scene.json failed: cannot open"), std::string::npos) << out;
}

TEST_F(ScriptDriverTest, AScriptStoppedBeforeItsEndFails) {
    Run("frames 10\nexpect-scene DriverTest\n", 3, /*summarise=*/false);
    driver->StoppedEarly("--max-seconds");
    driver->PrintSummary();
    const std::string out = output.str();
    EXPECT_NE(out.find("script stopped before its end (--max-seconds), at line 1"), std::string::npos) << out;
    // No expectation failed, as none was reached; the early stop alone makes the exit code 1.
    EXPECT_EQ(driver->ExitCode(), 1);
}

TEST_F(ScriptDriverTest, LongTextsInFailuresAreBounded) {
    std::string out = Run("set-pref Long string \"" + std::string(3000, 'v') + "\"\nexpect-pref Long \"x\"\n");
    const std::size_t line = out.find("line 2:");
    ASSERT_NE(line, std::string::npos) << out;
    // Measures just the one failure line, up to its line break: the 3000 characters of the value
    // must have been cut.
    EXPECT_LT(out.find('\n', line) - line, 400u) << out;
}

TEST_F(ScriptDriverTest, DumpListsTheSceneTree) {
    Run("frames 1\n");
    std::string json = driver->DumpScene();
    EXPECT_NE(json.find("\"scene\": \"DriverTest\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"name\": \"Hidden\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"active\": false"), std::string::npos) << json;
}

}  // namespace
}  // namespace fc
