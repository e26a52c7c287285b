#include "engine/physics/internal/WheelSolver.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

// Enough passes for six wheels, a trailer and a joint to agree; each pass is
// a handful of dot products per wheel.
constexpr int frictionIterations = 8;
// A free wheel in the air cannot spin up without bound.
constexpr float maxSpin = 400.0f;  // rad/s
constexpr float radToDeg = 57.2957795f;

btVector3 Normalized(const btVector3& v, const btVector3& fallback) {
    const btScalar length = v.length();
    return length > btScalar(1e-6) ? v / length : fallback;
}

float Grip(const WheelFriction& f, float slipSpeed) {
    if (slipSpeed <= f.peakSlip) return f.peak;
    if (slipSpeed >= f.slideSlip) return f.sliding;
    const float t = (slipSpeed - f.peakSlip) / (f.slideSlip - f.peakSlip);
    return f.peak + (f.sliding - f.peak) * t;
}

}  // namespace

struct WheelSolver::Slot {
    WheelCollider* wheel = nullptr;
    std::uint32_t generation = 1;
    bool used = false;
    bool needsMount = true;
    std::uint32_t bodyId = 0;
    btVector3 mountLocal{0, 0, 0};  // in the body transform's rotated, unscaled frame
    bool warnedNoBody = false;

    // Per-step scratch.
    btRigidBody* body = nullptr;
    bool dynamic = false;
    bool grounded = false;
    btRigidBody* ground = nullptr;  // a dynamic body under the wheel, pushed back
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};
    btVector3 forward{0, 0, 1};
    btVector3 side{1, 0, 0};
    btScalar load = 0;
    btScalar forwardDenominator = 1;  // 1 / effective mass along `forward`
    btScalar sideDenominator = 1;
    btScalar maxFriction = 0;  // N·s this step
    btScalar maxBrake = 0;     // N·m·s this step
    btScalar sideSoftness = 0;  // m/s of sideways slip per N·s: the tyre's cornering give
    btScalar inertia = 1;
    btScalar accumulatedForward = 0;
    btScalar accumulatedSide = 0;
    btScalar accumulatedBrake = 0;
    const btCollisionObject* groundObject = nullptr;
    std::uint32_t groundCollider = 0;
};

WheelSolver::WheelSolver(PhysicsWorldImpl& impl) : impl(impl) {}

WheelSolver::~WheelSolver() = default;

WheelSolver::Slot* WheelSolver::At(std::uint32_t id) const {
    const int index = SlotId::Index(id);
    if (id == 0 || index >= static_cast<int>(slots.size())) return nullptr;
    Slot* slot = slots[index].get();
    return slot->used && slot->generation == SlotId::Generation(id) ? slot : nullptr;
}

std::uint32_t WheelSolver::Add(WheelCollider& wheel) {
    int index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        if (slots.size() > SlotId::indexMask) {
            Log::Error("PhysicsWorld: too many wheels; this one is left out");
            return 0;
        }
        slots.push_back(std::make_unique<Slot>());
        index = static_cast<int>(slots.size()) - 1;
    }
    Slot& slot = *slots[index];
    const std::uint32_t generation = slot.generation;
    slot = Slot{};
    slot.generation = generation;
    slot.used = true;
    slot.wheel = &wheel;
    live.push_back(index);
    return SlotId::Make(index, generation);
}

void WheelSolver::Remove(std::uint32_t id) {
    Slot* slot = At(id);
    if (slot == nullptr) return;
    const int index = SlotId::Index(id);
    live.erase(std::find(live.begin(), live.end(), index));
    slot->used = false;
    slot->wheel = nullptr;
    slot->generation = SlotId::NextGeneration(slot->generation);
    freeSlots.push_back(index);
}

void WheelSolver::Changed(std::uint32_t id) {
    if (Slot* slot = At(id)) slot->needsMount = true;
}

void WheelSolver::BodyRemoved(std::uint32_t bodyId) {
    for (int index : live) {
        Slot& slot = *slots[index];
        if (slot.bodyId == bodyId) {
            slot.bodyId = 0;
            slot.needsMount = true;
        }
    }
}

void WheelSolver::DetachAll() {
    for (int index : live) {
        Slot& slot = *slots[index];
        slot.wheel->world = nullptr;
        slot.wheel->wheelId = 0;
        slot.used = false;
    }
    live.clear();
}

