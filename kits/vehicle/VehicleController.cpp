/*
 * Drives a body through its wheels. Each physics step takes the forward speed and the clamped
 * inputs, settles forward or reverse, derives the engine speed from the driven wheels, lets the
 * gearbox shift, and then writes motor, brake and steer values to the wheels. The order matters,
 * because the torque depends on the gear and rpm set just before it. `gear` is -1 in reverse and
 * counts from 1 going forward. Update only switches the lights and moves the visible wheels.
 */
#include "kits/vehicle/VehicleController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

constexpr float msToKmh = 3.6f;
// Turns radians per second into revolutions per minute: 10 rad/s is about 95.5 rpm.
constexpr float radiansToRpm = 60.0f / 6.28318530718f;
// Below this the vehicle counts as standing: with no pedal at all the brakes hold it.
constexpr float standingKmh = 3.0f;
// A held brake pedal turns into reverse only once the vehicle has stood
// still this long, so braking to a stop does not roll on backwards.
constexpr float reverseKmh = 0.5f;
constexpr float reverseDelay = 0.3f;
// Over the last fraction of the top speed the engine's pull fades to nothing,
// so the vehicle settles just under its top speed instead of hunting.
constexpr float governorBand = 0.01f;
// The limiter fades torque over this many rpm above the maximum.
constexpr float limiterBand = 200.0f;

}  // namespace

void VehicleController::Configure(const VehicleDef& definition) {
    def = definition;
    // The torque and top speed are copied out because the driving code reads these members, not
    // `def`; they can be changed later on their own, and another Configure overwrites them.
    maxEngineTorque = definition.maxEngineTorque;
    topSpeed = definition.topSpeed;
}

Rigidbody* VehicleController::rigidbody() const { return body.get(); }

void VehicleController::CollectWheels() {
    // Wheels set up beforehand win. Entries made here get only a collider, so their other fields
    // keep the defaults of VehicleWheel.
    if (!wheels.empty()) return;
    for (WheelCollider* w : gameObject()->GetComponentsInChildren<WheelCollider>(true)) {
        VehicleWheel entry;
        entry.collider = w;
        wheels.push_back(entry);
    }
}

VehicleControllerState VehicleController::GetState() const {
    // The values are matched by position, so this order has to follow the fields of
    // VehicleControllerState.
    return {inputs, running, gear, rpm, sinceShift, steerAngle, standingBraked};
}

void VehicleController::SetState(const VehicleControllerState& state) {
    inputs = state.inputs;
    running = state.running;
    const int top = static_cast<int>(def.gearRatios.size());
    // The range comes from `def`, so the definition has to be in place before a state is restored.
    // With five ratios a gear of 7 becomes 5. The floats below fall back to 0 when not finite, as
    // a NaN would carry on from step to step.
    gear = std::clamp(state.gear, -1, std::max(1, top));
    rpm = std::isfinite(state.rpm) ? std::max(0.0f, state.rpm) : 0.0f;
    sinceShift = std::isfinite(state.sinceShift) ? state.sinceShift : 0.0f;
    steerAngle = std::isfinite(state.steerAngle) ? state.steerAngle : 0.0f;
    standingBraked = std::isfinite(state.standingBraked) ? state.standingBraked : 0.0f;
}

void VehicleController::Awake() { body = GetComponent<Rigidbody>(); }

void VehicleController::OnEnable() {
    if (startEngineOnEnable) StartEngine();
}

void VehicleController::OnDisable() {
    // Cleared so that a pedal held at this moment does not act when the vehicle is enabled again.
    // Hold then writes the wheels directly, since the colliders would otherwise keep their last
    // torques.
    inputs = VehicleInputs{};
    Hold();
}

void VehicleController::Start() {
    CollectWheels();
    // A vehicle nobody can drive is a set-up mistake worth saying once.
    if (wheels.empty() && !warnedNoWheels) {
        Log::Warning("VehicleController on '" + name() + "' has no wheels; it cannot drive");
        warnedNoWheels = true;
    }
    if (!body) Log::Warning("VehicleController on '" + name() + "' has no Rigidbody; it cannot drive");
}

