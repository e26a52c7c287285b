#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace fc {

class GameObject;
class Scene;

// The machine gun the truck and the jeep carry: a "Turret" pivot at
// `position` with the gun on it and "GunMount0" at its muzzle.
GameObject* AddVehicleGun(Scene& scene, GameObject* vehicle, const Vector3& position, const Color& metal,
                          const Color& body, bool shield);

}  // namespace fc
