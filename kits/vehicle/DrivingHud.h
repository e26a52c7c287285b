#pragma once

#include <string_view>

namespace fc {

class GameObject;
class Scene;
class VehicleController;

// The driving HUD as its own canvas (the object to switch on and off with
// vehicle mode): "SteerButtons" with "LeftButton" and "RightButton", or the
// "SteeringWheel", by the chosen control type; "BrakeButton", "GasButton" and
// "HandbrakeButton" at the right; "Speed" and "Gear" read-outs at the top.
// Its VehicleHudControls drive `vehicle` while it is on.
GameObject* MakeDrivingHud(Scene& scene, VehicleController* vehicle, std::string_view name = "DrivingHud");

}  // namespace fc
