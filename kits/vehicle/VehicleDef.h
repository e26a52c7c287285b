#pragma once

#include "engine/math/Vector3.h"
#include "engine/physics/WheelCollider.h"

#include <string>
#include <vector>

namespace fc {

// One wheel of a vehicle: where it is mounted (in the vehicle's local space,
// top of the suspension travel) and what it does.
struct VehicleWheelDef {
    std::string name;
    Vector3 position;
    bool steer = false;
    bool drive = false;
    bool handbrake = false;
};

// The drive train and handling of a vehicle. The defaults are the tuned army
// truck (8 t, six 0.5 m wheels, four driven); every speed setting of the
// campaign (torque 240..850 N·m, top speed 55..105 km/h) reaches its top
// speed on the flat with these gears.
struct VehicleDef {
    float mass = 8000.0f;                  // kg
    Vector3 centerOfMass{0.0f, 0.55f, 0.2f};  // low and slightly forward: stable in a full-lock turn
    float drag = 0.01f;                    // the released truck's linear drag
    float angularDrag = 0.5f;
    float maxEngineTorque = 260.0f;        // N·m at the flywheel
    float topSpeed = 65.0f;                // km/h; the engine stops pulling there
    float maxSteerAngle = 32.0f;           // degrees at the front wheels, at a standstill
    float highSpeedSteerFactor = 0.35f;    // of maxSteerAngle left at top speed
    float steerSpeed = 90.0f;              // degrees per second the front wheels turn
    float brakeTorque = 15000.0f;          // N·m per wheel at full brake: enough to lock them
    float handbrakeTorque = 20000.0f;      // N·m per handbrake wheel
    float holdBrakeTorque = 6000.0f;       // N·m per wheel when stopped with no pedal pressed
    float idleRpm = 700.0f;
    float maxRpm = 3800.0f;                // the limiter cuts torque above it
    float shiftUpRpm = 3000.0f;
    float shiftDownRpm = 1300.0f;
    float shiftDelay = 0.4f;               // s between two shifts
    std::vector<float> gearRatios{6.5f, 4.3f, 2.9f, 1.95f, 1.35f, 1.0f};
    float reverseRatio = 6.0f;
    float finalDrive = 6.5f;
    WheelDef wheel;
    std::vector<VehicleWheelDef> wheels{
        {"WheelFL", {-1.05f, 0.7f, 2.0f}, true, false, false},
        {"WheelFR", {1.05f, 0.7f, 2.0f}, true, false, false},
        {"WheelML", {-1.05f, 0.7f, -0.6f}, false, true, true},
        {"WheelMR", {1.05f, 0.7f, -0.6f}, false, true, true},
        {"WheelRL", {-1.05f, 0.7f, -2.0f}, false, true, true},
        {"WheelRR", {1.05f, 0.7f, -2.0f}, false, true, true},
    };
};

// A two-axle cargo trailer (4 t) on a drawbar: its axles sit just behind
// the centre of mass, so the drawbar's eye (the kingpin) carries a little of
// its weight. Parked, the nose rests on a landing leg and the wheels are braked.
struct TrailerDef {
    float mass = 4000.0f;
    Vector3 centerOfMass{0.0f, 1.0f, -0.3f};
    float drag = 0.01f;
    float angularDrag = 0.5f;
    float parkBrakeTorque = 6000.0f;  // N·m per wheel while parked
    float brakeTorque = 6000.0f;      // N·m per wheel at the truck's full brake, once hitched
    Vector3 kingpin{0.0f, 0.95f, 3.6f};  // local; sits on the truck's coupling when hitched
    WheelDef wheel;
    std::vector<VehicleWheelDef> wheels{
        {"WheelFL", {-1.05f, 0.7f, -0.5f}, false, false, true},
        {"WheelFR", {1.05f, 0.7f, -0.5f}, false, false, true},
        {"WheelRL", {-1.05f, 0.7f, -1.7f}, false, false, true},
        {"WheelRR", {1.05f, 0.7f, -1.7f}, false, false, true},
    };
    TrailerDef() {
        wheel.suspension.spring = 45000.0f;
        wheel.suspension.damper = 5000.0f;
    }
};

// A trailer hitch: the truck and the trailer by their stable object names,
// the coupling point on the truck (local), and how far the trailer may turn
// about it. Filled alike by C++, tests and level files.
struct TrailerHitchDef {
    std::string truck = "Truck";
    std::string trailer = "Trailer";
    Vector3 coupling{0.0f, 0.95f, -3.35f};  // on the truck's rear cross-member, local
    float yawLimit = 100.0f;   // degrees either way; a full-lock U-turn folds to about 70
    float pitchLimit = 25.0f;  // over crests and dips
    float rollLimit = 12.0f;
};

}  // namespace fc
