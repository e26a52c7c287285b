#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Transform;

enum class WalkState { Idle, Walking, Arrived };

// Walks the character it sits on to a target the way a player would: it
// pushes the "Horizontal" / "Vertical" axes the kit's controllers read,
// relative to `cameraTransform`'s heading (world axes without one), until
// the character stands within `arriveDistance` (ground distance); then it
// hands the axes back to the keyboard.
class WalkAutopilot : public Behaviour {
public:
    Ref<Transform> cameraTransform;
    float arriveDistance = 1.0f;

    void WalkTo(Transform* target);
    void Stop();
    WalkState state() const { return current; }
    float remainingDistance() const;

    void Update() override;
    void OnDisable() override;

private:
    Ref<Transform> target;
    WalkState current = WalkState::Idle;
};

}  // namespace fc
