#pragma once

#include "engine/math/Vector3.h"

namespace fc {

class GameObject;
class ParticleSystem;
class Scene;

// The truck's effects that a rewind winds back with it (content/rewind wires
// them as effects): grey puffs from the stack all the time the engine runs,
// and sand thrown up behind the rear wheels, whose rate the level sets from
// the speed.
GameObject* MakeTruckExhaust(Scene& scene, GameObject* truck, const Vector3& at, const Vector3& euler);
ParticleSystem* MakeTruckDust(Scene& scene, GameObject* truck, const Vector3& at);

}  // namespace fc
