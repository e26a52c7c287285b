#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace fc {

class Collider;
class PhysicsWorld;
class PhysicsWorldImpl;

// Spring and damper of one wheel's suspension. The spring pushes with
// `spring` newtons per metre of compression (0 at full extension); the damper
// resists compression speed. The defaults carry about 1.5 t per wheel with
// ~0.2 m of sag, a truck's share on six wheels.
struct WheelSuspension {
    float travel = 0.35f;      // m between full extension and the bump stop
    float spring = 75000.0f;   // N/m
    float damper = 9000.0f;    // N·s/m
    float maxForce = 120000.0f;  // N, so a hard landing cannot fling the body
};

// Grip of the tyre: `peak` friction while it grips (slip speed below
// `peakSlip`), falling to `sliding` once the contact patch slides faster than
// `slideSlip` (m/s). Longitudinal and lateral forces share one friction circle.
struct WheelFriction {
    float peak = 1.0f;
    float sliding = 0.75f;
    float peakSlip = 0.5f;   // m/s
    float slideSlip = 2.0f;  // m/s
    float rollingResistance = 0.008f;  // of the load, opposing the wheel's roll
    // Sideways force per radian of slip angle, as a multiple of the load: the
    // tyre's give that lets a tandem axle follow a turn. Below `rigidSpeed`
    // (m/s along the road) the tyre holds sideways rigidly, so a parked
    // truck does not creep across a slope.
    float corneringStiffness = 6.0f;
    float rigidSpeed = 0.3f;
};

// Everything a wheel is made from; the defaults are the tuned truck wheel.
struct WheelDef {
    float radius = 0.5f;  // m
    float mass = 40.0f;   // kg, for the wheel's own spin inertia (a solid disc)
    Vector3 center;       // mount point in the wheel object's local space (top of the travel)
    WheelSuspension suspension;
    WheelFriction friction;
    LayerMask groundMask = LayerMask(~(1 << 2));  // everything but "Ignore Raycast"
};

// Where a wheel touches the ground, from the last step.
struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;   // along the road, where the wheel rolls
    Vector3 sidewaysDir;  // across the tyre
    float force = 0.0f;          // suspension load, N
    float forwardSlip = 0.0f;    // m/s of the contact patch along forwardDir relative to the tyre surface
    float sidewaysSlip = 0.0f;   // m/s across
    Collider* collider = nullptr;
};

// What rewind needs to put a wheel back exactly as it was.
struct WheelState {
    float spinAngle = 0.0f;        // degrees about the axle, 0..360
    float angularVelocity = 0.0f;  // rad/s about the axle, positive rolling forward
    float compression = 0.0f;      // m
    float steerAngle = 0.0f;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float slipSpeed = 0.0f;        // the last step's slip, which picks the grip of the next
};

// One raycast wheel of the nearest Rigidbody at or above its object. Each
// physics step (before the body moves) it casts a ray down the body's up axis
// from its mount point, pushes the body up with its suspension, and grips the
// ground with tyre friction: motor and brake torque turn the wheel, the
// contact patch pulls the body along and holds it sideways within the
// friction circle. The object's own rotation is ignored: wheels steer about
// the body's up axis by `steerAngle` and roll about its right axis.
//
// A body with wheels never falls asleep (its wheels hold it, not contacts).
class WheelCollider : public Behaviour {
public:
    ~WheelCollider() override;

    const WheelDef& definition() const { return def; }
    // Replaces every setting; bad numbers are logged and fall back to defaults.
    void SetDefinition(const WheelDef& value);
    float radius() const { return def.radius; }
    void SetRadius(float value);
    const Vector3& center() const { return def.center; }
    void SetCenter(const Vector3& value);

    // Driving inputs, applied from the next step. Torques in N·m; the brake
    // holds against at most that much; steer in degrees (positive turns right).
    float motorTorque() const { return state.motorTorque; }
    void SetMotorTorque(float value);
    float brakeTorque() const { return state.brakeTorque; }
    void SetBrakeTorque(float value);
    float steerAngle() const { return state.steerAngle; }
    void SetSteerAngle(float degrees);

    // Revolutions per minute about the axle (negative rolling backwards).
    float rpm() const;
    bool isGrounded() const { return grounded; }
    // False when the wheel did not touch anything in the last step.
    bool GetGroundHit(WheelHit& out) const;
    // Where the wheel's centre is and how it is turned (steer and spin), for
    // the visible wheel.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // The world-space mount point (top of the suspension travel).
    Vector3 mountPoint() const;

    WheelState GetState() const { return state; }
    void SetState(const WheelState& value);

    // ---- for the physics world ----
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class WheelSolver;

    void Register();
    void Unregister();
    void DefinitionChanged();

    WheelDef def;
    WheelState state;
    WheelHit hit;
    bool grounded = false;
    PhysicsWorld* world = nullptr;
    std::uint32_t wheelId = 0;
};

}  // namespace fc
