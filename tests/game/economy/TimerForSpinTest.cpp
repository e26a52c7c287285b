/*
 * Checks the daily free spin's countdown against a controllable clock. The end of the cooldown is
 * stored as a UTC text, and the timer works out the time left from that instant rather than adding
 * up frame times. It reads the stored value on waking, on being switched on and in
 * CheckDailySpinCooldown, so a test stores its value before making the timer. Run moves the clock
 * along with the frames, while clock->Advance moves the clock alone, as if the app had been away.
 */
#include "EconomyTestSupport.h"

#include "game/economy/TimerForSpin.h"

#include <chrono>

namespace fc::test {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

class TimerForSpinTest : public EconomyTest {
protected:
    // The timer with its two labels, woken (and so checked) at once.
    TimerForSpin* MakeTimer() {
        // Holds back the waking until both labels are assigned; otherwise the first check would
        // have no labels to write to.
        ActivationBatch batch;
        GameObject* go = Obj("SpinTimer");
        timer = go->AddComponent<TimerForSpin>();
        wheelLabel = Label("WheelTimerText");
        menuLabel = Label("MenuTimerText");
        timer->timerText = wheelLabel;
        timer->timerMainMenu = menuLabel;
        return timer;
    }
    // Takes an offset from the test clock's present time; a negative one would give a cooldown
    // already over.
    void StoreCooldownIn(milliseconds fromNow) {
        PlayerPrefs::SetString(SaveKeys::DailySpinCooldown, (Clock::UtcNow() + fromNow).ToIso8601());
    }

