#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

namespace fc {

// Jitters the local position of its object (a camera) on x and y. Both game
// modes use it: the on-foot camera of the campaign for blasts, the battle
// soldier's view for hits.
//
// One-shot: Shake() records the local position as rest, offsets it by up to
// `intensity` on x and y every frame for `duration` seconds, then puts it
// back. A shake started while one runs starts again from the same rest, so a
// burst of hits never leaves the view displaced.
//
// Continuous: while `shakeInUpdate` is set and `updateShakeStart` is true the
// position jitters every frame around the local position it had when the
// jitter began; when `updateShakeStart` turns false it stops and puts the
// view back there. Only one continuous jitter runs at a time.
class CameraShake : public Behaviour {
public:
    // ---- scene-configured ----
    float duration = 0.25f;   // seconds of a one-shot shake
    float intensity = 0.05f;  // metres on each of x and y
    bool shakeAtStart = false;
    bool shakeInUpdate = false;
    bool updateShakeStart = false;

    // ---- run time ----
    Coroutine shakeRoutine;

    CameraShake();

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void Shake();
    void ChangeUpdateBool(bool value) { updateShakeStart = value; }

    Routine ShakeCoroutine(float seconds, float amount);
    Routine ShakeCoroutine();

    bool continuousRunning() const { return continuousRoutine.IsRunning(); }

private:
    Coroutine continuousRoutine;
    Vector3 oneShotRest;  // where the running one-shot puts the view back
};

}  // namespace fc
