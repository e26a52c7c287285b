#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/bomb/BombLevelLink.h"

#include <string>

namespace fc {

class BombTimer;
class Camera;
class GameObject;
class Scene;
class Transform;
class WireCutter;

// How a level hosts the bomb.
struct BombWiring {
    // The bomb model stands here (world pose), under `bombParent` when given
    // (the intact bank, so the blast's swap of the bank takes it away).
    GameObject* bombParent = nullptr;
    Vector3 position;
    Quaternion rotation = Quaternion::identity;
    std::string code = "7220";
    float countdownSeconds = 30.0f;
    BombLevelLink level;
    Ref<GameObject> bankOriginal;
    Ref<GameObject> bankExplode;
    Ref<GameObject> friends;
    Ref<GameObject> endingFolder;  // shown once the bomb is defused
    int hudSortingOrder = 30;
};

// What was built.
struct BombRig {
    GameObject* root = nullptr;         // "BombDefusal": BombTimer, WireCutter, the pad's sound, the blast
    GameObject* defuseScene = nullptr;  // "BombDefuseScene": the camera rig and the HUD (off once defused)
    GameObject* bomb = nullptr;         // the model with its wires, ticking and cutter tool
    BombTimer* timer = nullptr;
    WireCutter* cutter = nullptr;
    Camera* camera = nullptr;           // the rig's camera, the one swipes are read in
    Transform* redWire = nullptr;
    Transform* wrongWire = nullptr;
};

// The layer the wires' colliders are on (named "BombWires").
inline constexpr int bombWireLayer = 12;

// The bomb from primitives (dynamite, the timer device, a red and a blue
// wire whose colliders reach through the plane the swipe is read in), the
// camera rig ("Move" carries the view from the dial pad to the wires), the
// cutter tool ("Cut"), the ticking and last-seconds loops, the blast, and the
// HUD: the timer display, the dial pad (0-9, clear, enter) and the hints.
// Built switched on and counting; names in docs/SCENES.md.
BombRig BuildBombRig(Scene& scene, const BombWiring& wiring);

}  // namespace fc
