#include "game/rewind/RewindBySlider.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Slider.h"
#include "game/rewind/RewindManager.h"

#include <algorithm>

namespace fc {

namespace {

float NormalSpeed() {
    const RewindManager* manager = RewindManager::Instance();
    return manager ? 1.0f / manager->HowManySecondsToTrack() : 0.0f;
}

}  // namespace

bool RewindBySlider::FindAnimator() {
    if (!sliderAnimator && slider) sliderAnimator = slider->gameObject()->GetComponent<Animator>();
    return static_cast<bool>(sliderAnimator);
}

void RewindBySlider::Start() {
    if (!slider) Log::Error("RewindBySlider on '" + gameObject()->name() + "': no slider set");
    if (!FindAnimator()) {
        Log::Warning("RewindBySlider on '" + gameObject()->name() + "': the slider has no animator");
        return;
    }
    // The manager may have woken after this slider was first shown.
    const RewindManager* manager = RewindManager::Instance();
    if (manager && manager->TrackingEnabled() && !isRewindPaused) SetNormalSpeed();
}

// Another control's rewind holds the span as this slider's own does, and when
// it ends the span shows what is left.
void RewindBySlider::Update() {
    const RewindManager* manager = RewindManager::Instance();
    const bool others = manager && manager->IsBeingRewinded() && !owningRewind;
    if (others == othersRewinding) return;
    othersRewinding = others;
    if (others) {
        SetAnimationSpeed(0.0f);
        return;
    }
    if (isRewindPaused || !manager) return;
    RestoreSliderAnimation();
    if (manager->TrackingEnabled()) SetNormalSpeed();
}

// Shown again (the HUD comes back): the history went on growing while the
// slider was hidden, so its span starts from what is recorded now.
void RewindBySlider::OnEnable() {
    howManyFingersTouching = 0;
    owningRewind = false;
    othersRewinding = false;
    if (slider) slider->SetValueWithoutNotify(0.0f);
    if (!FindAnimator()) return;
    RestoreSliderAnimation();
    const RewindManager* manager = RewindManager::Instance();
    SetAnimationSpeed(manager && manager->TrackingEnabled() && !isRewindPaused ? NormalSpeed() : 0.0f);
}

// Hidden with a finger down (a cutscene, the truck held): the release never
// comes, so the rewind this slider started stops here.
void RewindBySlider::OnDisable() {
    RewindManager* manager = RewindManager::Instance();
    if (owningRewind && !isRewindPaused && manager && manager->IsBeingRewinded()) manager->StopRewindTimeBySeconds();
    if (!isRewindPaused) owningRewind = false;
    howManyFingersTouching = 0;
    if (rewindSound) rewindSound->Stop();
}

float RewindBySlider::SecondsAt(float value) const {
    const RewindManager* manager = RewindManager::Instance();
    if (!manager) return 0.0f;
    // The slider's range follows the animation, a frame or a step apart from
    // the history: a request is kept within what is recorded.
    return std::clamp(manager->HowManySecondsToTrack() * -value, 0.0f, manager->HowManySecondsAvailableForRewind());
}

void RewindBySlider::SetAnimationSpeed(float speed) {
    if (FindAnimator()) sliderAnimator->speed = speed;
}

void RewindBySlider::OnPointerDown(const PointerEventData&) {
    RewindManager* manager = RewindManager::Instance();
    if (++howManyFingersTouching != 1 || !manager || !slider) return;
    // A finger is on it: the value is the finger's now, not the present's.
    StopCoroutine("ValueToPresentAfterStep");
    if (slider->IsInteractable() && !isRewindPaused && !manager->IsBeingRewinded()) {
        manager->StartRewindTimeBySeconds(SecondsAt(slider->value()));
        owningRewind = true;
    }
    if (!owningRewind && !isRewindPaused) return;  // another control is rewinding
    SetAnimationSpeed(0.0f);
    if (rewindSound && rewindSound->isActiveAndEnabled()) rewindSound->Play();
}

void RewindBySlider::OnSliderUpdate(float value) {
    RewindManager* manager = RewindManager::Instance();
    if (!manager || !manager->IsBeingRewinded() || !owningRewind) return;
    manager->SetTimeSecondsInRewind(SecondsAt(value));
}

void RewindBySlider::OnPointerUp(const PointerEventData&) {
    if (howManyFingersTouching == 0) return;
    if (--howManyFingersTouching != 0) return;
    RewindManager* manager = RewindManager::Instance();
    // Stopped even if the slider turned non-interactable meanwhile: a rewind
    // must not outlive the finger that holds it.
    if (owningRewind && !isRewindPaused) {
        owningRewind = false;
        if (manager && manager->IsBeingRewinded()) manager->StopRewindTimeBySeconds();
        RestoreSliderAnimation();
        if (manager && manager->TrackingEnabled()) SetNormalSpeed();
    }
    if (rewindSound) rewindSound->Stop();
}

void RewindBySlider::RestoreSliderAnimation() {
    const RewindManager* manager = RewindManager::Instance();
    if (manager && FindAnimator()) {
        const float span = manager->HowManySecondsAvailableForRewind() / manager->HowManySecondsToTrack();
        sliderAnimator->Play(resizeState, 0, std::clamp(span, 0.0f, 1.0f));
    }
    if (gameObject()->activeInHierarchy()) StartCoroutine("ValueToPresentAfterStep", ValueToPresentAfterStep());
}

Routine RewindBySlider::ValueToPresentAfterStep() {
    co_await WaitForFixedUpdate{};
    if (slider) slider->SetValue(0.0f);
}

void RewindBySlider::PauseTracking() {
    if (RewindManager* manager = RewindManager::Instance()) manager->SetTrackingEnabled(false);
    SetAnimationSpeed(0.0f);
}

void RewindBySlider::ResumeTracking() {
    if (RewindManager* manager = RewindManager::Instance()) manager->SetTrackingEnabled(true);
    if (!isRewindPaused) SetNormalSpeed();
}

void RewindBySlider::PauseRewind() {
    RewindManager* manager = RewindManager::Instance();
    if (!manager || isRewindPaused) return;
    if (manager->IsBeingRewinded()) {
        Log::Warning("RewindBySlider: a rewind is in progress; PauseRewind ignored");
        return;
    }
    manager->StartRewindTimeBySeconds(0.0f);
    isRewindPaused = true;
    owningRewind = true;
    SetAnimationSpeed(0.0f);
}

void RewindBySlider::ResumeRewind() {
    RewindManager* manager = RewindManager::Instance();
    if (!isRewindPaused) {
        Log::Error("RewindBySlider: ResumeRewind without a paused rewind; ignored");
        return;
    }
    isRewindPaused = false;
    owningRewind = false;
    if (manager && manager->IsBeingRewinded()) manager->StopRewindTimeBySeconds();
    RestoreSliderAnimation();
    if (manager && manager->TrackingEnabled()) SetNormalSpeed();
}

void RewindBySlider::RestartTracking() {
    if (slider) slider->SetValue(slider->minValue());
    if (RewindManager* manager = RewindManager::Instance()) manager->RestartTracking();
    isRewindPaused = false;
    owningRewind = false;
    RestoreSliderAnimation();
    SetNormalSpeed();
}

void RewindBySlider::SetNormalSpeed() { SetAnimationSpeed(NormalSpeed()); }

}  // namespace fc
