/*
 * Passes each static call on to the current engine's TweenSystem, which holds all the state. When
 * Current returns null, starting and killing do nothing, and the queries answer false or 0.
 */
#include "kits/tween/Tween.h"

#include "kits/tween/TweenSystem.h"

namespace fc {

void Tween::LocalRotate(Transform* target, const Vector3& eulerDegrees, float duration, RotateMode mode, Ease ease) {
    if (TweenSystem* system = TweenSystem::Current()) system->Rotate(target, eulerDegrees, duration, mode, ease);
}

void Tween::Kill(Transform* target) {
    if (TweenSystem* system = TweenSystem::Current()) system->Kill(target);
}

bool Tween::IsTweening(const Transform* target) {
    const TweenSystem* system = TweenSystem::Current();
    return system != nullptr && system->IsTweening(target);
}

int Tween::activeCount() {
    const TweenSystem* system = TweenSystem::Current();
    return system != nullptr ? system->activeCount() : 0;
}

}  // namespace fc
