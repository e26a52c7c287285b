#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/platform/DateTime.h"
#include "game/common/SaveKeys.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fc {

class GameObject;
class Text;

// The daily spin's cooldown. "DailySpinCooldown" holds the UTC instant of the
// next free spin (ISO 8601 with milliseconds, read back strictly). While it
// lies ahead, both labels count down minutes and seconds; otherwise they read
// "Ready!" and a spin is allowed. The countdown always works from that stored
// instant, so a pause, a time scale of 0 or a second check can neither
// shorten nor stall it. An instant more than a day ahead counts as a day
// from now (logged, and stored so).
class TimerForSpin : public Behaviour {
public:
    static constexpr std::string_view TIMER_KEY = SaveKeys::TIMER_KEY;
    static constexpr std::string_view readyText = "Ready!";
    static constexpr std::int64_t cooldownMilliseconds = 24LL * 60 * 60 * 1000;

    // ---- scene-configured ----
    Ref<Text> timerText;      // on the wheel
    Ref<Text> timerMainMenu;  // in the main menu
    // Optional: shown exactly while the spin is free (the "FREE" tag on the
    // menu's wheel button).
    Ref<GameObject> freeSpinBadge;

    // ---- state ----
    bool canSpinNow = false;
    DateTime timeStamp;          // local time of the last free-spin activation
    float remainingTime = 0.0f;  // seconds until the next free spin

    void OnEnable() override;
    void OnApplicationPause(bool paused) override;

    void CheckDailySpinCooldown();
    // The press of the spin button that started a spin: the next free spin is
    // a day from now. Flushed at once.
    void OnSpinUsed();
    void EnableSpin();
    void DisableSpinWithCountdown(float seconds);
    void ActivateFreeSpin();

    // "MM:SS" of a remaining time: the minutes and seconds components only,
    // whole seconds (23:59:30 left reads "59:30").
    static std::string CountdownText(std::int64_t remainingMilliseconds);
    // The stored instant, or nullopt when absent or unreadable (logged once
    // per distinct unreadable text).
    static std::optional<DateTime> StoredCooldown();

private:
    static std::optional<DateTime> CappedCooldown(std::optional<DateTime> next, DateTime now);
    void StartCountdown(DateTime end);
    Routine Countdown();
    void ShowOnLabels(std::string_view text);
    void SetReady(bool ready);

    DateTime cooldownEnd;  // what the running countdown counts towards
};

}  // namespace fc
