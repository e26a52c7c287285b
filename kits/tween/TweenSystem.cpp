/*
 * Stores running rotation tweens in an unordered array and steps them after each update. Rotate
 * captures the start pose both as a quaternion and as Euler angles, and Apply uses the pair that
 * fits the mode. A tween leaves the array when it finishes, is killed or loses its target, or when
 * a scene unloads.
 */
#include "kits/tween/TweenSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

float Eased(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutSine: return 0.5f - 0.5f * std::cos(t * Mathf::PI);
    }
    return t;
}

}  // namespace

TweenSystem* TweenSystem::Current() {
    Engine* engine = Engine::Current();
    if (engine == nullptr || engine->isShuttingDown()) return nullptr;
    return engine->GetOrAddSubsystem<TweenSystem>();
}

void TweenSystem::Rotate(Transform* target, const Vector3& euler, float duration, RotateMode mode, Ease ease) {
    if (target == nullptr) return;
    // Keeps to one tween per target; two would overwrite each other's rotation every frame.
    Kill(target);
    RotationTween tween;
    tween.target = target;
    tween.from = target->localRotation();
    tween.to = Quaternion::Euler(euler);
    tween.fromEuler = target->localEulerAngles();
    tween.toEuler = euler;
    tween.mode = mode;
    tween.ease = ease;
    tween.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    // Zero, negative and non-finite durations jump to the end at once and are never stored, so
    // OnAfterUpdate can divide by the duration.
    if (tween.duration <= 0.0f) {
        Apply(tween, 1.0f);
        return;
    }
    tweens.push_back(tween);
}

void TweenSystem::Kill(const Transform* target) {
    tweens.erase(std::remove_if(tweens.begin(), tweens.end(),
                                [target](const RotationTween& t) { return t.target.get() == target; }),
                 tweens.end());
}

bool TweenSystem::IsTweening(const Transform* target) const {
    return std::any_of(tweens.begin(), tweens.end(), [target](const RotationTween& t) { return t.target.get() == target; });
}

void TweenSystem::Apply(const RotationTween& tween, float t) {
    Transform* target = tween.target.get();
    if (target == nullptr) return;
    const float k = Eased(tween.ease, t);
    if (tween.mode == RotateMode::Fast) {
        target->SetLocalRotation(Quaternion::Slerp(tween.from, tween.to, k));
    } else {
        // Blending the raw angles keeps full turns: 0 to 720 degrees passes 360 halfway, where a
        // quaternion blend would see no turn at all.
        target->SetLocalEulerAngles(Vector3::LerpUnclamped(tween.fromEuler, tween.toEuler, k));
    }
}

void TweenSystem::OnAfterUpdate(float deltaTime) {
    // Index walk: finished and orphaned tweens are swapped out in place.
    for (std::size_t i = 0; i < tweens.size();) {
        RotationTween& tween = tweens[i];
        if (!tween.target) {
            // The last record moves into this slot, so i stays put to let that one be stepped too.
            // The order of the array is not kept.
            tweens[i] = tweens.back();
            tweens.pop_back();
            continue;
        }
        tween.elapsed += deltaTime;
        const float t = std::min(1.0f, tween.elapsed / tween.duration);
        Apply(tween, t);
        if (t >= 1.0f) {
            tweens[i] = tweens.back();
            tweens.pop_back();
            continue;
        }
        ++i;
    }
}

}  // namespace fc
