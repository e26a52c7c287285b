/*
 * Moves a camera along its own forward axis while a button is held and refits its field of view to
 * the distance left. Start records the frustum height that all later fitting uses; Update moves
 * first and then measures, so the view matches the camera's place in the same frame.
 */
#include "game/campaign/DollyZoomEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace fc {

DollyZoomEffect::DollyZoomEffect() {
    RegisterMethod("ToogleForWardBool", &DollyZoomEffect::ToogleForWardBool);
    RegisterMethod("ToogleBackWardBool", &DollyZoomEffect::ToogleBackWardBool);
}

float DollyZoomEffect::DistanceToTarget() const {
    if (!target) return 0.0f;
    return Vector3::Distance(transform()->position(), target->position());
}

float DollyZoomEffect::ComputeHeight(float distance) const {
    const float fov = camera ? camera->fieldOfView : 60.0f;
    return 2.0f * distance * Mathf::Tan(fov * 0.5f * Mathf::Deg2Rad);
}

float DollyZoomEffect::ComputeFieldOfView(float height, float distance) {
    // The limit of 2 atan as the distance nears 0, returned without dividing by it; Update then
    // caps it.
    if (distance <= 0.0f) return 180.0f;
    return 2.0f * Mathf::Atan(height * framingFactor / distance) * Mathf::Rad2Deg;
}

float DollyZoomEffect::minimumDistance() const {
    // ComputeFieldOfView solved for the distance at the widest view: a height of 10 gives 10 x 0.3
    // / tan 60 = 1.73.
    return initialFrustumHeight * framingFactor / Mathf::Tan(maxFieldOfView * 0.5f * Mathf::Deg2Rad);
}

void DollyZoomEffect::Start() {
    camera = GetComponent<Camera>();
    // Needs `camera` set by the line before, or the height would come from the 60 degree fallback.
    initialFrustumHeight = ComputeHeight(DistanceToTarget());
}

float DollyZoomEffect::AllowedForward(float wanted) const {
    if (wanted <= 0.0f || !target) return wanted;
    // |r + f t| = dMin along the unit forward f, r from the target to the camera.
    const Vector3 r = transform()->position() - target->position();
    const Vector3 f = transform()->forward();
    const float dMin = minimumDistance();
    // Negative while the target lies ahead of the camera, positive once it is behind.
    const float b = Vector3::Dot(r, f);
    const float c = r.sqrMagnitude() - dMin * dMin;
    if (c <= 0.0f) return b < 0.0f ? 0.0f : wanted;  // already at the stop: only away
    const float disc = b * b - c;
    if (disc < 0.0f || b >= 0.0f) return wanted;  // this line never comes that near ahead
    // The smaller root is where the path first meets the stop sphere. With the target 10 ahead and
    // dMin 2, b is -10, c is 96 and disc is 4, so reach is 10 - 2 = 8.
    const float reach = -b - std::sqrt(disc);
    return std::min(wanted, std::max(reach, 0.0f));
}

void DollyZoomEffect::Update() {
    // Forward wins when both buttons are held.
    moveValue = moveForward ? maxMoveValue : moveBackWard ? -maxMoveValue : 0.0f;
    const float step = moveValue * Time::deltaTime * dollySpeed;
    const float along = AllowedForward(step);
    if (along != 0.0f) transform()->Translate(Vector3::forward * along, Space::Self);
    if (!camera || !target) return;
    const float fov = ComputeFieldOfView(initialFrustumHeight, DistanceToTarget());
    camera->fieldOfView = std::min(fov, maxFieldOfView);
}

}  // namespace fc
