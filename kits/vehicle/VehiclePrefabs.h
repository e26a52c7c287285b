#pragma once

#include "kits/vehicle/VehicleDef.h"

#include <string_view>

namespace fc {

class GameObject;
class Scene;

// The army truck, facing +Z with its wheels on y = 0: a Rigidbody with box
// colliders for chassis, cab and bed, six WheelColliders, a VehicleController
// (configured from `def`), head lamps (children "HeadLightsLow" and
// "HeadLightsHigh", off), the engine sound, and the points other parts look
// for: "Coupling" (the trailer hitch, at TrailerHitchDef's default),
// "FpsCameraPos" (the cab window) and "CameraTarget". Tagged "Player".
GameObject* MakeTruck(Scene& scene, const VehicleDef& def = {}, std::string_view name = "Truck");

// The cargo trailer on its drawbar, parked: a Rigidbody, four braked
// WheelColliders, the Trailer component, the "LandingLeg" and the "Kingpin".
// Tagged "Trailer".
GameObject* MakeTrailer(Scene& scene, const TrailerDef& def = {}, std::string_view name = "Trailer");

}  // namespace fc
