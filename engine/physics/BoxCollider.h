#pragma once

#include "engine/physics/Collider.h"

namespace fc {

// A box of `size` around `center`, both in the object's local space.
class BoxCollider : public Collider {
public:
    BoxCollider();

    const Vector3& center() const { return shape().center; }
    void SetCenter(const Vector3& value);
    const Vector3& size() const { return shape().size; }
    // Negative components are logged and taken as their absolute value.
    void SetSize(const Vector3& value);
};

}  // namespace fc