void VehicleController::StartEngine() {
    running = true;
    // Only neutral is changed; a vehicle stopped in reverse starts in reverse.
    if (gear == 0) gear = 1;
}

void VehicleController::KillEngine() {
    running = false;
    rpm = 0.0f;
}

float VehicleController::speed() const {
    if (!body) return 0.0f;
    // Signed, and blind to sideways sliding: 10 m/s straight back gives -36.
    return Vector3::Dot(body->velocity(), transform()->forward()) * msToKmh;
}

void VehicleController::Hold() {
    for (VehicleWheel& w : wheels) {
        if (WheelCollider* c = w.collider.get()) {
            c->SetMotorTorque(0.0f);
            c->SetBrakeTorque(def.holdBrakeTorque);
        }
    }
}

float VehicleController::SteerTarget(float forwardSpeed) const {
    // Less lock at speed, as a driver would give.
    const float t = topSpeed > 0 ? std::clamp(std::fabs(forwardSpeed) / topSpeed, 0.0f, 1.0f) : 0.0f;
    // With a 30 degree lock and a factor of 0.4, half the top speed leaves 30 * (1 - 0.6 * 0.5) =
    // 21 degrees.
    const float lock = def.maxSteerAngle * (1.0f + (def.highSpeedSteerFactor - 1.0f) * t);
    return std::clamp(inputs.steer, -1.0f, 1.0f) * lock;
}

void VehicleController::UpdateGearbox(float forwardSpeed) {
    sinceShift += Time::fixedDeltaTime;
    // Reverse is never shifted here. The delay also gives the rpm time to reflect the new gear
    // before the next choice.
    if (gear < 1 || sinceShift < def.shiftDelay) return;
    const int top = static_cast<int>(def.gearRatios.size());
    // `shiftDownRpm` has to lie below what an upshift leaves, or the gears alternate: from ratio 3
    // to 2, 3000 rpm drops to 2000.
    if (rpm > def.shiftUpRpm && gear < top) {
        ++gear;
        sinceShift = 0.0f;
    } else if (rpm < def.shiftDownRpm && gear > 1 && forwardSpeed >= 0) {
        --gear;
        sinceShift = 0.0f;
    }
}

float VehicleController::DriveTorque(float forwardSpeed, float throttle) const {
    if (!running || throttle <= 0 || def.gearRatios.empty()) return 0.0f;
    // The negative ratio is what makes the wheels push backwards.
    const float ratio = gear < 0 ? -def.reverseRatio
                                 : def.gearRatios[std::clamp(gear, 1, static_cast<int>(def.gearRatios.size())) - 1];
    // At a top speed of 100 the fade covers the last 1 km/h, so 99.5 leaves half the pull. The
    // speed is taken without its sign, so reverse has the same limit.
    const float governor =
        topSpeed > 0 ? std::clamp((topSpeed - std::fabs(forwardSpeed)) / (topSpeed * governorBand), 0.0f, 1.0f) : 0.0f;
    const float limiter = std::clamp((def.maxRpm + limiterBand - rpm) / limiterBand, 0.0f, 1.0f);
    return maxEngineTorque * throttle * governor * limiter * ratio * def.finalDrive;
}

