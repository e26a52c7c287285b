/*
 * Builds the driving controls and read-outs as one canvas and hands each finished piece to the
 * VehicleHudControls on its root. A local helper makes every press-and-hold button; MakeDrivingHud
 * places these beside the wheel, the hints and the gauges, and stores the pointers it gets back on
 * that component. Nothing here reads input or moves the vehicle. Boxes are made parent first,
 * because each one takes its parent object.
 */
#include "kits/vehicle/DrivingHud.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kits/joystick/HudArt.h"
#include "engine/ui/BindingLabel.h"
#include "kits/joystick/HudLayout.h"
#include "kits/vehicle/HoldButton.h"
#include "kits/vehicle/SteeringWheelControl.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleHudControls.h"

namespace fc {
namespace {

const Color plate{0.10f, 0.12f, 0.08f, 0.55f};
const Color ink{0.95f, 0.93f, 0.85f, 1.0f};
const Color gas{0.30f, 0.55f, 0.25f, 0.75f};
const Color brake{0.70f, 0.22f, 0.18f, 0.75f};

// The sign of `arrowTurn` picks the look: the negative default gives a coloured plate with the
// caption, while zero or more gives a disc with an arrow turned by that many degrees, so 0 is a
// valid arrow and its caption is ignored.
HoldButton* Pedal(Scene& scene, std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                  const Color& colour, std::string_view caption, float arrowTurn = -1.0f) {
    RectTransform* box = HudLayout::Box(scene, name, parent, anchor, offset, size);
    if (arrowTurn >= 0.0f) {
        HudLayout::Paint(box->gameObject(), colour, HudArt::Disc());
        RectTransform* arrow = HudLayout::Box(scene, "Arrow", box->gameObject(), {0.5f, 0.5f}, {0, 0}, size * 0.6f);
        arrow->SetLocalEulerAngles({0, 0, arrowTurn});
        // The arrow takes no raycasts, so a press on it lands on the disc behind, whose object
        // carries the HoldButton.
        HudLayout::Paint(arrow->gameObject(), ink, HudArt::Arrow())->raycastTarget = false;
    } else {
        HudLayout::Paint(box->gameObject(), colour);
        HudLayout::Label(scene, "Label", box->gameObject(), caption, 22, ink);
    }
    return box->gameObject()->AddComponent<HoldButton>();
}

}  // namespace

GameObject* MakeDrivingHud(Scene& scene, VehicleController* vehicle, std::string_view name) {
    GameObject* root = HudLayout::Canvas(scene, name, 10);
    auto* controls = root->AddComponent<VehicleHudControls>();
    controls->vehicle = vehicle;

    // Steering, bottom left: two arrow buttons or a wheel.
    GameObject* buttons = HudLayout::Box(scene, "SteerButtons", root, {0, 0}, {30, 30}, {330, 150})->gameObject();
    // The two turns are half a circle apart, so one arrow picture serves both sides.
    controls->leftButton = Pedal(scene, "LeftButton", buttons, {0, 0}, {0, 0}, {150, 150}, plate, {}, 90.0f);
    controls->rightButton = Pedal(scene, "RightButton", buttons, {1, 0}, {0, 0}, {150, 150}, plate, {}, 270.0f);
    controls->steerButtonsGroup = buttons;
    // The wheel turns its own rect, so it sits in a group that stays level; the binding hint hangs
    // on the group and does not turn with it.
    RectTransform* wheelGroup = HudLayout::Box(scene, "SteeringWheelGroup", root, {0, 0}, {30, 30}, {240, 240});
    RectTransform* wheel = HudLayout::Box(scene, "SteeringWheel", wheelGroup->gameObject(), {0.5f, 0.5f}, {0, 0}, {240, 240});
    HudLayout::Paint(wheel->gameObject(), Color(0.15f, 0.15f, 0.14f, 0.85f), HudArt::Wheel());
    controls->steeringWheel = wheel->gameObject()->AddComponent<SteeringWheelControl>();
    controls->steeringWheelGroup = wheelGroup->gameObject();

    // Pedals, bottom right.
    controls->brakeButton = Pedal(scene, "BrakeButton", root, {1, 0}, {-200, 30}, {140, 170}, brake, "BRAKE");
    controls->gasButton = Pedal(scene, "GasButton", root, {1, 0}, {-30, 30}, {150, 210}, gas, "GAS");
    // The offset of 215 is the brake's 30 plus its height of 170 and a gap of 15, so a taller
    // brake pedal means moving this one too.
    controls->handbrakeButton = Pedal(scene, "HandbrakeButton", root, {1, 0}, {-200, 215}, {140, 70}, plate, "HAND");
    // Each control shows its key and controller binding.
    VehicleHudControls::DefineActions();
    BindingLabel::Add(controls->brakeButton->gameObject(), VehicleHudControls::brakeAction());
    BindingLabel::Add(controls->gasButton->gameObject(), VehicleHudControls::gasAction());
    BindingLabel::Add(controls->handbrakeButton->gameObject(), VehicleHudControls::handbrakeAction());
    // Both steering groups get their own hint, so whichever one is shown carries it.
    for (GameObject* steer : {buttons, wheelGroup->gameObject()}) {
        RectTransform* hint = HudLayout::Box(scene, "SteerBinding", steer, {0.5f, 1}, {0, 22}, {150, 20});
        HudLayout::Paint(hint->gameObject(), Color(0, 0, 0, 0.45f))->raycastTarget = false;
        HudLayout::Label(scene, "Text", hint->gameObject(), "A D / STICK", 13, ink);
    }

    // Read-outs, top centre.
    RectTransform* gauge = HudLayout::Box(scene, "Gauges", root, {0.5f, 1}, {0, -16}, {260, 56});
    HudLayout::Paint(gauge->gameObject(), plate)->raycastTarget = false;
    RectTransform* speed = HudLayout::Box(scene, "Speed", gauge->gameObject(), {0, 0.5f}, {10, 0}, {190, 50});
    // The opening text stands until something writes to the label through the stored pointer.
    controls->speedText = HudLayout::Label(scene, "Text", speed->gameObject(), "0 km/h", 30, ink);
    RectTransform* gear = HudLayout::Box(scene, "Gear", gauge->gameObject(), {1, 0.5f}, {-10, 0}, {50, 50});
    controls->gearText = HudLayout::Label(scene, "Text", gear->gameObject(), "1", 30, ink);
    return root;
}

}  // namespace fc
