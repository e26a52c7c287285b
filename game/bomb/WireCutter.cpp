/*
 * Turns a one-finger swipe into a cut wire. Update records where the touch begins and ends,
 * TestSwipe carries both points into the scene and casts a ray from one to the other, and the tag
 * of the object hit picks the routine. A miss only shows a hint; the right wire halts the
 * countdown and completes the level, the wrong one explodes the bomb and fails it. canDrag is the
 * lock shared with BombTimer: while it is false, touches are still tracked but no longer tested.
 */
#include "game/bomb/WireCutter.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/bomb/BombTimer.h"

namespace fc {

namespace {

void SetActive(const Ref<GameObject>& go, bool value) {
    if (GameObject* g = go.get()) g->SetActive(value);
}

}  // namespace

WireCutter::WireCutter() { RegisterMethod("StopSwiping", &WireCutter::StopSwiping); }

Camera* WireCutter::ViewCamera() const { return swipeCamera ? swipeCamera.get() : Camera::main(); }

void WireCutter::Update() {
    if (Gm.paused()) {
        isDragging = false;  // a touch that began before the pause is no swipe
        return;
    }
    if (Input::touchCount() == 0) return;
    const Touch touch = Input::GetTouch(0);  // only the first finger counts
    if (touch.phase == TouchPhase::Began) {
        startTouchPos = touch.position;
        isDragging = true;
    } else if (touch.phase == TouchPhase::Ended && isDragging) {
        endTouchPos = touch.position;
        isDragging = false;
        TestSwipe();
    }
}

void WireCutter::TestSwipe() {
    if (!canDrag) return;
    Camera* camera = ViewCamera();
    const Transform* red = correctWireTransform.get();
    const Transform* wrong = wrongWireTransform.get();
    if (!camera || !red || !wrong) {
        Log::Warning("WireCutter on '" + gameObject()->name() + "': no camera or wires to read a swipe against");
        return;
    }
    // The swipe lies in the plane of the wires, in front of the camera.
    const Vector3 eye = camera->transform()->position();
    // The depth is the mean distance of the two wires from the eye: wires at 2 and 3 units put the
    // swipe at 2.5.
    const float depth = ((red->position() - eye).magnitude() + (wrong->position() - eye).magnitude()) * 0.5f;
    const Vector3 a = camera->ScreenToWorldPoint({startTouchPos.x, startTouchPos.y, depth});
    const Vector3 b = camera->ScreenToWorldPoint({endTouchPos.x, endTouchPos.y, depth});
    const Vector3 span = b - a;
    const float length = span.magnitude();
    // A tap that does not move has a length near 0, and dividing by it would give no usable
    // direction.
    const Vector3 direction = length > 0.00001f ? span / length : Vector3::zero;
    RaycastHit hit;
    // The ray is limited to the swipe's length, so a wire beyond the point where the finger lifted
    // is not cut.
    if (!Physics::Raycast(a, direction, hit, length, allWireLayers)) {
        StartCoroutine("TryToCutWireCor", TryToCutWireCor());
        return;
    }
    const GameObject* wire = hit.collider->gameObject();
    Log::Info("Ray hit: " + wire->name() + " | Tag: " + wire->tag());
    if (wire->tag() == correctWireTag) {
        StartCoroutine("CutCorrectWire", CutCorrectWire());
    } else if (wire->tag() == wrongWireTag) {
        StartCoroutine("CutWrongWire", CutWrongWire());
    }
}

void WireCutter::StopSwiping() {
    canDrag = false;
    isDragging = false;
    // Stopping the routine skips its own last step, so the hint panel has to be hidden here by
    // hand.
    StopCoroutine("TryToCutWireCor");
    SetActive(tryToCutWirePanel, false);
}

Routine WireCutter::TryToCutWireCor() {
    SetActive(tryToCutWirePanel, true);
    co_await GetWaitDelay::GetWait(retryHintSeconds);
    SetActive(tryToCutWirePanel, false);
}

Routine WireCutter::CutCorrectWire() {
    BombTimer* bomb = bombTimer.get();
    // Locked before the first wait, so a second swipe cannot start another cut while this one
    // plays.
    canDrag = false;
    if (Animator* snap = cutAnimation.get()) snap->SetEnabled(true);
    if (bomb) {
        // The countdown must halt before the waits below; otherwise the time could run out and
        // blow up a bomb whose right wire is already cut.
        bomb->isCounting = false;
        SetActive(bomb->cutWirePanel, false);
        if (GameObject* tool = bomb->wireCutter.get()) {
            if (Animator* cut = tool->GetComponent<Animator>()) cut->SetBool("Cut", true);
        }
    }
    co_await GetWaitDelay::GetWait(1.0f);
    if (bomb) {
        SetActive(bomb->bombTickingSound, false);
        SetActive(bomb->bombReadyToBlastSound, false);
        if (AudioSource* source = bomb->audioSource.get()) source->SetEnabled(false);
        if (Text* t = bomb->timerText.get()) {
            t->SetFontSize(defusedFontSize);
            t->SetText("Defused");
        }
    }
    co_await GetWaitDelay::GetWait(1.0f);
    SetActive(endingFolder, true);
    SetActive(bombDefuseScene, false);
    Log::Info("Bomb: defused");
    // The level hears of it last, about two seconds after the cut, once the ending is on screen.
    if (Gm.completeFn) Gm.completeFn();
}

Routine WireCutter::CutWrongWire() {
    BombTimer* bomb = bombTimer.get();
    canDrag = false;
    // Explode calls StopSwiping on its cutter, which ends only the hint routine, so this one runs
    // on to report the failure.
    if (bomb) bomb->Explode();
    SetActive(Gm.showCodeWithAdBton, false);
    if (bomb) {
        SetActive(bomb->bombTickingSound, false);
        SetActive(bomb->bombReadyToBlastSound, false);
        if (AudioSource* source = bomb->audioSource.get()) source->SetEnabled(false);
    }
    co_await GetWaitDelay::GetWait(wrongWireFailDelay);
    // The blast's own failure (at 3 s) then finds it reported.
    if (bomb) {
        // Going through the bomb shares its one-time latch; the level's failFn is called directly
        // only when there is no bomb to keep it.
        bomb->ReportFail();
    } else if (Gm.failFn) {
        Gm.failFn();
    }
}

}  // namespace fc