bool WheelSolver::Attach(Slot& slot) {
    WheelCollider& wheel = *slot.wheel;
    if (!slot.needsMount && impl.FindBody(slot.bodyId) != nullptr) return true;
    Rigidbody* rigidbody = wheel.GetComponentInParent<Rigidbody>();
    if (rigidbody == nullptr || impl.FindBody(rigidbody->physicsId()) != rigidbody) {
        if (!slot.warnedNoBody && rigidbody == nullptr) {
            Log::Warning("WheelCollider on '" + wheel.name() + "' has no Rigidbody at or above it; it does nothing");
            slot.warnedNoBody = true;
        }
        slot.bodyId = 0;
        return false;
    }
    slot.bodyId = rigidbody->physicsId();
    Vector3 position;
    Quaternion rotation;
    rigidbody->transform()->GetPositionAndRotation(position, rotation);
    const Vector3 mount = wheel.transform()->TransformPoint(wheel.definition().center);
    slot.mountLocal = ToBt(Quaternion::Inverse(rotation) * (mount - position));
    slot.needsMount = false;
    slot.warnedNoBody = false;
    return true;
}

void WheelSolver::Step(float dt) {
    predictions.clear();
    for (int index : live) {
        Slot& slot = *slots[index];
        slot.body = nullptr;
        slot.grounded = false;
        if (!slot.wheel->isActiveAndEnabled() || !Attach(slot)) {
            slot.wheel->grounded = false;
            continue;
        }
        PhysicsWorldImpl::BodyView view;
        if (!impl.ViewBody(slot.bodyId, view) || !view.inWorld) continue;
        slot.body = view.body;
        slot.dynamic = !view.kinematic;
        Prepare(slot, dt);
    }
    // After every suspension has read the body's true velocity.
    for (int index : live) {
        const Slot& slot = *slots[index];
        if (slot.body != nullptr && slot.dynamic) Predict(slot.body, dt);
    }
    for (int pass = 0; pass < frictionIterations; ++pass) {
        for (int index : live) {
            Slot& slot = *slots[index];
            if (slot.body == nullptr || !slot.dynamic) continue;
            if (slot.grounded) {
                SolveFriction(slot);
            } else if (pass == 0) {
                SolveUngrounded(slot, dt);
            }
        }
    }
    for (int index : live) {
        Slot& slot = *slots[index];
        if (slot.body != nullptr) Finish(slot, dt);
    }
    // Back to the velocity before gravity: Bullet adds it during its step.
    for (const BodyPrediction& p : predictions) {
        p.body->setLinearVelocity(p.body->getLinearVelocity() - p.linear);
        p.body->setAngularVelocity(p.body->getAngularVelocity() - p.angular);
    }
}

void WheelSolver::Predict(btRigidBody* body, float dt) {
    for (const BodyPrediction& p : predictions) {
        if (p.body == body) return;
    }
    // A body held by its wheels must never fall asleep under them.
    if (body->getActivationState() != DISABLE_DEACTIVATION) body->forceActivationState(DISABLE_DEACTIVATION);
    BodyPrediction p;
    p.body = body;
    const btVector3 gravity = (body->getFlags() & BT_DISABLE_WORLD_GRAVITY) ? btVector3(0, 0, 0) : body->getGravity();
    p.linear = (gravity + body->getTotalForce() * body->getInvMass()) * body->getLinearFactor() * dt;
    p.angular = (body->getInvInertiaTensorWorld() * body->getTotalTorque()) * body->getAngularFactor() * dt;
    body->setLinearVelocity(body->getLinearVelocity() + p.linear);
    body->setAngularVelocity(body->getAngularVelocity() + p.angular);
    predictions.push_back(p);
}

