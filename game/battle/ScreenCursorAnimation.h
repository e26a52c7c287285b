#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <string>
#include <vector>

namespace fc {

class FirstPersonController;
class GameObject;
class Image;
class Transform;

// The battle crosshair. Its pieces spread apart while the player holds fire
// and close when fire stops. Every frame a ray from the muzzle looks for a
// shootable target (by tag): the target indicator shows while one is in
// line, and with auto fire on the gun's trigger follows it.
class ScreenCursorAnimation : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<FirstPersonController> fps;
    std::vector<Ref<Image>> CrosshairImages;
    float ExpansionSensitivity = 10.0f;
    float ReturnSpeed = 8.0f;
    float MaxExpansion = 50.0f;
    Ref<Transform> rayOriginTransform;
    LayerMask DetectionLayerMask = LayerMask::Everything();
    std::vector<std::string> ShootableTags{"Enemy", "Destructible", "Shootable"};
    Ref<GameObject> ShootableTargetIndicator;
    float horizontalAngleOffset = 0.0f;
    float verticalAngleOffset = 0.0f;
    bool showDebugRay = true;
    Color debugRayColor{1.0f, 0.0f, 0.0f, 1.0f};
    float debugRayDuration = 0.1f;
    float maxRayDistance = 1000.0f;

    // ---- run time ----
    std::vector<Vector3> defaultPositions;
    Vector3 defaultScale{1.0f, 1.0f, 1.0f};
    float currentExpansion = 0.0f;
    bool isFiring = false;
    Vector3 currentRayOrigin;
    Vector3 currentRayDirection;
    bool shootableInLine = false;  // the last detection's answer

    ScreenCursorAnimation();

    void Start() override;
    void Update() override;

    void IsFiring(bool value) { isFiring = value; }
    void SetRayOffsets(float horizontalDegrees, float verticalDegrees);
    void ResetRayOffsets() { SetRayOffsets(0.0f, 0.0f); }
    Vector2 GetRayOffsets() const { return {horizontalAngleOffset, verticalAngleOffset}; }
    void SetRayOriginTransform(Transform* newTransform);
    Ray GetCurrentRay() const;

    bool IsShootableTag(const std::string& tag) const;

private:
    void Expand();
    void Detect();
};

}  // namespace fc
