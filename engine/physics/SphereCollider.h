#pragma once

#include "engine/physics/Collider.h"

namespace fc {

// A sphere of `radius` around `center` (local space). Under a non-uniform
// scale the largest axis scales the radius.
class SphereCollider : public Collider {
public:
    SphereCollider();

    const Vector3& center() const { return shape().center; }
    void SetCenter(const Vector3& value);
    float radius() const { return shape().radius; }
    // Negative is logged and taken as its absolute value.
    void SetRadius(float value);
};

}  // namespace fc