void WheelSolver::Prepare(Slot& slot, float dt) {
    WheelCollider& wheel = *slot.wheel;
    const WheelDef& def = wheel.definition();
    WheelState& state = wheel.state;
    btRigidBody& body = *slot.body;

    PhysicsWorldImpl::BodyView view;
    impl.ViewBody(slot.bodyId, view);
    const btTransform& com = body.getWorldTransform();
    const btMatrix3x3& basis = com.getBasis();
    const btVector3 up = basis.getColumn(1);
    const btVector3 mount = com * (slot.mountLocal - view.comOffset);
    // The ray starts a wheel radius above the mount, so a mount pushed into
    // the ground (a hard landing, a crash) still finds it and springs back out.
    const btScalar lead = def.radius;
    const btScalar reach = lead + def.suspension.travel + def.radius;
    const btVector3 from = mount + up * lead;
    const btVector3 to = mount - up * (def.suspension.travel + def.radius);

    slot.inertia = btScalar(0.5) * def.mass * def.radius * def.radius;
    slot.accumulatedForward = slot.accumulatedSide = slot.accumulatedBrake = 0;
    slot.ground = nullptr;

    QueryOptions options;
    options.layerMask = static_cast<std::uint32_t>(def.groundMask.value);
    options.hitTriggers = false;
    options.ignoreOwner = SlotId::BodyOwner(slot.bodyId);
    QueryHit found;
    slot.grounded = impl.scene().RayClosest(from, to, options, found);

    // Motor torque spins the wheel whether it touches anything or not.
    state.angularVelocity += state.motorTorque * dt / slot.inertia;

    if (!slot.grounded) {
        state.compression = 0;
        slot.load = 0;
        slot.maxBrake = state.brakeTorque * dt;
        return;
    }
    // Length of the strut below the mount; negative: the mount is pushed past the bump stop.
    const btScalar length = found.fraction * reach - lead - def.radius;
    const btScalar compression = std::clamp(def.suspension.travel - length, btScalar(0), btScalar(def.suspension.travel));
    slot.point = found.point;
    slot.normal = found.normal;
    slot.groundObject = found.object;
    slot.groundCollider = found.colliderId;
    if (btRigidBody* other = const_cast<btRigidBody*>(btRigidBody::upcast(found.object));
        other != nullptr && other->getInvMass() > 0) {
        slot.ground = other;
    }

    // Suspension: a spring on the compression, a damper on its speed (the
    // mount sinking towards the ground compresses).
    const btVector3 relative = slot.point - com.getOrigin();
    btVector3 pointVelocity = body.getVelocityInLocalPoint(relative);
    if (slot.ground) pointVelocity -= slot.ground->getVelocityInLocalPoint(slot.point - slot.ground->getCenterOfMassPosition());
    const btScalar compressionSpeed = -pointVelocity.dot(up);
    btScalar force = def.suspension.spring * compression + def.suspension.damper * compressionSpeed;
    force = std::clamp(force, btScalar(0), btScalar(def.suspension.maxForce));
    state.compression = static_cast<float>(compression);
    slot.load = force;
    // The ground pushes back along its normal: the strut's sideways share is
    // carried by the wheel's mounting, not by the road (a strut leaning with
    // the body's dive would otherwise push it forward while braking).
    if (slot.dynamic && force > 0) {
        body.applyImpulse(slot.normal * (force * dt), relative);
        if (slot.ground) {
            slot.ground->applyImpulse(-slot.normal * (force * dt), slot.point - slot.ground->getCenterOfMassPosition());
        }
    }

    // The tyre's own axes, laid on the ground.
    const btQuaternion steer(btVector3(0, 1, 0), btRadians(state.steerAngle));
    const btMatrix3x3 wheelBasis = basis * btMatrix3x3(steer);
    const btVector3 heading = wheelBasis.getColumn(2);
    const btVector3 axle = wheelBasis.getColumn(0);
    slot.forward = Normalized(heading - slot.normal * heading.dot(slot.normal), heading);
    slot.side = Normalized(axle - slot.normal * axle.dot(slot.normal) - slot.forward * axle.dot(slot.forward), axle);

    btScalar denominatorForward = body.computeImpulseDenominator(slot.point, slot.forward);
    btScalar denominatorSide = body.computeImpulseDenominator(slot.point, slot.side);
    if (slot.ground) {
        denominatorForward += slot.ground->computeImpulseDenominator(slot.point, slot.forward);
        denominatorSide += slot.ground->computeImpulseDenominator(slot.point, slot.side);
    }
    slot.forwardDenominator = std::max(denominatorForward, btScalar(1e-9));
    slot.sideDenominator = std::max(denominatorSide, btScalar(1e-9));
    slot.maxFriction = Grip(def.friction, state.slipSpeed) * force * dt;
    // Force = stiffness x load x slip angle, slip angle = sideways / forward
    // speed: a damper on the sideways speed, softer the faster the wheel rolls.
    const btScalar rolling = std::fabs(pointVelocity.dot(slot.forward));
    const btScalar stiffness = def.friction.corneringStiffness * force * dt;
    slot.sideSoftness = stiffness > 0 ? std::max(btScalar(0), rolling - def.friction.rigidSpeed) / stiffness : 0;
    slot.maxBrake = (state.brakeTorque + def.friction.rollingResistance * force * def.radius) * dt;
}

void WheelSolver::SolveUngrounded(Slot& slot, float) {
    WheelState& state = slot.wheel->state;
    const btScalar wanted = -slot.inertia * state.angularVelocity;
    const btScalar applied = std::clamp(wanted, -slot.maxBrake, slot.maxBrake);
    state.angularVelocity += static_cast<float>(applied / slot.inertia);
}

