#pragma once

#include "engine/physics/Collider.h"

#include <array>

namespace fc {

class CharacterController;

// What one Move ran into: each surface that stopped or deflected the capsule
// (the ground under it too), as OnControllerColliderHit hands it to the
// controller's behaviours.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    Vector3 moveDirection;  // of the part of the move that met it
    float moveLength = 0.0f;
};

// Which sides the last Move touched. Bit flags.
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

// An upright capsule moved by game code, not by forces: Move sweeps it
// through the world and slides along what it meets (static and moving
// colliders alike; triggers are passed through and reported). It climbs steps
// up to `stepOffset` and walks slopes up to `slopeLimit` degrees; steeper ones
// act as walls. It keeps `skinWidth` of air between itself and what it
// touches. Rigidbodies bump into it but do not push it; it does not push them.
// Each surface a Move meets (static obstacles included) is reported to the
// behaviours on its object (OnControllerColliderHit) once the move is done.
class CharacterController : public Collider {
public:
    CharacterController();

    // Moves by `motion` (world space, metres) and returns what was touched.
    CollisionFlags Move(const Vector3& motion);
    // Moves at `speed` (m/s, vertical part ignored) for this frame's delta time,
    // with gravity; true when grounded afterwards.
    bool SimpleMove(const Vector3& speed);

    bool isGrounded() const { return grounded; }
    CollisionFlags collisionFlags() const { return lastFlags; }
    // Displacement of the last Move divided by the frame's delta time.
    const Vector3& velocity() const { return lastVelocity; }
    // What the last Move met, in the order met (at most maxHits).
    static constexpr int maxHits = 8;
    int hitCount() const { return hitTotal; }
    const ControllerColliderHit& hit(int index) const { return hitList[static_cast<std::size_t>(index)]; }

    float height() const { return shape().height; }
    void SetHeight(float value);
    float radius() const { return shape().radius; }
    void SetRadius(float value);
    const Vector3& center() const { return shape().center; }
    void SetCenter(const Vector3& value);

    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;   // metres
    float skinWidth = 0.08f;   // metres
    float minMoveDistance = 0.001f;

    bool isCharacterController() const override { return true; }

private:
    float fallSpeed = 0.0f;  // SimpleMove's gravity
    bool grounded = false;
    bool onWalkableGround = false;  // step offset applies only from walkable ground
    CollisionFlags lastFlags = CollisionFlags::None;
    Vector3 lastVelocity;
    std::array<ControllerColliderHit, maxHits> hitList{};
    int hitTotal = 0;
};

}  // namespace fc
