#pragma once

#include "engine/math/Vector3.h"

namespace fc {

class Collider;
class Rigidbody;
class Transform;

// Result of a ray or sphere cast. `transform` is the rigidbody's transform
// when the collider belongs to one, else the collider's own.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    int triangleIndex = -1;  // for mesh colliders, else -1
};

}  // namespace fc
