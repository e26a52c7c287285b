#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace fc {

class Transform;

// The starter kit's follow camera, on the camera's object: it keeps behind
// `target` at `distance` and `height`, looking at a point `lookHeight` above
// it, from the fixed heading `yaw` (a drill lane's direction), or from the
// target's own heading with `followHeading`. It glides after the target
// (`smoothing`: 1/s; 0 sticks to it), so a respawn or a cut is a quick swing,
// not a jump; `Snap` puts it in place at once.
class FollowCamera : public Behaviour {
public:
    Ref<Transform> target;
    float distance = 5.5f;
    float height = 2.6f;
    float lookHeight = 1.2f;
    float yaw = 0.0f;  // degrees about up
    bool followHeading = false;
    float smoothing = 8.0f;

    void Snap();

    void OnEnable() override;
    void LateUpdate() override;

private:
    Vector3 Wanted() const;
    void LookAtTarget();
};

}  // namespace fc
