/*
 * Puts an object into the physics world as a Bullet body while the component is enabled, and
 * passes settings, motion and forces on to it. Settings live in this component's fields, while
 * velocity, pose and sleep state live in the Bullet body, reached through `world` and `bodyId`. A
 * `bodyId` of 0 means there is no body: pose calls then use the transform, velocities read as zero
 * and forces are dropped. Setters store the value first and then notify the impl, which is given
 * only the id. Kinematic bodies ignore velocities and forces.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/platform/Log.h"

#include <cmath>
#include <string>

namespace fc {

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(float f) { return std::isfinite(f); }

// Bad numbers from game code are logged and dropped rather than poisoning the world.
bool Accept(const Vector3& v, const char* what) {
    if (Finite(v)) return true;
    Log::Warning(std::string("Rigidbody: ") + what + " is not finite; ignored");
    return false;
}

}  // namespace

// Covers a component destroyed while its body is still registered; after OnDisable the id is 0 and
// nothing happens.
Rigidbody::~Rigidbody() {
    if (bodyId != 0) world->impl().RemoveBody(bodyId);
}

// `world` is followed only when `bodyId` is set, so the two must be set and cleared together.
// Callers test the result for null to learn whether there is a body.
PhysicsWorldImpl* Rigidbody::Live() const { return bodyId != 0 ? &world->impl() : nullptr; }

void Rigidbody::OnEnable() {
    // A second enable must not add a second body, as the first one's id would be overwritten and
    // could no longer be removed.
    if (bodyId != 0) return;
    world = PhysicsWorld::Current();
    if (world == nullptr) {
        Log::Warning("Rigidbody on '" + name() + "': no engine is running, so it stays out of physics");
        return;
    }
    bodyId = world->impl().AddBody(*this);
    // Id 0 means the body was not added; dropping the pointer keeps the pair consistent, and a
    // later enable tries again.
    if (bodyId == 0) world = nullptr;
}

void Rigidbody::OnDisable() {
    if (bodyId == 0) return;
    world->impl().RemoveBody(bodyId);
    bodyId = 0;
    world = nullptr;
}

// Does nothing if the component was already disabled, because OnDisable returns on id 0.
void Rigidbody::OnDestroy() { OnDisable(); }

void Rigidbody::SettingsChanged() {
    if (PhysicsWorldImpl* impl = Live()) impl->BodyChanged(bodyId);
}

// Separate from SettingsChanged: used when the centre of mass changes, which moves the Bullet
// body's origin relative to the object.
void Rigidbody::ShapeOrMassChanged() {
    if (PhysicsWorldImpl* impl = Live()) impl->BodyShapeChanged(bodyId);
}

// ---------------------------------------------------------------- settings

void Rigidbody::SetMass(float value) {
    // The negated comparison also catches NaN, which would pass a plain `value <= 0` test. A bad
    // mass is replaced, not ignored, so the old one is lost.
    if (!(value > 0) || !Finite(value)) {
        Log::Warning("Rigidbody on '" + name() + "': mass must be above 0; using 1e-7");
        value = 1e-7f;
    }
    bodyMass = value;
    SettingsChanged();
}

void Rigidbody::SetDrag(float value) {
    // NaN fails `value >= 0` too, so NaN, infinity and negatives all become 0.
    if (!(value >= 0) || !Finite(value)) {
        Log::Warning("Rigidbody on '" + name() + "': drag must be 0 or more; using 0");
        value = 0;
    }
    linearDrag = value;
}

void Rigidbody::SetAngularDrag(float value) {
    if (!(value >= 0) || !Finite(value)) {
        Log::Warning("Rigidbody on '" + name() + "': angular drag must be 0 or more; using 0");
        value = 0;
    }
    rotationalDrag = value;
}

void Rigidbody::SetUseGravity(bool value) {
    gravityOn = value;
    SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool value) {
    // Setting the same value again would only make the impl rework an unchanged body.
    if (kinematic == value) return;
    kinematic = value;
    SettingsChanged();
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    bodyConstraints = value;
    SettingsChanged();
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation value) { interpolationMode = value; }

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode value) {
    detectionMode = value;
    SettingsChanged();
}

// ---------------------------------------------------------------- state

Vector3 Rigidbody::velocity() const {
    PhysicsWorldImpl* impl = Live();
    return impl ? FromBt(impl->BulletBody(bodyId)->getLinearVelocity()) : Vector3::zero;
}

void Rigidbody::SetVelocity(const Vector3& value) {
    PhysicsWorldImpl* impl = Live();
    if (impl == nullptr || kinematic || !Accept(value, "velocity")) return;
    btRigidBody* body = impl->BulletBody(bodyId);
    // Bullet does not apply the linear factor in setLinearVelocity, so it is done here: (3, 4, 5)
    // with factor (1, 0, 1) sets (3, 0, 5).
    body->setLinearVelocity(ToBt(value) * body->getLinearFactor());
    // Setting zero does not wake the body, so game code can stop a resting body every frame and it
    // stays asleep.
    if (value != Vector3::zero) body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    PhysicsWorldImpl* impl = Live();
    return impl ? FromBt(impl->BulletBody(bodyId)->getAngularVelocity()) : Vector3::zero;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    PhysicsWorldImpl* impl = Live();
    if (impl == nullptr || kinematic || !Accept(value, "angular velocity")) return;
    btRigidBody* body = impl->BulletBody(bodyId);
    body->setAngularVelocity(ToBt(value) * body->getAngularFactor());
    if (value != Vector3::zero) body->activate(true);
}

Vector3 Rigidbody::position() const {
    PhysicsWorldImpl* impl = Live();
    if (impl == nullptr) return transform()->position();
    // Pending changes are taken in before the pose and the offset are read, so that the two match.
    impl->Flush();
    const btRigidBody* body = impl->BulletBody(bodyId);
    const btVector3 offset = ToBt(impl->CenterOfMassOffset(bodyId));
    // Bullet puts a body's origin at its centre of mass, so the offset is undone in the body's own
    // axes. With offset (0, 1, 0) and the Bullet origin at (0, 5, 0), an unrotated object is at
    // (0, 4, 0); turned upside down it is at (0, 6, 0).
    return FromBt((body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -offset)).getOrigin());
}

Quaternion Rigidbody::rotation() const {
    PhysicsWorldImpl* impl = Live();
    if (impl == nullptr) return transform()->rotation();
    impl->Flush();
    // No correction is needed here: the centre of mass offset is a pure shift, so body and object
    // share the same axes.
    return FromBt(impl->BulletBody(bodyId)->getWorldTransform().getRotation());
}

void Rigidbody::SetPosition(const Vector3& value) {
    if (!Accept(value, "position")) return;
    // The null argument marks the part of the pose that is left alone, here the rotation.
    if (PhysicsWorldImpl* impl = Live()) impl->TeleportBody(bodyId, &value, nullptr);
    else transform()->SetPosition(value);
}

void Rigidbody::SetRotation(const Quaternion& value) {
    if (PhysicsWorldImpl* impl = Live()) impl->TeleportBody(bodyId, nullptr, &value);
    else transform()->SetRotation(value);
}

Vector3 Rigidbody::centerOfMass() const {
    // An explicit centre is known even without a body; a computed one has to come from the impl.
    if (customCenterOfMass) return explicitCenterOfMass;
    PhysicsWorldImpl* impl = Live();
    return impl ? impl->CenterOfMassOffset(bodyId) : Vector3::zero;
}

void Rigidbody::SetCenterOfMass(const Vector3& value) {
    if (!Accept(value, "centre of mass")) return;
    customCenterOfMass = true;
    explicitCenterOfMass = value;
    ShapeOrMassChanged();
}

void Rigidbody::ResetCenterOfMass() {
    // The old explicit value stays in its field but is no longer read once the flag is off.
    customCenterOfMass = false;
    ShapeOrMassChanged();
}

Vector3 Rigidbody::worldCenterOfMass() const {
    PhysicsWorldImpl* impl = Live();
    if (impl == nullptr) return transform()->position();
    impl->Flush();
    return FromBt(impl->BulletBody(bodyId)->getCenterOfMassPosition());
}

// ---------------------------------------------------------------- forces

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    PhysicsWorldImpl* impl = Live();
    if (impl == nullptr || kinematic || !Accept(force, "force")) return;
    btRigidBody* body = impl->BulletBody(bodyId);
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: body->applyCentralForce(f); break;
        // Bullet divides a force by the mass, so multiplying first cancels it: acceleration 10 on
        // a mass of 2 applies a force of 20. Force and Acceleration add up until the next step,
        // while the other two modes change the velocity at once.
        case ForceMode::Acceleration: body->applyCentralForce(f * bodyMass); break;
        case ForceMode::Impulse: body->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange:
            // Sets the velocity directly, so the linear factor must be applied by hand, as in
            // SetVelocity.
            body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // Turns a direction in the object's axes into world axes; AddForce does the checks.
    AddForce(transform()->TransformDirection(force), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    PhysicsWorldImpl* impl = Live();
    if (impl == nullptr || kinematic || !Accept(torque, "torque")) return;
    btRigidBody* body = impl->BulletBody(bodyId);
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: body->applyTorque(t); break;
        case ForceMode::Impulse: body->applyTorqueImpulse(t); break;
        // Mass-free modes change the spin directly; acceleration over one fixed step.
        case ForceMode::Acceleration:
            // Takes effect at once instead of adding up until the step: 10 rad/s² with a 0.02 s
            // step adds 0.2 rad/s, visible in angularVelocity() right away.
            body->setAngularVelocity(body->getAngularVelocity() + t * Time::fixedDeltaTime * body->getAngularFactor());
            break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(transform()->TransformDirection(torque), mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    PhysicsWorldImpl* impl = Live();
    if (impl == nullptr || kinematic || !Accept(force, "force") || !Accept(position, "force position")) return;
    impl->Flush();
    btRigidBody* body = impl->BulletBody(bodyId);
    const btVector3 f = ToBt(force);
    // Bullet wants the lever arm from the centre of mass, in world axes. A force applied exactly
    // there has a zero arm and causes no spin.
    const btVector3 arm = ToBt(position) - body->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: body->applyForce(f, arm); break;
        case ForceMode::Acceleration: body->applyForce(f * bodyMass, arm); break;
        case ForceMode::Impulse: body->applyImpulse(f, arm); break;
        // Scaling by mass makes the linear velocity change by `f`, whatever the mass; the spin
        // still depends on the body's inertia.
        case ForceMode::VelocityChange: body->applyImpulse(f * bodyMass, arm); break;
    }
    body->activate(true);
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    if (!Finite(explosionForce) || !Finite(explosionRadius) || !Finite(upwardsModifier) ||
        !Accept(explosionPosition, "explosion position")) {
        return;
    }
    const Vector3 centre = worldCenterOfMass();
    const float distance = Vector3::Distance(explosionPosition, centre);
    // A radius of 0 or less means no limit and full strength at any distance.
    if (explosionRadius > 0 && distance >= explosionRadius) return;
    // Linear falloff: force 100, radius 10 and distance 4 leave a factor of 0.6, so 60 is applied.
    const float falloff = explosionRadius > 0 ? 1.0f - distance / explosionRadius : 1.0f;
    // Lowering the origin only tilts the push upwards; falloff still uses the true distance. An
    // explosion at (0, 0, 0) with modifier 4 acts on a centre at (3, 0, 0) as if from (0, -4, 0),
    // giving direction (0.6, 0.8, 0).
    const Vector3 origin = explosionPosition - Vector3(0.0f, upwardsModifier, 0.0f);
    const Vector3 direction = (centre - origin).normalized();
    // The centre lies right on the lowered origin, so there is no direction to push in.
    if (direction == Vector3::zero) return;
    AddForce(direction * (explosionForce * falloff), mode);
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (!Accept(position, "move position")) return;
    // Uses MoveBody where SetPosition uses TeleportBody; without a body both just set the
    // transform.
    if (PhysicsWorldImpl* impl = Live()) impl->MoveBody(bodyId, &position, nullptr);
    else transform()->SetPosition(position);
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (PhysicsWorldImpl* impl = Live()) impl->MoveBody(bodyId, nullptr, &rotation);
    else transform()->SetRotation(rotation);
}

// ---------------------------------------------------------------- sleep

void Rigidbody::Sleep() {
    PhysicsWorldImpl* impl = Live();
    if (impl == nullptr || kinematic) return;
    btRigidBody* body = impl->BulletBody(bodyId);
    // Bullet keeps a sleeping body's velocities, so without this the old motion would resume on
    // waking.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    // The forced variant is needed because setActivationState does nothing on a body whose
    // deactivation is disabled.
    body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (PhysicsWorldImpl* impl = Live(); impl && !kinematic) impl->BulletBody(bodyId)->activate(true);
}

bool Rigidbody::IsSleeping() const {
    PhysicsWorldImpl* impl = Live();
    // Kinematic bodies and components without a body always count as awake.
    return impl && !kinematic && impl->BulletBody(bodyId)->getActivationState() == ISLAND_SLEEPING;
}

// ---------------------------------------------------------------- state for rewind

RigidbodyState Rigidbody::GetState() const {
    RigidbodyState state;
    // Built from the public getters, so it also works without a body: the transform's pose, zero
    // velocities, not sleeping.
    state.position = position();
    state.rotation = rotation();
    state.velocity = velocity();
    state.angularVelocity = angularVelocity();
    state.sleeping = IsSleeping();
    return state;
}

void Rigidbody::SetState(const RigidbodyState& state) {
    // All vectors are checked before anything is written, so a rejected state leaves the body
    // wholly as it was.
    if (!Accept(state.position, "state position") || !Accept(state.velocity, "state velocity") ||
        !Accept(state.angularVelocity, "state angular velocity")) {
        return;
    }
    PhysicsWorldImpl* impl = Live();
    if (impl == nullptr) {
        // Without a body only the pose can be restored; the velocities and the sleep flag are
        // dropped.
        transform()->SetPositionAndRotation(state.position, state.rotation);
        return;
    }
    impl->TeleportBody(bodyId, &state.position, &state.rotation);
    // Kinematic bodies take only the pose, in line with SetVelocity.
    if (kinematic) return;
    // A restored state must step the same every time: contacts cached from
    // wherever the body was before would warm-start the solver differently.
    impl->ForgetContacts(bodyId);
    btRigidBody* body = impl->BulletBody(bodyId);
    body->setLinearVelocity(ToBt(state.velocity) * body->getLinearFactor());
    body->setAngularVelocity(ToBt(state.angularVelocity) * body->getAngularFactor());
    if (state.sleeping) {
        // Comes after the velocities, so a body saved asleep ends up asleep even if they are not
        // zero.
        body->forceActivationState(ISLAND_SLEEPING);
    } else if (body->getActivationState() == ISLAND_SLEEPING) {
        // Wakes the body even when the restored velocity is zero, which SetVelocity would not do.
        // A body already awake is left alone, since activate would restart its countdown to sleep.
        body->activate(true);
    }
}

}  // namespace fc