void VehicleController::FixedUpdate() {
    if (!body || wheels.empty()) return;
    const float dt = Time::fixedDeltaTime;
    const float forwardSpeed = speed();
    const float throttleIn = canControl ? std::clamp(inputs.throttle, 0.0f, 1.0f) : 0.0f;
    const float brakeIn = canControl ? std::clamp(inputs.brake, 0.0f, 1.0f) : 0.0f;
    const bool handbrakeIn = canControl && inputs.handbrake;

    // The brake pedal brakes while rolling forward and reverses from a stand;
    // the throttle does the opposite while reversing.
    float throttle = throttleIn;
    float brake = brakeIn;
    if (running) {
        // At a step of 0.02 s the delay takes about 15 steps; any throttle, or rolling faster than
        // the limit, starts the count again.
        const bool holdingStill = brakeIn > 0 && throttleIn <= 0 && std::fabs(forwardSpeed) < reverseKmh;
        standingBraked = holdingStill ? standingBraked + dt : 0.0f;
        if (gear > 0 && standingBraked >= reverseDelay) gear = -1;
        // Going forward again needs no delay, only that the vehicle has almost stopped rolling
        // back.
        if (gear < 0 && throttleIn > 0 && forwardSpeed > -reverseKmh) gear = 1;
        // From here on `throttle` is what drives and `brake` what slows, whichever pedal was
        // pressed.
        if (gear < 0) std::swap(throttle, brake);
    }

    // Engine speed from the driven wheels through the current gear.
    float spin = 0.0f;
    int driven = 0;
    for (const VehicleWheel& w : wheels) {
        if (w.drive && w.collider) {
            spin += std::fabs(w.collider->GetState().angularVelocity);
            ++driven;
        }
    }
    if (running) {
        const float ratio = gear < 0 ? def.reverseRatio : def.gearRatios[std::max(gear, 1) - 1];
        const float wheelRpm = driven > 0 ? spin / static_cast<float>(driven) * radiansToRpm : 0.0f;
        // A mean wheel speed of 300 rpm with ratio 2 and final drive 4 gives 2400; at a stand the
        // idle speed is the floor.
        rpm = std::max(def.idleRpm, wheelRpm * ratio * def.finalDrive);
        UpdateGearbox(forwardSpeed);
    }

    const float torque = DriveTorque(forwardSpeed, throttle);
    // This looks at the pedals before the swap. Without control both read 0, so the vehicle rolls
    // freely until it is slow enough to be held.
    const bool parked = throttleIn <= 0 && brakeIn <= 0 && std::fabs(forwardSpeed) < standingKmh;
    steerAngle = Mathf::MoveTowards(steerAngle, SteerTarget(forwardSpeed), def.steerSpeed * dt);
    for (VehicleWheel& w : wheels) {
        WheelCollider* c = w.collider.get();
        if (c == nullptr) continue;
        // The torque is shared out, so the total stays the same however many wheels drive: 3000
        // over four gives 750 each.
        c->SetMotorTorque(w.drive && driven > 0 ? torque / static_cast<float>(driven) : 0.0f);
        float brakeTorque = brake * def.brakeTorque;
        // The strongest brake wins; they do not add up.
        if (parked) brakeTorque = std::max(brakeTorque, def.holdBrakeTorque);
        if (handbrakeIn && w.handbrake) brakeTorque = std::max(brakeTorque, def.handbrakeTorque);
        c->SetBrakeTorque(brakeTorque);
        if (w.steer) c->SetSteerAngle(steerAngle);
    }
}

void VehicleController::Update() {
    ApplyLights();
    // The visible wheels follow the physics ones (suspension, steer, spin).
    for (VehicleWheel& w : wheels) {
        WheelCollider* c = w.collider.get();
        Transform* visual = w.visual.get();
        if (c == nullptr || visual == nullptr) continue;
        Vector3 position;
        Quaternion rotation;
        c->GetWorldPose(position, rotation);
        visual->SetPositionAndRotation(position, rotation);
    }
}

void VehicleController::ApplyLights() {
    // Comparing with the object's own state means SetActive is called only on a difference, and a
    // lamp switched elsewhere is set back to the flag.
    if (GameObject* low = lowBeamHeadLights.get(); low && low->activeSelf() != lowBeamHeadLightsOn) {
        low->SetActive(lowBeamHeadLightsOn);
    }
    if (GameObject* high = highBeamHeadLights.get(); high && high->activeSelf() != highBeamHeadLightsOn) {
        high->SetActive(highBeamHeadLightsOn);
    }
}

}  // namespace fc