    TimerForSpin* timer = nullptr;
    Text* wheelLabel = nullptr;
    Text* menuLabel = nullptr;
};

TEST(TimerForSpinText, ShowsOnlyMinutesAndSecondsOfTheRemainingTime) {
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    // Minutes are taken within the hour: the first case is 86370 s, which leaves 3570 s after 23
    // whole hours, so 59:30. Milliseconds are cut off, not rounded, so 999 ms already reads 00:00.
    const Case cases[] = {
        {(23 * 3600 + 59 * 60 + 30) * 1000LL, "59:30"},  // the hours are not shown
        {3600 * 1000LL, "00:00"},                        // a whole hour left wraps to 00:00
        {3599 * 1000LL + 999, "59:59"},                  // part seconds count as the second they are in
        {61 * 1000LL, "01:01"},
        {999, "00:00"},
        {0, "00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimerForSpin::CountdownText(c.ms), c.text) << c.ms;
}

TEST_F(TimerForSpinTest, WithoutAStoredCooldownTheSpinIsReady) {
    MakeTimer();
    EXPECT_TRUE(timer->canSpinNow);
    EXPECT_EQ(wheelLabel->text(), "Ready!");
    EXPECT_EQ(menuLabel->text(), "Ready!");
}

TEST_F(TimerForSpinTest, ASpinStoresTheNextFreeSpinADayAheadInIsoForm) {
    MakeTimer();
    timer->OnSpinUsed();
    const std::string stored = PlayerPrefs::GetString(SaveKeys::DailySpinCooldown);
    // The test clock starts at noon UTC on 1 March 2026, and the spin adds 24 hours.
    EXPECT_EQ(stored, "2026-03-02T12:00:00.000Z");
    ASSERT_TRUE(DateTime::ParseIso8601(stored).has_value());
}

TEST_F(TimerForSpinTest, ARestartDuringTheCooldownRestoresTheCountdown) {
    MakeTimer();
    timer->OnSpinUsed();
    clock->Advance(seconds(30));
    // Advancing the clock runs no frame, so the label is refreshed by an explicit check. 23:59:30
    // is left, shown as 59:30.
    timer->CheckDailySpinCooldown();
    EXPECT_FALSE(timer->canSpinNow);
    EXPECT_EQ(menuLabel->text(), "59:30");

    Restart();
    clock->Advance(minutes(10));
    MakeTimer();
    EXPECT_FALSE(timer->canSpinNow);
    // 30 s and 10 min are used up, 630 s in all: 86400 - 630 = 85770 s, or 23:49:30, shown without
    // the hours.
    EXPECT_EQ(wheelLabel->text(), "49:30");
    EXPECT_EQ(menuLabel->text(), "49:30");
    EXPECT_NEAR(timer->remainingTime, 24 * 3600.0f - 630.0f, 0.01f);
}

TEST_F(TimerForSpinTest, CountsDownInWholeSecondsAndWrapsEveryHour) {
    // 3602 s are left, so the label starts at 00:02 and passes 00:00 with a full hour still to go.
    // A label of 00:00 therefore does not mean that the spin is ready.
    StoreCooldownIn(hours(1) + seconds(2));
    MakeTimer();
    EXPECT_EQ(menuLabel->text(), "00:02");
    Run(1.0f);
    EXPECT_EQ(menuLabel->text(), "00:01");
    Run(1.0f);
    EXPECT_EQ(menuLabel->text(), "00:00");
    Run(1.0f);
    EXPECT_EQ(menuLabel->text(), "59:59");
    EXPECT_FALSE(timer->canSpinNow);
}

// Switched off (a free spin's activation) and on again, the timer counts on
// from the stored instant, or reads Ready! if the day passed meanwhile.
TEST_F(TimerForSpinTest, SwitchedOffAndOnItCountsOnFromTheStoredInstant) {
    StoreCooldownIn(minutes(2));
    MakeTimer();
    timer->gameObject()->SetActive(false);
    Run(30.0f);
    timer->gameObject()->SetActive(true);
    // Read without a step in between, so switching on refreshes the label at once: 120 - 30 = 90
    // s.
    EXPECT_EQ(menuLabel->text(), "01:30");
    Run(1.0f);
    EXPECT_EQ(menuLabel->text(), "01:29");  // counting again

    timer->gameObject()->SetActive(false);
    clock->Advance(minutes(2));
    timer->gameObject()->SetActive(true);
    EXPECT_TRUE(timer->canSpinNow);
    EXPECT_EQ(wheelLabel->text(), "Ready!");
}

TEST_F(TimerForSpinTest, TheEndOfTheCooldownMakesTheSpinReady) {
    StoreCooldownIn(seconds(3));
    MakeTimer();
    EXPECT_FALSE(timer->canSpinNow);
    Run(2.5f);
    EXPECT_FALSE(timer->canSpinNow);
    Run(1.0f);
    EXPECT_TRUE(timer->canSpinNow);
    EXPECT_EQ(wheelLabel->text(), "Ready!");
    EXPECT_EQ(menuLabel->text(), "Ready!");
}

// The countdown follows the stored instant: a frozen game, repeated checks
// or a long gap between frames neither stall nor shorten it.
TEST_F(TimerForSpinTest, PausesAndRepeatedChecksDoNotMoveTheCooldown) {
    StoreCooldownIn(minutes(5));
    MakeTimer();
    // Frozen game time must not matter, since the countdown follows the clock: 300 - 10 = 290 s,
    // or 04:50.
    Time::timeScale = 0.0f;
    Run(10.0f);
    EXPECT_EQ(menuLabel->text(), "04:50");
    for (int i = 0; i < 3; ++i) timer->CheckDailySpinCooldown();
    Run(2.0f);
    EXPECT_EQ(menuLabel->text(), "04:48");
    Time::timeScale = 1.0f;
    // 288 s were left, less 286 s gives 2 s; the short step after it leaves 1.95 s, which is cut
    // to 00:01.
    clock->Advance(minutes(4) + seconds(46));  // the app was away: 2 s are left
    Run(0.05f);
    EXPECT_EQ(menuLabel->text(), "00:01");
    EXPECT_FALSE(timer->canSpinNow);
    Run(2.0f);
    EXPECT_TRUE(timer->canSpinNow);
}

TEST_F(TimerForSpinTest, AnUnreadableCooldownCountsAsNoneAndIsLoggedOnce) {
    // The second text differs from the accepted form only in lacking the milliseconds, and that is
    // enough to make it unreadable.
    const char* bad[] = {"12/23/2026 10:15:30", "2026-03-02T12:00:00Z", "", "tomorrow"};
    for (const char* text : bad) {
        PlayerPrefs::SetString(SaveKeys::DailySpinCooldown, text);
        // Cleared before the timer is made, because waking already does the first check. That
        // check and the two calls below must add up to one warning.
        logs.Clear();
        MakeTimer();
        timer->CheckDailySpinCooldown();
        timer->CheckDailySpinCooldown();
        EXPECT_TRUE(timer->canSpinNow) << text;
        EXPECT_EQ(wheelLabel->text(), "Ready!") << text;
        EXPECT_EQ(logs.Count(LogLevel::Warning, "DailySpinCooldown"), 1u) << text;
        // Removes this round's timer, so that the next one is checked alone.
        Object::DestroyImmediate(timer->gameObject());
    }
}

// A clock set back (or a damaged store) leaves an instant far ahead; it
// must not lock the free spin for longer than a day.
TEST_F(TimerForSpinTest, ACooldownMoreThanADayAheadCountsAsADayFromNowLoggedOnce) {
    struct Case {
        const char* name;
        milliseconds ahead;
        milliseconds expectedLeft;
        std::size_t warnings;
    };
    // The limit is inclusive: exactly 24 h is kept without a warning, while one second more is cut
    // to 24 h and logged.
    const Case cases[] = {
        {"a second over a day", hours(24) + seconds(1), hours(24), 1},
        {"years ahead", hours(24 * 365 * 70), hours(24), 1},
        {"exactly a day", hours(24), hours(24), 0},
        {"within the day", hours(5), hours(5), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreCooldownIn(c.ahead);
        logs.Clear();
        MakeTimer();
        timer->CheckDailySpinCooldown();
        timer->CheckDailySpinCooldown();
        EXPECT_FALSE(timer->canSpinNow);
        EXPECT_NEAR(timer->remainingTime, std::chrono::duration<float>(c.expectedLeft).count(), 1.0f);
        EXPECT_EQ(logs.Count(LogLevel::Warning, "DailySpinCooldown"), c.warnings);
        const std::optional<DateTime> stored = TimerForSpin::StoredCooldown();
        ASSERT_TRUE(stored);
        // StoredCooldown itself keeps the limit, so a caller that does not go through the timer
        // gets an instant at most a day ahead too.
        EXPECT_LE((*stored - Clock::UtcNow()).count(), TimerForSpin::cooldownMilliseconds);
        Object::DestroyImmediate(timer->gameObject());
    }
    // After the day the spin is free again.
    Run(dt);
    StoreCooldownIn(hours(24 * 365));
    MakeTimer();
    // The day must be counted from the first check. If each check measured a new day from its own
    // present, a stored instant a year ahead would keep the spin locked.
    clock->Advance(hours(24) + seconds(1));
    Run(dt);
    EXPECT_TRUE(timer->canSpinNow);
    EXPECT_EQ(wheelLabel->text(), "Ready!");
}

TEST_F(TimerForSpinTest, PauseStoresTheActivationStampInTheSameForm) {
    MakeTimer();
    // Local time is now two hours ahead of UTC. A stamp made from local time would read 14:00, so
    // the expected 12:00 shows that UTC is stored.
    clock->SetLocalOffsetMinutes(120);
    timer->ActivateFreeSpin();
    EXPECT_FALSE(timer->gameObject()->activeSelf());
    timer->OnApplicationPause(true);
    EXPECT_EQ(PlayerPrefs::GetString(TimerForSpin::TIMER_KEY), "2026-03-01T12:00:00.000Z");
}

}  // namespace
}  // namespace fc::test
