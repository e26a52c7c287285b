#pragma once

#include "engine/math/Color.h"

namespace fc {

class GameObject;
class Scene;

// An attack helicopter, its root at the middle of the fuselage (skids 1.3 m
// below), facing +Z. Children (BattleModelNames): "Body" (the fuselage);
// "MainRotor" (spins about its local Y, 500 degrees/s in the battles) and
// "TailRotor" (about its local Z, on the boom's right side), each with its
// blades; "Turret" (the chin gun, free to aim) > "GunMount0", "GunMount1"
// (its two barrels' muzzles); "RotorAudio", "EffectsAudio", "CrashFire",
// "CrashExplosion". Hit boxes on the root and on "TailHitBox".
struct HelicopterDef {
    Color bodyColor{0.27f, 0.30f, 0.25f, 1.0f};
    Color glassColor{0.16f, 0.22f, 0.27f, 1.0f};
    Color darkColor{0.10f, 0.10f, 0.10f, 1.0f};
    Color markColor{0.82f, 0.80f, 0.72f, 1.0f};
    float scale = 1.0f;
    bool colliders = true;
    bool rotorRunning = true;  // the rotor loop plays as soon as it is active
};
GameObject* MakeHelicopter(Scene& scene, const HelicopterDef& def = {}, GameObject* parent = nullptr);

}  // namespace fc
