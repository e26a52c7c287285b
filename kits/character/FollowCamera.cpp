/*
 * Places the camera behind and above its target, then turns it to the focus point. Snap and
 * LateUpdate both check the target first, because Wanted and LookAtTarget use it unchecked.
 */
#include "kits/character/FollowCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <cmath>

namespace fc {

void FollowCamera::OnEnable() { Snap(); }

Vector3 FollowCamera::Wanted() const {
    const Transform* t = target.get();
    const float heading = followHeading ? t->eulerAngles().y : yaw;
    const Vector3 back = Quaternion::Euler(0.0f, heading, 0.0f) * Vector3::back;
    return t->position() + back * distance + Vector3(0, height, 0);
}

void FollowCamera::LookAtTarget() {
    const Vector3 focus = target->position() + Vector3(0, lookHeight, 0);
    const Vector3 toFocus = focus - transform()->position();
    // With the camera on the focus point there is no direction to look in, so the old rotation
    // stays.
    if (toFocus.sqrMagnitude() > 1e-6f) transform()->SetRotation(Quaternion::LookRotation(toFocus, Vector3::up));
}

void FollowCamera::Snap() {
    if (!target) return;
    transform()->SetPosition(Wanted());
    LookAtTarget();
}

void FollowCamera::LateUpdate() {
    if (!target) return;
    const float dt = Time::deltaTime;
    // The exponential keeps the glide independent of frame rate: 8 at 1/60 s covers about 12.5% of
    // the gap.
    const float blend = smoothing > 0.0f ? 1.0f - std::exp(-smoothing * dt) : 1.0f;
    transform()->SetPosition(Vector3::Lerp(transform()->position(), Wanted(), blend));
    LookAtTarget();
}

}  // namespace fc
