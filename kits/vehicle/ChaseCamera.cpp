/*
 * Trails a target from behind and above, turned towards a point over it. LateUpdate eases the
 * heading and position by separate blends, while Snap clears placed so that Place jumps straight
 * to the wanted pose. Without a target Place changes nothing, and placed stays false after a snap
 * until one is there.
 */
#include "kits/vehicle/ChaseCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace fc {

void ChaseCamera::SetTarget(Transform* target) {
    playerCar = target;
    Snap();
}

void ChaseCamera::Snap() {
    placed = false;
    Place(1.0f, 1.0f);
}

void ChaseCamera::OnEnable() { Snap(); }

void ChaseCamera::LateUpdate() {
    const float dt = Time::deltaTime;
    // Frame-rate independent blends: the same path at 30 or 120 frames a second.
    Place(1.0f - std::exp(-positionSmoothing * dt), 1.0f - std::exp(-headingSmoothing * dt));
}

void ChaseCamera::Place(float positionBlend, float headingBlend) {
    const Transform* target = playerCar.get();
    if (target == nullptr) return;
    const Vector3 forward = target->forward();
    // Heading 0 faces +z and 90 faces +x; the target's pitch and roll do not tilt the camera.
    const float targetHeading = std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
    if (!placed) {
        heading = targetHeading;
    } else {
        // Takes the short way round: from 350 to 10 is +20, so a blend of 0.5 gives 360.
        heading += Mathf::DeltaAngle(heading, targetHeading) * headingBlend;
    }
    const float radians = heading * Mathf::Deg2Rad;
    const Vector3 back(-std::sin(radians), 0.0f, -std::cos(radians));
    const Vector3 focus = target->position() + Vector3(0, targetHeight, 0);
    const Vector3 wanted = target->position() + back * distance + Vector3(0, height, 0);
    Transform* self = transform();
    const Vector3 position = placed ? Vector3::Lerp(self->position(), wanted, positionBlend) : wanted;
    const Vector3 look = focus - position;
    // Uses the eased position, so the focus stays level in view while the camera lags. A focus 3
    // below and 4 ahead gives about -37 degrees, negated below to look down.
    const float level = std::atan2(look.y, std::sqrt(look.x * look.x + look.z * look.z)) * Mathf::Rad2Deg;
    // Positive Euler x tips the view down.
    self->SetPositionAndRotation(position, Quaternion::Euler(-level + pitch, heading, 0.0f));
    placed = true;
}

}  // namespace fc
