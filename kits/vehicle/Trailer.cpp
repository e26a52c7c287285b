/*
 * Hitches a trailer to a truck by first placing its body and then making a ball joint at the
 * shared point. `towedBy` and `hitchJoint` together describe the hitch, and attached() asks for
 * both; a hitch whose joint has gone is undone on the next physics step. While hitched, the wheel
 * brakes follow the truck's inputs, and without a truck they get the parking torque.
 */
#include "kits/vehicle/Trailer.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/Log.h"
#include "kits/vehicle/VehicleController.h"

#include <algorithm>

namespace fc {

void Trailer::Awake() {
    body = GetComponent<Rigidbody>();
    // A list filled beforehand is kept as it is, which matters because `wheelVisuals` is matched
    // to it by index.
    if (wheels.empty()) {
        for (WheelCollider* w : gameObject()->GetComponentsInChildren<WheelCollider>(true)) wheels.push_back(w);
    }
}

bool Trailer::attached() const {
    PhysicsWorld* world = PhysicsWorld::Current();
    return towedBy && world != nullptr && world->IsJointValid(hitchJoint);
}

Vector3 Trailer::kingpinPosition() const { return transform()->TransformPoint(def.kingpin); }

Vector3 Trailer::couplingPosition() const {
    const VehicleController* t = towedBy.get();
    // Without a truck this gives the kingpin itself, so the gap between the two points reads as
    // zero.
    return t ? t->transform()->TransformPoint(coupling) : kingpinPosition();
}

bool Trailer::Attach(VehicleController& truck, const TrailerHitchDef& hitch) {
    PhysicsWorld* world = PhysicsWorld::Current();
    // The truck caches its body in Awake; the second lookup lets a truck be hitched before that
    // has run.
    Rigidbody* truckBody = truck.rigidbody() ? truck.rigidbody() : truck.GetComponent<Rigidbody>();
    if (world == nullptr || !body || truckBody == nullptr) {
        Log::Warning("Trailer '" + name() + "': the trailer or the truck has no Rigidbody; not hitched");
        return false;
    }
    // An earlier hitch is undone first, so the trailer holds one joint at a time.
    if (attached()) Detach();
    // The leg goes up first, so the body's shape is final before the joint
    // measures its anchors.
    if (GameObject* leg = landingLeg.get()) leg->SetActive(false);

    // Turned to the truck's heading, the kingpin on the coupling, moving as the truck moves.
    Transform* truckTransform = truck.transform();
    const Quaternion rotation = truckTransform->rotation();
    const Vector3 couplingWorld = truckTransform->TransformPoint(hitch.coupling);
    transform()->SetRotation(rotation);
    // The rotation has to be set before this, as it moves the kingpin about the origin. What
    // remains is a plain shift: a kingpin at z 8 and a coupling at z 5 move the trailer by -3.
    const Vector3 offset = couplingWorld - transform()->TransformPoint(def.kingpin);
    RigidbodyState state;
    state.position = transform()->position() + offset;
    state.rotation = rotation;
    // Starting with the truck's own motion keeps the new joint from having to pull a standing
    // trailer up to speed.
    state.velocity = truckBody->velocity();
    state.angularVelocity = truckBody->angularVelocity();
    body->SetState(state);

    JointDef joint = JointDef::FromWorldPivot(JointType::Ball, truckBody, body.get(), couplingWorld);
    // The anchors are the defined local points themselves, the same ones used for the placement
    // above.
    joint.anchorA = hitch.coupling;
    joint.anchorB = def.kingpin;
    joint.yawLimit = hitch.yawLimit;
    joint.pitchLimit = hitch.pitchLimit;
    joint.rollLimit = hitch.rollLimit;
    hitchJoint = world->CreateJoint(joint);
    if (hitchJoint.IsNull()) {
        if (GameObject* leg = landingLeg.get()) leg->SetActive(true);
        return false;
    }
    towedBy = &truck;
    coupling = hitch.coupling;
    return true;
}

void Trailer::Detach() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->DestroyJoint(hitchJoint);
    hitchJoint = JointId{};
    towedBy.Reset();
    if (GameObject* leg = landingLeg.get()) leg->SetActive(true);
}

void Trailer::OnDisable() {
    if (towedBy) Detach();
}

void Trailer::Park() {
    for (Ref<WheelCollider>& w : wheels) {
        if (WheelCollider* c = w.get()) c->SetBrakeTorque(def.parkBrakeTorque);
    }
}

void Trailer::FixedUpdate() {
    // The truck (or the joint) went away: the trailer stands where it is.
    if (towedBy && !attached()) Detach();
    // Read after the Detach above, so a trailer that has just lost its joint parks in this same
    // step.
    const VehicleController* truck = towedBy.get();
    if (truck == nullptr) {
        Park();
        return;
    }
    // Service brakes follow the truck's pedal; a parked truck holds its trailer too.
    const bool truckHolds = truck->inputs.throttle <= 0 && truck->inputs.brake <= 0 && std::abs(truck->speed()) < 3.0f;
    // In reverse the truck's brake pedal is what drives it, so it must not brake the trailer. In a
    // forward gear half a pedal gives half of `def.brakeTorque`.
    const float pedal = truck->currentGear() < 0 ? 0.0f : std::clamp(truck->inputs.brake, 0.0f, 1.0f);
    for (Ref<WheelCollider>& w : wheels) {
        if (WheelCollider* c = w.get()) c->SetBrakeTorque(truckHolds ? def.parkBrakeTorque : pedal * def.brakeTorque);
    }
}

void Trailer::Update() {
    // Lists of unequal length are allowed; the extra entries are left alone.
    const std::size_t count = std::min(wheels.size(), wheelVisuals.size());
    for (std::size_t i = 0; i < count; ++i) {
        WheelCollider* c = wheels[i].get();
        Transform* visual = wheelVisuals[i].get();
        if (c == nullptr || visual == nullptr) continue;
        Vector3 position;
        Quaternion rotation;
        c->GetWorldPose(position, rotation);
        visual->SetPositionAndRotation(position, rotation);
    }
}

}  // namespace fc
