#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "kits/vehicle/VehicleDef.h"

#include <vector>

namespace fc {

class GameObject;
class Rigidbody;
class Transform;
class WheelCollider;

// One wheel as the controller uses it: the physics wheel, the mesh that
// shows it, and its roles.
struct VehicleWheel {
    Ref<WheelCollider> collider;
    Ref<Transform> visual;
    bool steer = false;
    bool drive = false;
    bool handbrake = false;
};

// The player's (or the autopilot's) hands on the vehicle. The driving HUD
// writes them each frame while it is on and zeroes them when it goes off.
struct VehicleInputs {
    float throttle = 0.0f;  // 0..1
    float brake = 0.0f;     // 0..1; held at a standstill it reverses
    float steer = 0.0f;     // -1 (left) .. 1 (right)
    bool handbrake = false;
};

// What the controller keeps from step to step besides its wheels and body:
// enough for a rewind to put the drive train back exactly as it was.
struct VehicleControllerState {
    VehicleInputs inputs;  // the pedals and the wheel as last set
    bool running = false;
    int gear = 1;
    float rpm = 0.0f;
    float sinceShift = 0.0f;
    float steerAngle = 0.0f;
    float standingBraked = 0.0f;
};

// The vehicle kit's controller on a truck's body: engine torque through an
// automatic gearbox to the driven wheels up to the top speed, brakes, steering,
// engine start/stop, the head lamps, and the numbers the HUD and the engine
// sound read. It drives in FixedUpdate from `inputs`; while disabled (photo or
// on-foot mode) or without `canControl` it pulls nothing and holds its brakes.
class VehicleController : public Behaviour {
public:
    // ---- scene-configured (defaults from VehicleDef) ----
    float maxEngineTorque = 260.0f;  // N·m
    float topSpeed = 65.0f;          // km/h
    VehicleDef def;                  // the drive train; maxEngineTorque and topSpeed above win
    std::vector<VehicleWheel> wheels;
    Ref<GameObject> lowBeamHeadLights;
    Ref<GameObject> highBeamHeadLights;
    bool lowBeamHeadLightsOn = false;
    bool highBeamHeadLightsOn = false;
    bool canControl = true;
    bool startEngineOnEnable = true;

    VehicleInputs inputs;

    // Copies the drive train from `definition` (torque, top speed included).
    void Configure(const VehicleDef& definition);

    void StartEngine();
    void KillEngine();
    bool engineRunning() const { return running; }

    // Signed forward speed, km/h.
    float speed() const;
    float engineRpm() const { return rpm; }
    // 1.. forward gears, -1 reverse, 0 neutral (engine off).
    int currentGear() const { return gear; }
    Rigidbody* rigidbody() const;
    // Finds the WheelColliders under this object, in order, when `wheels` is empty.
    void CollectWheels();
    // The drive train's own state (the wheels and the body keep theirs).
    VehicleControllerState GetState() const;
    void SetState(const VehicleControllerState& state);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void ApplyLights();
    void UpdateGearbox(float forwardSpeed);
    float DriveTorque(float forwardSpeed, float throttle) const;
    void Hold();
    float SteerTarget(float forwardSpeed) const;

    Ref<Rigidbody> body;
    bool running = false;
    int gear = 1;
    float rpm = 0.0f;
    float sinceShift = 0.0f;
    float steerAngle = 0.0f;
    float standingBraked = 0.0f;  // s stood still with the brake held
    bool warnedNoWheels = false;
};

}  // namespace fc
