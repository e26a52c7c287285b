#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/EventHandlers.h"

namespace fc {

class Animator;
class AudioSource;
class Slider;

// The rewind slider of the HUD: its value runs from its minimum (the oldest
// moment kept) up to 0 (the present). Pressing it starts a rewind to the
// moment under the finger, dragging moves the moment shown, and lifting the
// last finger stops the rewind there. The slider's animator plays
// "AutoResizeAnim", which shows the recorded span growing over
// HowManySecondsToTrack seconds; it is held still while a rewind runs and set
// back to the span left afterwards.
//
// Sits on the slider's object (it takes the same pointer events); bind the
// slider's onValueChanged to OnSliderUpdate. It never stops a rewind it did
// not start, so it and the hold-to-rewind button exclude each other; while
// the button rewinds, the span is held too, and set to what is left after.
class RewindBySlider : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    static constexpr const char* resizeState = "AutoResizeAnim";

    // ---- scene-configured ----
    Ref<Slider> slider;
    Ref<AudioSource> rewindSound;
    Ref<Animator> sliderAnimator;  // found on the slider's object when not set

    int howManyFingersTouching = 0;
    bool isRewindPaused = false;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;

    // The slider's value changed: show that moment while the rewind runs.
    void OnSliderUpdate(float value);
    void RestartTracking();
    void PauseTracking();
    void ResumeTracking();
    // Freezes the tracked objects at the present; dragging then moves the
    // moment shown without starting or stopping a rewind.
    void PauseRewind();
    void ResumeRewind();
    void SetNormalSpeed();

    // This slider's press started the rewind in progress.
    bool ownsRewind() const { return owningRewind; }

private:
    bool FindAnimator();
    float SecondsAt(float value) const;
    void SetAnimationSpeed(float speed);
    // "AutoResizeAnim" at the share of the span still available, and the
    // value back to the present after the next physics step.
    void RestoreSliderAnimation();
    Routine ValueToPresentAfterStep();

    bool owningRewind = false;
    bool othersRewinding = false;  // the hold button's rewind, seen last frame
};

}  // namespace fc
