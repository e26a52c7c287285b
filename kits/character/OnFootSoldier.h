#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "kits/character/SoldierModel.h"

#include <string>

namespace fc {

class Button;
class CharacterHealth;
class GameObject;
class Gun;
class HitMarkerEffect;
class Image;
class Joystick;
class MiniMapItem;
class ProjectilePool;
class Scene;
class ThirdPersonController;

// The on-foot soldier of the third-person kit as every scene that has one
// builds him: the articulated model under a Rigidbody capsule with the kit's
// controller, health (its death stops the controller), a rifle firing from
// the pool's projectiles, and his minimap arrow.
struct OnFootSoldierDef {
    std::string name = "Soldier";
    std::string modelName = "Model";
    std::string tag;  // empty: untagged
    SoldierDef model;
    Vector3 position;
    float yaw = 0.0f;
    float maxHealth = 100.0f;
    bool kinematic = false;          // true: parked until his mode takes him
    bool controllerEnabled = true;
    bool minimapItemEnabled = true;
};

struct OnFootSoldier {
    GameObject* root = nullptr;
    GameObject* model = nullptr;
    ThirdPersonController* controller = nullptr;
    CharacterHealth* health = nullptr;
    Gun* gun = nullptr;
    ProjectilePool* pool = nullptr;  // on its own root object "<name>Bullets"
    MiniMapItem* minimapItem = nullptr;
};

OnFootSoldier MakeOnFootSoldier(Scene& scene, const OnFootSoldierDef& def);

// His HUD: a canvas with the move joystick (bottom left), the jump and prone
// buttons (bottom right), the fire button under "ShootingButtons", the red hit
// flash over everything; with `campaignParts` also the weapon switch, the
// rifle's read-out "CurrentGunInfo" and the five markers "HealthImages"
// (Health0..4), the last two hidden.
struct OnFootHudDef {
    std::string name = "FootHud";
    int sortingOrder = 10;
    bool campaignParts = false;
};

struct OnFootHud {
    GameObject* canvas = nullptr;
    Joystick* moveJoystick = nullptr;
    Button* jump = nullptr;
    Button* prone = nullptr;
    Button* weaponSwitch = nullptr;   // campaignParts only
    GameObject* shooting = nullptr;   // "ShootingButtons"
    GameObject* fire = nullptr;       // its "FireButton"
    GameObject* gunInfo = nullptr;    // campaignParts only
    GameObject* healthImages = nullptr;  // campaignParts only
    Image* flash = nullptr;
    HitMarkerEffect* hitMarker = nullptr;  // on the canvas, showing `flash`
};

OnFootHud MakeOnFootHud(Scene& scene, const OnFootHudDef& def);

// Binds the HUD to the soldier: the joystick moves him, the buttons jump,
// go prone and fire (aiming while held), the flash shows his hits.
void BindOnFootHud(const OnFootHud& hud, const OnFootSoldier& soldier);

}  // namespace fc
