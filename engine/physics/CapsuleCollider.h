#pragma once

#include "engine/physics/Collider.h"

namespace fc {

// A capsule along one local axis: `height` end to end (caps included, never
// less than twice the radius), `radius` around the axis, centred on `center`.
// Every setter may be called at run time; the shape is rebuilt before the
// next step or query.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider();

    const Vector3& center() const { return shape().center; }
    void SetCenter(const Vector3& value);
    float radius() const { return shape().radius; }
    void SetRadius(float value);
    float height() const { return shape().height; }
    void SetHeight(float value);
    // 0 = X, 1 = Y, 2 = Z; anything else is logged and ignored.
    int direction() const { return shape().direction; }
    void SetDirection(int axis);
};

}  // namespace fc
