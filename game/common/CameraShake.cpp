#include "game/common/CameraShake.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Random.h"

namespace fc {
namespace {

Vector3 Jitter(const Vector3& rest, float amount) {
    const float x = Random::Range(-1.0f, 1.0f) * amount;
    const float y = Random::Range(-1.0f, 1.0f) * amount;
    return rest + Vector3(x, y, 0.0f);
}

}  // namespace

CameraShake::CameraShake() {
    RegisterMethod("Shake", &CameraShake::Shake);
    RegisterMethod("ChangeUpdateBool", &CameraShake::ChangeUpdateBool);
}

void CameraShake::Start() {
    if (shakeAtStart) Shake();
}

void CameraShake::Update() {
    // Started here rather than by the flag's setter, so a scene that sets the
    // flag directly gets its jitter too; IsRunning keeps it to one.
    if (shakeInUpdate && updateShakeStart && !continuousRoutine.IsRunning()) {
        continuousRoutine = StartCoroutine("ShakeCoroutine", ShakeCoroutine());
    }
}

void CameraShake::OnDisable() {
    // A disabled behaviour keeps its routines, but a disabled shake must not
    // keep moving the view: a one-shot cut short puts it back at rest.
    if (shakeRoutine.IsRunning()) transform()->SetLocalPosition(oneShotRest);
    StopAllCoroutines();
}

void CameraShake::Shake() {
    if (!isActiveAndEnabled()) return;
    if (shakeRoutine.IsRunning()) {
        // Back to the true rest first: a restart taking the displaced place
        // for its rest would leave the view off by a jitter after each burst.
        StopCoroutine(shakeRoutine);
        transform()->SetLocalPosition(oneShotRest);
    }
    shakeRoutine = StartCoroutine(ShakeCoroutine(duration, intensity));
}

Routine CameraShake::ShakeCoroutine(float seconds, float amount) {
    Transform* t = transform();
    const Vector3 rest = oneShotRest = t->localPosition();
    float elapsed = 0.0f;
    while (elapsed < seconds) {
        t->SetLocalPosition(Jitter(rest, amount));
        elapsed += Time::deltaTime;
        co_await WaitForNextFrame{};
    }
    t->SetLocalPosition(rest);
}

Routine CameraShake::ShakeCoroutine() {
    Transform* t = transform();
    const Vector3 rest = t->localPosition();
    while (shakeInUpdate && updateShakeStart) {
        t->SetLocalPosition(Jitter(rest, intensity));
        co_await WaitForNextFrame{};
    }
    t->SetLocalPosition(rest);
}

}  // namespace fc
