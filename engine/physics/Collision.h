#pragma once

#include "engine/math/Vector3.h"

#include <span>

namespace fc {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point of a contact, as seen by the receiving side: `normal` points from
// the other collider towards this one.
struct ContactPoint {
    Vector3 point;
    Vector3 normal;
    float separation = 0.0f;  // negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Stay/Exit receive: everything about the other side.
// Valid only during the call (the contacts live in the physics world's buffers).
struct Collision {
    Collider* collider = nullptr;      // the other collider
    // The other's body object when it has one (a compound reads as one thing),
    // else the collider's own object; `transform` is that object's.
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;    // the other's body, or null for a static collider
    // Velocity of the other side relative to this one at the start of the
    // step, so an impact reads its full speed even after the bounce.
    Vector3 relativeVelocity;
    // Empty for OnCollisionExit.
    std::span<const ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    // Out of range reads a default point.
    const ContactPoint& GetContact(int index) const {
        static const ContactPoint none;
        return index >= 0 && index < contactCount() ? contacts[index] : none;
    }
};

}  // namespace fc
