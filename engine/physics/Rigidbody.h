#pragma once

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace fc {

class PhysicsWorld;
class PhysicsWorldImpl;

enum class ForceMode {
    Force,           // newtons, over the step: mass matters
    Acceleration,    // m/s², over the step: mass ignored
    Impulse,         // N·s, at once: mass matters
    VelocityChange,  // m/s, at once: mass ignored
};

// Bit flags; freezes are along and about the world axes.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class RigidbodyInterpolation {
    None,         // the transform jumps from step to step
    Interpolate,  // the transform is blended between the last two steps every frame
};

enum class CollisionDetectionMode {
    Discrete,
    Continuous,  // swept against everything: fast bodies do not pass through thin walls
    ContinuousDynamic = Continuous,
    ContinuousSpeculative = Continuous,
};

// Everything rewind needs to put a body back where and how it was.
struct RigidbodyState {
    Vector3 position;
    Quaternion rotation;
    Vector3 velocity;
    Vector3 angularVelocity;
    bool sleeping = false;
};

// Puts the object under physics. Dynamic bodies move by forces and contacts
// and write their pose to the transform after every step; setting the
// transform's position or rotation teleports them. Kinematic bodies follow
// their transform (or MovePosition / MoveRotation) and push dynamic ones.
// The colliders on this object and its children (up to the next Rigidbody)
// make up its shape; with none it still moves, but touches nothing.
//
// Velocities are world space; angular velocity is in radians per second.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return bodyMass; }
    // Zero or less is logged and stored as 1e-7.
    void SetMass(float value);
    // Linear damping: each step the velocity is divided by (1 + drag · dt).
    float drag() const { return linearDrag; }
    void SetDrag(float value);
    float angularDrag() const { return rotationalDrag; }
    void SetAngularDrag(float value);
    bool useGravity() const { return gravityOn; }
    void SetUseGravity(bool value);
    bool isKinematic() const { return kinematic; }
    void SetIsKinematic(bool value);
    RigidbodyConstraints constraints() const { return bodyConstraints; }
    void SetConstraints(RigidbodyConstraints value);
    RigidbodyInterpolation interpolation() const { return interpolationMode; }
    void SetInterpolation(RigidbodyInterpolation value);
    CollisionDetectionMode collisionDetectionMode() const { return detectionMode; }
    void SetCollisionDetectionMode(CollisionDetectionMode value);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& value);

    // The body's pose (the transform's, as of the last step).
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleport now (the transform follows at once).
    void SetPosition(const Vector3& value);
    void SetRotation(const Quaternion& value);

    // Centre of mass relative to the transform, in its rotated (unscaled)
    // frame. Computed from the colliders (uniform density) until set.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& value);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition`, scaled by 1 - distance / radius
    // (distance from the explosion to the centre of mass; nothing at or beyond
    // the radius; a radius of 0 means full force at any distance). The push
    // points from a spot `upwardsModifier` below the explosion, which throws
    // things upwards.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    // Kinematic: moves there during the next step, pushing what is in the way.
    // Dynamic: a teleport at the next step (velocity kept).
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // Pose, velocities and sleep in one record; SetState teleports (the
    // transform follows at once, interpolation restarts there) and, on a
    // dynamic body, drops the contacts Bullet cached for it, so a restored
    // state steps alike however the body got there. Wheels keep their own
    // state (WheelCollider::GetState).
    RigidbodyState GetState() const;
    void SetState(const RigidbodyState& state);

    // ---- for the physics world ----
    std::uint32_t physicsId() const { return bodyId; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorldImpl;

    PhysicsWorldImpl* Live() const;
    void SettingsChanged();
    void ShapeOrMassChanged();

    PhysicsWorld* world = nullptr;
    std::uint32_t bodyId = 0;
    float bodyMass = 1.0f;
    float linearDrag = 0.0f;
    float rotationalDrag = 0.05f;
    bool gravityOn = true;
    bool kinematic = false;
    bool customCenterOfMass = false;
    Vector3 explicitCenterOfMass;
    RigidbodyConstraints bodyConstraints = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolationMode = RigidbodyInterpolation::None;
    CollisionDetectionMode detectionMode = CollisionDetectionMode::Discrete;
};

}  // namespace fc
