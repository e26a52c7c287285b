#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class GameObject;
class HoldButton;
class SteeringWheelControl;
class Text;
class VehicleController;
struct VehicleInputs;

// The driving HUD's hands: while the HUD object is on, each frame it turns
// the on-screen controls of the chosen mobile control type
// (VehicleInputSettings: buttons, tilt or steering wheel) and the keyboard
// (W/S or the up/down arrows for gas and brake, A/D or left/right to steer,
// Space for the handbrake; the "Vertical" and "Horizontal" axes, which the
// autopilot also drives) into the vehicle's inputs, and a controller: the
// left stick steers, the right trigger drives, the left one brakes (the
// actions "Gas", "Brake" and "Handbrake" of InputBindings, remappable). Switched off with the
// HUD it lets go of everything, so a hidden HUD never drives the truck.
class VehicleHudControls : public Behaviour {
public:
    Ref<VehicleController> vehicle;
    Ref<HoldButton> gasButton;
    Ref<HoldButton> brakeButton;
    Ref<HoldButton> leftButton;
    Ref<HoldButton> rightButton;
    Ref<HoldButton> handbrakeButton;
    Ref<SteeringWheelControl> steeringWheel;
    // Shown for their control type only.
    Ref<GameObject> steerButtonsGroup;
    Ref<GameObject> steeringWheelGroup;
    Ref<Text> speedText;  // "{0} km/h"
    Ref<Text> gearText;
    bool keyboard = true;
    float buttonSteerSpeed = 2.5f;  // steer units per second while a side button is held
    float tiltForFullLock = 0.45f;  // g of sideways tilt for full lock

    // The truck's actions (InputBindings): gas and brake (a key, or a trigger
    // read as far as it is pulled), the handbrake. Idempotent.
    static void DefineActions();
    static int gasAction();
    static int brakeAction();
    static int handbrakeAction();

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowControlsOfTheChosenType();
    void ShowGauges();
    void ReadController(VehicleInputs& in) const;

    float buttonSteer = 0.0f;
    int gas = -1, brake = -1, handbrake = -1;  // InputBindings' indices
    int shownSpeed = -1;
    int shownGear = -100;
};

}  // namespace fc
