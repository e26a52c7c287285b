#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/JointDef.h"
#include "kits/vehicle/VehicleDef.h"

#include <vector>

namespace fc {

class GameObject;
class Rigidbody;
class Transform;
class VehicleController;
class WheelCollider;

// The vehicle kit's trailer. Parked, its wheels hold on the park brake and its
// nose rests on the landing leg. Attach puts its kingpin on the truck's
// coupling point (the trailer turned to the truck's heading, moving with it)
// and joins the two with a limited ball joint; from then on its wheels brake
// with the truck's brake pedal. It is parked again when detached, and when
// the truck (or the joint) goes away.
class Trailer : public Behaviour {
public:
    TrailerDef def;
    std::vector<Ref<WheelCollider>> wheels;
    std::vector<Ref<Transform>> wheelVisuals;  // same order as `wheels`
    Ref<GameObject> landingLeg;

    bool Attach(VehicleController& truck, const TrailerHitchDef& hitch);
    void Detach();
    bool attached() const;
    VehicleController* truck() const { return towedBy.get(); }
    JointId joint() const { return hitchJoint; }
    // World positions of the kingpin and, while attached, the truck's coupling.
    Vector3 kingpinPosition() const;
    Vector3 couplingPosition() const;

    void Awake() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void Park();

    Ref<Rigidbody> body;
    Ref<VehicleController> towedBy;
    JointId hitchJoint;
    Vector3 coupling;  // on the truck, local
};

}  // namespace fc
