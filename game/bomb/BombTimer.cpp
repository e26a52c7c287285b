/*
 * Counts the bomb down and leads it to the wires or to the blast. Update drains the time and
 * switches the sounds, the dial pad builds up a code, and SubmitBton either starts WireCutMethod,
 * which enables the WireCutter after a second, or calls Explode. Explode is the common end of a
 * wrong code, a wrong wire and expired time; it sets blown, which Update, OnEnable and Explode
 * itself test. The level's failure goes through ReportFail, which the cutter may call too.
 */
#include "game/bomb/BombTimer.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "game/bomb/WireCutter.h"

#include <cmath>
#include <cstdio>

namespace fc {

namespace {

void SetActive(const Ref<GameObject>& go, bool value) {
    if (GameObject* g = go.get()) g->SetActive(value);
}

}  // namespace

BombTimer::BombTimer() {
    RegisterMethod("UpdateDialNumbers", &BombTimer::UpdateDialNumbers);
    RegisterMethod("ClearBton", &BombTimer::ClearBton);
    RegisterMethod("SubmitBton", &BombTimer::SubmitBton);
    // The string "FailDely" must match the one Explode passes to Invoke.
    RegisterMethod("Explode", &BombTimer::Explode);
    RegisterMethod("FailDely", &BombTimer::FailDely);
}

void BombTimer::Awake() {
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    if (AudioSource* source = audioSource.get()) source->clip = buttonClickSound;
}

// Hidden while the view moved to the wires (which ended that routine), the
// move starts over when shown again.
void BombTimer::OnEnable() {
    if (movingToWires && !blown) StartCoroutine("WireCutMethod", WireCutMethod());
}

// The rewarded-ad way to the code is offered while the bomb waits for it.
void BombTimer::Start() {
    SetActive(level.showCodeWithAdBton, true);
    ShowTime();
}

std::string BombTimer::FormatTime(float seconds) {
    // Time below zero shows as 00:00:00. The parts are cut off, not rounded: 83.456 seconds gives
    // 01:23:45.
    const double t = std::max(0.0, static_cast<double>(seconds));
    const int minutes = static_cast<int>(std::floor(t / 60.0));
    const int secs = static_cast<int>(std::floor(std::fmod(t, 60.0)));
    const int hundredths = static_cast<int>(std::floor(std::fmod(t * 100.0, 100.0)));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", minutes, secs, hundredths);
    return text;
}

void BombTimer::ShowTime() {
    if (Text* t = timerText.get()) t->SetText(FormatTime(countdownTime));
}

void BombTimer::Update() {
    if (!isCounting || blown || level.paused()) return;
    countdownTime -= Time::deltaTime;
    // With the limit at 5, exactly 5.0 seconds still counts as ticking; the last sound starts just
    // below it.
    if (countdownTime >= lastSeconds) {
        SetActive(bombTickingSound, true);
    } else if (countdownTime >= 0.01f) {
        SetActive(bombReadyToBlastSound, true);  // over the ticking: both play
    }
    if (countdownTime <= 0.0f) {
        // The clamp comes before ShowTime, so the display ends on zeros, and clearing isCounting
        // keeps later frames from getting here again.
        countdownTime = 0.0f;
        isCounting = false;
        if (WireCutter* cutter = wireCutterCs.get()) cutter->canDrag = false;
        Explode();
    }
    ShowTime();
}

// ---- the dial pad ----

void BombTimer::UpdateDialNumbers(int num) {
    AudioSource* source = audioSource.get();
    if (source) source->clip = buttonClickSound;
    // Digits are appended as text, so leading zeros survive: "0" followed by 7 is "07".
    if (Text* display = dialNumberText.get(); display && display->text().size() < codeLength) {
        display->SetText(display->text() + std::to_string(num));
    }
    // A fifth digit is not taken, but the key still clicks.
    if (source && source->isActiveAndEnabled()) source->Play();
}

void BombTimer::ClearBton() {
    if (Text* display = dialNumberText.get()) display->SetText("");
    if (AudioSource* source = audioSource.get(); source && source->isActiveAndEnabled() && clearSoundClip) {
        source->PlayOneShot(clearSoundClip);
    }
}

void BombTimer::SubmitBton() {
    const Text* display = dialNumberText.get();
    const std::string code = display ? display->text() : std::string();
    // An incomplete code costs only a hint; a full wrong one sets off the blast. Because the
    // length is checked first, codeForBombDefuse must itself have four characters to be matched. A
    // missing display counts as an empty code.
    if (code.size() != codeLength) {
        StartCoroutine("EnterFullCodeCor", EnterFullCodeCor());
        return;
    }
    // The key's sound first: a wrong code's blast switches this source off.
    if (AudioSource* source = audioSource.get(); source && source->isActiveAndEnabled() && submitSoundClip) {
        source->PlayOneShot(submitSoundClip);
    }
    if (code == codeForBombDefuse) {
        StartCoroutine("WireCutMethod", WireCutMethod());
    } else {
        Explode();
    }
}

Routine BombTimer::EnterFullCodeCor() {
    SetActive(EnterFullCodePanel, true);
    co_await GetWaitDelay::GetWait(fullCodeHintSeconds);
    SetActive(EnterFullCodePanel, false);
}

Routine BombTimer::WireCutMethod() {
    // While this is true, hiding the bomb makes OnEnable run the routine again from the top. It is
    // cleared after the first wait, so hiding during the later three seconds does not repeat the
    // move.
    movingToWires = true;
    SetActive(dialPad, false);
    if (Animator* rig = wireCutCamera.get()) rig->SetBool("Move", true);
    SetActive(level.showCodeWithAdBton, false);
    co_await GetWaitDelay::GetWait(1.0f);
    // A blast in the meantime stops this routine, so the wires never open after it.
    movingToWires = false;
    if (WireCutter* cutter = wireCutterCs.get()) cutter->SetEnabled(true);
    SetActive(wireCutter, true);
    SetActive(cutWirePanel, true);
    co_await GetWaitDelay::GetWait(3.0f);
    SetActive(cutWirePanel, false);
}

void BombTimer::Explode() {
    if (blown) return;
    // Set before anything else, so that a second cause arriving later returns at once and neither
    // replays the blast nor schedules another failure.
    blown = true;
    isCounting = false;
    StopCoroutine("WireCutMethod");
    StopCoroutine("EnterFullCodeCor");
    // The cutter is locked from here, so a blast from the dial pad or the countdown also ends
    // swiping.
    if (WireCutter* cutter = wireCutterCs.get()) cutter->StopSwiping();
    SetActive(friends, false);
    SetActive(dialPad, false);
    SetActive(EnterFullCodePanel, false);
    if (AudioSource* source = audioSource.get()) source->SetEnabled(false);
    SetActive(cutWirePanel, false);
    SetActive(explosionFolder, true);
    SetActive(bombTickingSound, false);
    SetActive(bombReadyToBlastSound, false);
    if (Animator* rig = wireCutCamera.get()) rig->gameObject()->SetActive(false);
    SetActive(bankExplode, true);
    SetActive(bankOriginal, false);
    // audioSource was switched off above, so the blast is played at a point in the world instead
    // of through it.
    if (bombBlastSound) AudioSource::PlayClipAtPoint(bombBlastSound, transform()->position());
    Log::Info("Bomb: exploded");
    movingToWires = false;
    Invoke("FailDely", failDelay);
}

void BombTimer::FailDely() { ReportFail(); }

void BombTimer::ReportFail() {
    if (failReported) return;
    // Latched before the callback runs, so a callback that leads back here cannot report twice.
    failReported = true;
    if (level.failFn) level.failFn();
}

}  // namespace fc
