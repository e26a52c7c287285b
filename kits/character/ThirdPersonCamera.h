#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace fc {

class Joystick;
class Transform;

// The third-person kit's orbit camera, on the camera's object. It circles
// `target` at `distance`, looking at a point `height` above it; a finger
// dragged over the screen (not over the HUD), the look joystick, or Q / E
// turn it, the drag's vertical tilts it within the pitch limits. With
// `autoRotate` it swings back behind the target while the target moves and
// nobody is looking around. A wall between the target and the camera pulls
// the camera in front of it.
class ThirdPersonCamera : public Behaviour {
public:
    Ref<Transform> target;
    Ref<Joystick> lookJoystick;
    float distance = 4.5f;
    float height = 1.6f;
    float yaw = 0.0f;    // degrees about world up
    float pitch = 12.0f; // degrees down
    float minPitch = -20.0f;
    float maxPitch = 60.0f;
    float dragSensitivity = 0.25f;  // degrees per pixel
    float lookSpeed = 140.0f;       // degrees per second at full stick or key
    bool autoRotate = true;
    float autoRotateSpeed = 2.0f;   // 1/s towards the target's heading
    float autoRotateDelay = 1.0f;   // s after the last look
    float collisionRadius = 0.25f;

    void Snap();
    // The finger drag over the look area (screen pixels) that turns the view
    // to look through `point` from the target's focus (a script's aim).
    Vector2 DragTowards(const Vector3& point) const;

    void OnEnable() override;
    void LateUpdate() override;

private:
    void ReadLook(float dt);
    void Place();

    float sinceLook = 0.0f;
    Vector3 lastTarget;
};

}  // namespace fc
