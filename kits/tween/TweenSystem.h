#pragma once

#include "engine/core/EngineSubsystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "kits/tween/Tween.h"

#include <vector>

namespace fc {

class Transform;

// Runs the tweens of the current engine (added on first use). Records live in
// one reused array, so a steady stream of tweens allocates nothing.
class TweenSystem : public EngineSubsystem {
public:
    static TweenSystem* Current();

    void Rotate(Transform* target, const Vector3& euler, float duration, RotateMode mode, Ease ease);
    void Kill(const Transform* target);
    bool IsTweening(const Transform* target) const;
    int activeCount() const { return static_cast<int>(tweens.size()); }

    int order() const override { return 200; }
    void OnAfterUpdate(float deltaTime) override;
    void OnSceneUnloading(Scene&) override { tweens.clear(); }

private:
    struct RotationTween {
        Ref<Transform> target;
        Quaternion from;
        Quaternion to;
        Vector3 fromEuler;
        Vector3 toEuler;
        RotateMode mode = RotateMode::Fast;
        Ease ease = Ease::OutQuad;
        float duration = 0.0f;
        float elapsed = 0.0f;
    };

    static void Apply(const RotationTween& tween, float t);

    std::vector<RotationTween> tweens;
};

}  // namespace fc
