#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>

namespace fc {

class Rigidbody;

enum class JointType {
    Fixed,  // welds the two bodies in their pose at creation
    Ball,   // a shared point; turning optionally limited per axis (a trailer's kingpin)
    Hinge,  // a shared point and axis; optionally limited angle (a gate, a tailboard)
};

// Which joint. Typed so it cannot be confused with a body or collider id;
// the value carries a slot and a generation, so an id kept past its joint's
// end (removed, or one of its bodies gone) no longer resolves. 0 is none.
struct JointId {
    std::uint32_t value = 0;
    bool IsNull() const { return value == 0; }
    friend bool operator==(JointId a, JointId b) { return a.value == b.value; }
    friend bool operator!=(JointId a, JointId b) { return a.value != b.value; }
};

// What a joint is made from. Anchors are in each body's local space
// (Transform::TransformPoint), so a trailer's kingpin is named where it sits
// on the trailer and the coupling where it sits on the truck. `FromWorldPivot`
// fills both from one world point. The joined pair does not collide unless
// `collideConnected` is set.
struct JointDef {
    JointType type = JointType::Ball;
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;  // null: A is held to the world at `anchorB`, a world point
    Vector3 anchorA;
    Vector3 anchorB;
    // Hinge: the axis in A's local space and the range of the angle about it
    // (degrees, 0 = the pose at creation; a range of 360 or more is free).
    Vector3 axis = Vector3::right;
    float lowerAngle = -180.0f;
    float upperAngle = 180.0f;
    // Ball: how far B may turn from its pose at creation, seen from A, about
    // A's up (yaw), right (pitch, at most 85) and forward (roll) axes, in
    // degrees either way. 180 or more leaves that axis free.
    float yawLimit = 180.0f;
    float pitchLimit = 180.0f;
    float rollLimit = 180.0f;
    bool collideConnected = false;

    // A joint of `type` between `a` and `b` (or the world) about `pivot`, in
    // their poses as they are now.
    static JointDef FromWorldPivot(JointType type, Rigidbody* a, Rigidbody* b, const Vector3& pivot);
};

}  // namespace fc