void WheelSolver::SolveFriction(Slot& slot) {
    WheelCollider& wheel = *slot.wheel;
    WheelState& state = wheel.state;
    const btScalar radius = wheel.definition().radius;
    const btScalar inertia = slot.inertia;
    btRigidBody& body = *slot.body;

    const btVector3 relative = slot.point - body.getCenterOfMassPosition();
    btVector3 velocity = body.getVelocityInLocalPoint(relative);
    if (slot.ground) velocity -= slot.ground->getVelocityInLocalPoint(slot.point - slot.ground->getCenterOfMassPosition());
    const btScalar along = velocity.dot(slot.forward);
    const btScalar omega = state.angularVelocity;

    // Along the road the patch is coupled to the wheel, and the wheel to the
    // body through its brake. A wheel light against its body would take many
    // passes to pass a held brake on, so first try the wheel as locked by the
    // brake (the patch then stops the body directly); only a brake that cannot
    // hold that lets the wheel turn: an impulse j then pushes the body by j / m
    // and turns the wheel back by j r / I.
    btScalar forwardImpulse = -along / slot.forwardDenominator;
    btScalar brakeImpulse = forwardImpulse * radius - inertia * omega;
    if (std::fabs(slot.accumulatedBrake + brakeImpulse) > slot.maxBrake) {
        const btScalar brakeTotal =
            std::clamp(slot.accumulatedBrake + brakeImpulse, -slot.maxBrake, slot.maxBrake);
        brakeImpulse = brakeTotal - slot.accumulatedBrake;
        const btScalar slip = along - (omega + brakeImpulse / inertia) * radius;
        forwardImpulse = -slip / (slot.forwardDenominator + radius * radius / inertia);
    }
    // Soft constraint: the final sideways speed balances the accumulated impulse.
    const btScalar sideImpulse = -(velocity.dot(slot.side) + slot.sideSoftness * slot.accumulatedSide) /
                                 (slot.sideDenominator + slot.sideSoftness);

    // One friction circle for both directions.
    btScalar totalForward = slot.accumulatedForward + forwardImpulse;
    btScalar totalSide = slot.accumulatedSide + sideImpulse;
    const btScalar magnitude = std::sqrt(totalForward * totalForward + totalSide * totalSide);
    if (magnitude > slot.maxFriction) {
        const btScalar scale = magnitude > 0 ? slot.maxFriction / magnitude : 0;
        totalForward *= scale;
        totalSide *= scale;
    }
    const btScalar deltaForward = totalForward - slot.accumulatedForward;
    const btScalar deltaSide = totalSide - slot.accumulatedSide;
    slot.accumulatedForward = totalForward;
    slot.accumulatedSide = totalSide;

    // The brake then stops the wheel as far as it can against what the road did to it.
    const btScalar brakeTotal = std::clamp(slot.accumulatedBrake + deltaForward * radius - inertia * omega,
                                           -slot.maxBrake, slot.maxBrake);
    const btScalar brakeDelta = brakeTotal - slot.accumulatedBrake;
    slot.accumulatedBrake = brakeTotal;
    state.angularVelocity = static_cast<float>(omega + (brakeDelta - deltaForward * radius) / inertia);

    const btVector3 impulse = slot.forward * deltaForward + slot.side * deltaSide;
    body.applyImpulse(impulse, relative);
    if (slot.ground) slot.ground->applyImpulse(-impulse, slot.point - slot.ground->getCenterOfMassPosition());
}

void WheelSolver::Finish(Slot& slot, float dt) {
    WheelCollider& wheel = *slot.wheel;
    WheelState& state = wheel.state;
    const btScalar radius = wheel.definition().radius;
    state.angularVelocity = std::clamp(state.angularVelocity, -maxSpin, maxSpin);
    state.spinAngle = std::fmod(state.spinAngle + state.angularVelocity * dt * radToDeg, 360.0f);
    if (state.spinAngle < 0) state.spinAngle += 360.0f;
    wheel.grounded = slot.grounded;
    if (!slot.grounded) {
        state.slipSpeed = 0;
        wheel.hit = WheelHit{};
        return;
    }
    btRigidBody& body = *slot.body;
    btVector3 velocity = body.getVelocityInLocalPoint(slot.point - body.getCenterOfMassPosition());
    if (slot.ground) velocity -= slot.ground->getVelocityInLocalPoint(slot.point - slot.ground->getCenterOfMassPosition());
    const btScalar forwardSlip = velocity.dot(slot.forward) - state.angularVelocity * radius;
    const btScalar sideSlip = velocity.dot(slot.side);
    state.slipSpeed = static_cast<float>(std::sqrt(forwardSlip * forwardSlip + sideSlip * sideSlip));

    WheelHit& hit = wheel.hit;
    hit.point = FromBt(slot.point);
    hit.normal = FromBt(slot.normal);
    hit.forwardDir = FromBt(slot.forward);
    hit.sidewaysDir = FromBt(slot.side);
    hit.force = static_cast<float>(slot.load);
    hit.forwardSlip = static_cast<float>(forwardSlip);
    hit.sidewaysSlip = static_cast<float>(sideSlip);
    hit.collider = impl.FindCollider(slot.groundCollider);
}

}  // namespace fc
