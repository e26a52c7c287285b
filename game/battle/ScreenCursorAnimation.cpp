/*
 * Each Update first animates the crosshair from isFiring, then casts one ray and acts on what it
 * hits. Expand eases currentExpansion toward its goal and applies it as offsets from the resting
 * positions, or as a scale when there is a single piece. Detect stores the ray and its answer in
 * fields, then switches the indicator and, for an auto-firing gun, the trigger. Start has to come
 * first, since it records the resting layout and picks the ray's origin.
 */
#include "game/battle/ScreenCursorAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/Image.h"
#include "game/battle/FirstPersonController.h"
#include "game/battle/WeaponManager.h"

namespace fc {
namespace {

// A vector too short to have a usable direction gives zero, so a crosshair piece at the centre is
// not pushed anywhere.
Vector3 NormalisedOrZero(const Vector3& v) { return v.magnitude() < 0.00001f ? Vector3::zero : v.normalized(); }

}  // namespace

ScreenCursorAnimation::ScreenCursorAnimation() {
    RegisterMethod("IsFiring", &ScreenCursorAnimation::IsFiring);
    RegisterMethod("ResetRayOffsets", &ScreenCursorAnimation::ResetRayOffsets);
}

void ScreenCursorAnimation::Start() {
    if (!rayOriginTransform) {
        auto* gun = GameObject::FindObjectOfType<WeaponManager>();
        rayOriginTransform = gun && gun->muzzlePosition ? gun->muzzlePosition.get() : transform();
    }
    if (!CrosshairImages.empty() && CrosshairImages[0]) defaultScale = CrosshairImages[0]->transform()->localScale();
    defaultPositions.clear();
    for (const Ref<Image>& piece : CrosshairImages) {
        // A missing piece still adds an entry, which keeps both lists matched by index for Expand.
        defaultPositions.push_back(piece ? piece->transform()->localPosition() : Vector3::zero);
    }
    if (ShootableTargetIndicator) ShootableTargetIndicator->SetActive(false);
}

void ScreenCursorAnimation::Update() {
    Expand();
    Detect();
}

void ScreenCursorAnimation::Expand() {
    if (CrosshairImages.empty()) return;
    const float target = isFiring ? MaxExpansion : 0.0f;
    const float rate = isFiring ? ExpansionSensitivity : ReturnSpeed;
    // Each frame covers a share of the remaining distance: at rate 10 and a 0.02 s frame, 0 goes
    // to 10 and then 18 on the way to 50. The clamp keeps a long frame from overshooting.
    currentExpansion += (target - currentExpansion) * Mathf::Clamp01(rate * Time::deltaTime);
    if (CrosshairImages.size() == 1) {
        if (!CrosshairImages[0]) return;
        // The full expansion of 50 adds 5 to the scale; the resting x scale serves for all three
        // axes.
        const float s = defaultScale.x + currentExpansion * 0.1f;
        CrosshairImages[0]->transform()->SetLocalScale({s, s, s});
        return;
    }
    for (std::size_t i = 0; i < CrosshairImages.size() && i < defaultPositions.size(); ++i) {
        if (!CrosshairImages[i]) continue;
        Transform* piece = CrosshairImages[i]->transform();
        const Vector3 away = NormalisedOrZero(piece->localPosition());
        piece->SetLocalPosition(defaultPositions[i] + away * currentExpansion);
    }
}

bool ScreenCursorAnimation::IsShootableTag(const std::string& tag) const {
    for (const std::string& shootable : ShootableTags) {
        if (tag == shootable) return true;
    }
    return false;
}

void ScreenCursorAnimation::Detect() {
    // Without an indicator or an origin the whole detection is skipped, auto fire included, and
    // shootableInLine keeps its last value.
    if (!ShootableTargetIndicator || !rayOriginTransform) return;
    const Transform& origin = *rayOriginTransform;
    // The right-hand factor acts first: the forward direction is pitched about the origin's right,
    // then turned about its up.
    const Quaternion turn = Quaternion::AngleAxis(horizontalAngleOffset, origin.up()) *
                            Quaternion::AngleAxis(verticalAngleOffset, origin.right());
    currentRayOrigin = origin.position();
    currentRayDirection = turn * origin.forward();
    RaycastHit hit;
    const bool any = Physics::Raycast(currentRayOrigin, currentRayDirection, hit, maxRayDistance, DetectionLayerMask);
    shootableInLine = any && hit.collider && IsShootableTag(hit.collider->gameObject()->tag());
    if (ShootableTargetIndicator->activeSelf() != shootableInLine) ShootableTargetIndicator->SetActive(shootableInLine);
    WeaponManager* gun = fps ? fps->currentWeaponManager.get() : nullptr;
    // With auto fire off, the trigger is left alone.
    if (!gun || !gun->autoFiring) return;
    if (shootableInLine) {
        // Pulled once per sighting: a dry gun clicks once, not every frame.
        if (!gun->isFiring) gun->ToogleFiring(true);
    } else {
        gun->ToogleFiring(false);
    }
}

void ScreenCursorAnimation::SetRayOffsets(float horizontalDegrees, float verticalDegrees) {
    horizontalAngleOffset = horizontalDegrees;
    verticalAngleOffset = verticalDegrees;
}

void ScreenCursorAnimation::SetRayOriginTransform(Transform* newTransform) { rayOriginTransform = newTransform; }

// Gives the ray of the last detection, so a changed origin or offset shows up only after the next
// Detect.
Ray ScreenCursorAnimation::GetCurrentRay() const {
    Ray ray;
    ray.origin = currentRayOrigin;
    ray.direction = NormalisedOrZero(currentRayDirection);
    return ray;
}

}  // namespace fc
