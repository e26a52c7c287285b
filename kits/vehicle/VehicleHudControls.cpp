/*
 * Merges touch, keyboard and gamepad into one fresh VehicleInputs a frame and hands it to the
 * vehicle in a single assignment. Update builds it in layers: the on-screen pedals and the chosen
 * steering control, then the keyboard axes, then ReadController for the bound actions and the
 * stick. A later layer can only raise a pedal or replace the steering with a larger deflection, so
 * a device at rest doesn't cancel one in use. The speed and gear texts are refreshed last.
 */
#include "kits/vehicle/VehicleHudControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Text.h"
#include "kits/vehicle/HoldButton.h"
#include "kits/vehicle/SteeringWheelControl.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleInputSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fc {

namespace {

bool Held(const Ref<HoldButton>& button) { return button && button->isActiveAndEnabled() && button->pressed(); }

// How far an action is pressed: a trigger it is bound to as far as it is
// pulled, else 1 while its key or button is held.
float ActionAmount(int action, bool keys) {
    const GamepadButton b = InputBindings::button(action);
    float amount = keys && Input::GetKey(InputBindings::key(action)) ? 1.0f : 0.0f;
    // A bound trigger is read as an axis, so a half pull gives 0.5; max keeps it from lowering the
    // 1 of a held key.
    if (b == GamepadButton::RightTrigger) amount = std::max(amount, Input::GetPadAxis(GamepadAxis::RightTrigger));
    else if (b == GamepadButton::LeftTrigger) amount = std::max(amount, Input::GetPadAxis(GamepadAxis::LeftTrigger));
    else if (Input::GetPadButton(b)) amount = 1.0f;
    return amount;
}

}  // namespace

void VehicleHudControls::DefineActions() {
    InputBindings::Define("Gas", "GAS", "Truck", KeyCode::W, GamepadButton::RightTrigger);
    InputBindings::Define("Brake", "BRAKE", "Truck", KeyCode::S, GamepadButton::LeftTrigger);
    InputBindings::Define("Handbrake", "HANDBRAKE", "Truck", KeyCode::Space, GamepadButton::A);
}

int VehicleHudControls::gasAction() { return InputBindings::Find("Gas"); }
int VehicleHudControls::brakeAction() { return InputBindings::Find("Brake"); }
int VehicleHudControls::handbrakeAction() { return InputBindings::Find("Handbrake"); }

void VehicleHudControls::Awake() {
    DefineActions();
    // The lookups go by name, so DefineActions has to run first; the indices are kept because
    // ReadController uses them in Update.
    gas = gasAction();
    brake = brakeAction();
    handbrake = handbrakeAction();
}

void VehicleHudControls::ReadController(VehicleInputs& in) const {
    in.throttle = std::max(in.throttle, ActionAmount(gas, keyboard));
    in.brake = std::max(in.brake, ActionAmount(brake, keyboard));
    in.handbrake = in.handbrake || Input::GetPadButton(InputBindings::button(handbrake)) ||
                   (keyboard && Input::GetKey(InputBindings::key(handbrake)));
    const float stick = Input::GetPadAxis(GamepadAxis::LeftX);
    if (std::fabs(stick) > std::fabs(in.steer)) in.steer = stick;
}

void VehicleHudControls::OnEnable() {
    buttonSteer = 0.0f;
    ShowControlsOfTheChosenType();
}

void VehicleHudControls::OnDisable() {
    // The controller drives from the last inputs written, and Update stops writing once this is
    // off, so the pedals have to be released here.
    if (VehicleController* v = vehicle.get()) v->inputs = VehicleInputs{};
    buttonSteer = 0.0f;
}

void VehicleHudControls::ShowControlsOfTheChosenType() {
    const MobileController mode = VehicleInputSettings::mobileController();
    if (GameObject* g = steerButtonsGroup.get(); g && g->activeSelf() != (mode == MobileController::TouchScreen)) {
        g->SetActive(mode == MobileController::TouchScreen);
    }
    if (GameObject* g = steeringWheelGroup.get(); g && g->activeSelf() != (mode == MobileController::SteeringWheel)) {
        g->SetActive(mode == MobileController::SteeringWheel);
    }
}

void VehicleHudControls::Update() {
    VehicleController* v = vehicle.get();
    if (v == nullptr) return;
    ShowControlsOfTheChosenType();
    // Unscaled, so the side buttons turn the steering at the same rate whatever the time scale.
    const float dt = Time::unscaledDeltaTime;

    VehicleInputs in;
    in.throttle = Held(gasButton) ? 1.0f : 0.0f;
    in.brake = Held(brakeButton) ? 1.0f : 0.0f;
    in.handbrake = Held(handbrakeButton);

    switch (VehicleInputSettings::mobileController()) {
        case MobileController::TouchScreen: {
            const float target = (Held(rightButton) ? 1.0f : 0.0f) - (Held(leftButton) ? 1.0f : 0.0f);
            // Builds up while one button is held but drops to 0 at once on release or when both
            // are held. At 2.5 per second full lock takes 0.4 s from the centre, and 0.8 s when
            // going straight from full left to full right.
            buttonSteer = target == 0.0f ? 0.0f : Mathf::MoveTowards(buttonSteer, target, buttonSteerSpeed * dt);
            in.steer = buttonSteer;
            break;
        }
        case MobileController::Gyro:
            // With 0.45 g for full lock, a tilt of 0.225 g steers by 0.5, and more than 0.45 g is
            // clamped to 1.
            in.steer = std::clamp(Input::acceleration().x / tiltForFullLock, -1.0f, 1.0f);
            break;
        case MobileController::SteeringWheel:
            in.steer = steeringWheel ? steeringWheel->steer() : 0.0f;
            break;
    }

    if (keyboard) {
        const float vertical = Input::GetAxis("Vertical");
        const float horizontal = Input::GetAxis("Horizontal");
        in.throttle = std::max(in.throttle, std::max(vertical, 0.0f));
        // One axis serves both pedals: -0.6 gives 0.6 brake and adds no throttle.
        in.brake = std::max(in.brake, std::max(-vertical, 0.0f));
        if (std::fabs(horizontal) > std::fabs(in.steer)) in.steer = horizontal;
    }
    ReadController(in);
    v->inputs = in;
    ShowGauges();
}

void VehicleHudControls::ShowGauges() {
    const VehicleController* v = vehicle.get();
    // Texts only change when the shown number does, so a steady drive allocates nothing.
    if (Text* t = speedText.get()) {
        // The sign is dropped, so reversing at -7.6 km/h shows 8; the gear text's R tells the
        // direction.
        const int kmh = static_cast<int>(std::lround(std::fabs(v->speed())));
        if (kmh != shownSpeed) {
            shownSpeed = kmh;
            t->SetText(std::to_string(kmh) + " km/h");
        }
    }
    if (Text* t = gearText.get()) {
        const int gear = v->currentGear();
        if (gear != shownGear) {
            shownGear = gear;
            t->SetText(gear < 0 ? "R" : (gear == 0 ? "N" : std::to_string(gear)));
        }
    }
}

}  // namespace fc
