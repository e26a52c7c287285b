/*
 * Holds one wheel's settings, inputs and last results, and links the wheel to the physics world's
 * wheel solver while it is enabled. Numbers are checked on the way in, so the solver, a friend
 * that works on the same fields, does not meet NaN or infinity from these setters. A changed
 * definition is announced to the solver by wheel id, while torques and steer are just stored in
 * the state. The id is non-zero exactly while the wheel is registered, and the world pointer is
 * used only then.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/physics/internal/WheelSolver.h"
#include "engine/platform/Log.h"

#include <cmath>
#include <string>

namespace fc {

namespace {

// 60 / 2π, about 9.549: a wheel turning at 10 rad/s makes about 95.5 rpm.
constexpr float radiansToRpm = 60.0f / 6.28318530718f;

bool Finite(float v) { return std::isfinite(v); }

// A bad number from a level file or game code becomes the default, logged,
// instead of reaching the solver.
float Positive(float value, float fallback, const std::string& owner, const char* what) {
    // The finite test is needed besides the comparison: NaN fails any comparison, but infinity
    // would pass as above 0.
    if (Finite(value) && value > 0) return value;
    Log::Warning("WheelCollider on '" + owner + "': " + what + " must be above 0; using the default");
    return fallback;
}

float NonNegative(float value, float fallback, const std::string& owner, const char* what) {
    if (Finite(value) && value >= 0) return value;
    Log::Warning("WheelCollider on '" + owner + "': " + what + " must be 0 or more; using the default");
    return fallback;
}

// Starts from a copy of the input, so fields without a check, such as the ground mask, pass
// through unchanged. Each bad number is replaced on its own and the good ones beside it survive.
WheelDef Checked(const WheelDef& in, const std::string& owner) {
    const WheelDef d;
    WheelDef out = in;
    out.radius = Positive(in.radius, d.radius, owner, "radius");
    out.mass = Positive(in.mass, d.mass, owner, "mass");
    if (!Finite(in.center.x) || !Finite(in.center.y) || !Finite(in.center.z)) out.center = d.center;
    out.suspension.travel = Positive(in.suspension.travel, d.suspension.travel, owner, "suspension travel");
    out.suspension.spring = Positive(in.suspension.spring, d.suspension.spring, owner, "spring");
    out.suspension.damper = NonNegative(in.suspension.damper, d.suspension.damper, owner, "damper");
    out.suspension.maxForce = Positive(in.suspension.maxForce, d.suspension.maxForce, owner, "maximum force");
    out.friction.peak = NonNegative(in.friction.peak, d.friction.peak, owner, "peak friction");
    out.friction.sliding = NonNegative(in.friction.sliding, d.friction.sliding, owner, "sliding friction");
    out.friction.peakSlip = Positive(in.friction.peakSlip, d.friction.peakSlip, owner, "peak slip");
    out.friction.slideSlip = Positive(in.friction.slideSlip, d.friction.slideSlip, owner, "slide slip");
    // Keeps the slide threshold above the peak one, so the fall from peak to sliding grip has a
    // width. With a peak slip of 0.5 and a slide slip of 0.4, the latter becomes 0.501.
    if (out.friction.slideSlip <= out.friction.peakSlip) out.friction.slideSlip = out.friction.peakSlip + 1e-3f;
    out.friction.corneringStiffness =
        Positive(in.friction.corneringStiffness, d.friction.corneringStiffness, owner, "cornering stiffness");
    out.friction.rigidSpeed = NonNegative(in.friction.rigidSpeed, d.friction.rigidSpeed, owner, "rigid speed");
    out.friction.rollingResistance =
        NonNegative(in.friction.rollingResistance, d.friction.rollingResistance, owner, "rolling resistance");
    return out;
}

}  // namespace

WheelCollider::~WheelCollider() { Unregister(); }

void WheelCollider::SetDefinition(const WheelDef& value) {
    def = Checked(value, name());
    DefinitionChanged();
}

void WheelCollider::SetRadius(float value) {
    // The fallback here is the radius in force, so a bad value leaves the wheel's size as it was.
    def.radius = Positive(value, def.radius, name(), "radius");
    DefinitionChanged();
}

void WheelCollider::SetCenter(const Vector3& value) {
    if (!Finite(value.x) || !Finite(value.y) || !Finite(value.z)) return;
    def.center = value;
    DefinitionChanged();
}

void WheelCollider::SetMotorTorque(float value) { state.motorTorque = Finite(value) ? value : 0.0f; }

// A brake has no direction, so a negative torque becomes 0; the motor torque keeps its sign and
// can drive backwards.
void WheelCollider::SetBrakeTorque(float value) { state.brakeTorque = Finite(value) && value > 0 ? value : 0.0f; }

void WheelCollider::SetSteerAngle(float degrees) { state.steerAngle = Finite(degrees) ? degrees : 0.0f; }

float WheelCollider::rpm() const { return state.angularVelocity * radiansToRpm; }

bool WheelCollider::GetGroundHit(WheelHit& out) const {
    if (!grounded) return false;
    out = hit;
    return true;
}

Vector3 WheelCollider::mountPoint() const { return transform()->TransformPoint(def.center); }

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    // The body's transform is what the player sees (interpolated or not); the
    // wheel hangs below its mount by the suspension's current length.
    const Rigidbody* body = GetComponentInParent<Rigidbody>();
    const Transform* frame = body != nullptr ? body->transform() : transform();
    const Quaternion bodyRotation = frame->rotation();
    const Vector3 up = bodyRotation * Vector3::up;
    // Compression shortens the drop: with 0.35 m of travel and 0.2 m of compression the wheel's
    // centre sits 0.15 m below the mount.
    const float length = def.suspension.travel - state.compression;
    position = mountPoint() - up * length;
    // Read from right to left: spin about the axle first, then steer about the up axis, then the
    // body's turn. Swapped, the steered axle would no longer be the one the wheel spins about.
    rotation = bodyRotation * Quaternion::AngleAxis(state.steerAngle, Vector3::up) *
               Quaternion::AngleAxis(state.spinAngle, Vector3::right);
}

void WheelCollider::SetState(const WheelState& value) {
    state = value;
    if (!Finite(state.spinAngle)) state.spinAngle = 0;
    if (!Finite(state.angularVelocity)) state.angularVelocity = 0;
    if (!Finite(state.compression) || state.compression < 0) state.compression = 0;
    // The limit is the travel of the current definition, so restore the definition before the
    // state or a deep compression may be cut short.
    if (state.compression > def.suspension.travel) state.compression = def.suspension.travel;
    if (!Finite(state.slipSpeed) || state.slipSpeed < 0) state.slipSpeed = 0;
    SetMotorTorque(state.motorTorque);
    SetBrakeTorque(state.brakeTorque);
    SetSteerAngle(state.steerAngle);
}

void WheelCollider::OnEnable() { Register(); }

void WheelCollider::OnDisable() { Unregister(); }

void WheelCollider::OnDestroy() { Unregister(); }

void WheelCollider::DefinitionChanged() {
    if (wheelId != 0) world->impl().wheels().Changed(wheelId);
}

void WheelCollider::Register() {
    // A second call while registered does nothing, so one component cannot hold two wheels in the
    // solver.
    if (wheelId != 0) return;
    world = PhysicsWorld::Current();
    if (world == nullptr) {
        Log::Warning("WheelCollider on '" + name() + "': no engine is running, so it stays out of physics");
        return;
    }
    wheelId = world->impl().wheels().Add(*this);
    if (wheelId == 0) world = nullptr;
}

// Reached from disable, destroy and the destructor; after the first call the id is 0 and the rest
// return at once. The state is kept for a later enable, but the ground hit is no longer reported.
void WheelCollider::Unregister() {
    if (wheelId == 0) return;
    world->impl().wheels().Remove(wheelId);
    wheelId = 0;
    world = nullptr;
    grounded = false;
}

}  // namespace fc
