#include "game/economy/TimerForSpin.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/common/SaveKeys.h"

#include <chrono>

namespace fc {

namespace {
constexpr std::string_view countdownRoutine = "Countdown";

// One line per distinct unreadable value, however often the cooldown is checked.
std::string& LastReportedBadCooldown() {
    static std::string text;
    return text;
}
}  // namespace

void TimerForSpin::OnEnable() { CheckDailySpinCooldown(); }

void TimerForSpin::OnApplicationPause(bool paused) {
    if (!paused) return;
    PlayerPrefs::SetString(TIMER_KEY, timeStamp.ToIso8601());
    PlayerPrefs::Save();
}

std::optional<DateTime> TimerForSpin::StoredCooldown() {
    if (!PlayerPrefs::HasKey(SaveKeys::DailySpinCooldown)) return std::nullopt;
    const std::string text = PlayerPrefs::GetString(SaveKeys::DailySpinCooldown);
    if (std::optional<DateTime> instant = DateTime::ParseIso8601(text)) return instant;
    if (LastReportedBadCooldown() != text) {
        LastReportedBadCooldown() = text;
        Log::Warning("TimerForSpin: \"DailySpinCooldown\" holds " + Log::Quote(text) +
                     ", which is not an ISO 8601 UTC instant; the spin counts as available");
    }
    return std::nullopt;
}

// A spin never locks the next one for more than a day. A stored instant
// further ahead (the clock was set back, or the store is damaged) would lock
// the free spin for as long as it says: it counts as a day from now, and is
// stored so, which also keeps its warning to one line.
std::optional<DateTime> TimerForSpin::CappedCooldown(std::optional<DateTime> next, DateTime now) {
    if (!next || (*next - now).count() <= cooldownMilliseconds) return next;
    const DateTime capped = now + std::chrono::milliseconds(cooldownMilliseconds);
    Log::Warning("TimerForSpin: \"DailySpinCooldown\" holds " + next->ToIso8601() +
                 ", more than a day ahead; the next free spin is a day from now (" + capped.ToIso8601() + ")");
    PlayerPrefs::SetString(SaveKeys::DailySpinCooldown, capped.ToIso8601());
    PlayerPrefs::Save();
    return capped;
}

void TimerForSpin::CheckDailySpinCooldown() {
    const DateTime now = Clock::UtcNow();
    const std::optional<DateTime> next = CappedCooldown(StoredCooldown(), now);
    if (next && now < *next) {
        remainingTime = static_cast<float>((*next - now).count()) / 1000.0f;
        SetReady(false);
        StartCountdown(*next);
        return;
    }
    EnableSpin();
}

void TimerForSpin::OnSpinUsed() {
    const DateTime next = Clock::UtcNow() + std::chrono::milliseconds(cooldownMilliseconds);
    PlayerPrefs::SetString(SaveKeys::DailySpinCooldown, next.ToIso8601());
    PlayerPrefs::Save();
}

void TimerForSpin::EnableSpin() {
    StopCoroutine(countdownRoutine);
    SetReady(true);
}

void TimerForSpin::SetReady(bool ready) {
    canSpinNow = ready;
    if (freeSpinBadge) freeSpinBadge->SetActive(ready);
    if (!ready) return;
    remainingTime = 0.0f;
    ShowOnLabels(readyText);
}

void TimerForSpin::DisableSpinWithCountdown(float seconds) {
    remainingTime = seconds;
    SetReady(false);
    StartCountdown(Clock::UtcNow() + std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000.0f)));
}

void TimerForSpin::StartCountdown(DateTime end) {
    cooldownEnd = end;
    // One countdown at a time: a second check replaces the first.
    StopCoroutine(countdownRoutine);
    if (gameObject()->activeInHierarchy()) StartCoroutine(countdownRoutine, Countdown());
}

void TimerForSpin::ActivateFreeSpin() {
    timeStamp = Clock::Now();
    gameObject()->SetActive(false);
}

std::string TimerForSpin::CountdownText(std::int64_t remainingMilliseconds) {
    const std::int64_t totalSeconds = remainingMilliseconds > 0 ? remainingMilliseconds / 1000 : 0;
    const std::int64_t minutes = (totalSeconds / 60) % 60;
    const std::int64_t seconds = totalSeconds % 60;
    return Format("{0:D2}:{1:D2}", minutes, seconds);
}

// Every frame reads the clock against the stored instant, so the labels
// never drift and the end comes on time after a pause, a time scale of 0 or
// a long absence. The text is rebuilt only when the shown second changes.
Routine TimerForSpin::Countdown() {
    std::int64_t shownSecond = -1;
    for (;;) {
        const std::int64_t left = (cooldownEnd - Clock::UtcNow()).count();
        if (left <= 0) break;
        remainingTime = static_cast<float>(left) / 1000.0f;
        if (left / 1000 != shownSecond) {
            shownSecond = left / 1000;
            ShowOnLabels(CountdownText(left));
        }
        co_await WaitForNextFrame{};
    }
    SetReady(true);
}

void TimerForSpin::ShowOnLabels(std::string_view text) {
    if (timerText) timerText->SetText(text);
    if (timerMainMenu) timerMainMenu->SetText(text);
}

}  // namespace fc
