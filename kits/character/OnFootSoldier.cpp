/*
 * Assembles a playable soldier, builds his touch HUD, and connects the two. MakeOnFootSoldier and
 * MakeOnFootHud do not depend on each other and each return a struct of raw pointers to what they
 * created; BindOnFootHud comes last and needs both. After that, control runs from the HUD's events
 * through small listeners into the controller and the gun, while the hit flash is given the
 * soldier's health. The listeners hold Refs instead of the structs' raw pointers.
 */
#include "kits/character/OnFootSoldier.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "kits/character/CharacterHealth.h"
#include "kits/character/Gun.h"
#include "kits/character/HitMarkerEffect.h"
#include "kits/character/ProjectilePool.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/joystick/HudArt.h"
#include "kits/joystick/HudLayout.h"
#include "kits/joystick/Joystick.h"
#include "kits/minimap/MiniMapItem.h"
#include "kits/vehicle/HoldButton.h"

namespace fc {
namespace {

constexpr Color ink{0.95f, 0.93f, 0.85f, 1.0f};
constexpr Color plate{0.10f, 0.12f, 0.08f, 0.6f};

// A button whose look is its child "Face", so a hint can pulse the face
// while the button's own rect (and scale) stays the game's.
Button* Plate(Scene& scene, const char* name, GameObject* parent, Vector2 anchor, Vector2 offset, Vector2 size,
              const char* caption) {
    RectTransform* box = HudLayout::Box(scene, name, parent, anchor, offset, size);
    RectTransform* face = HudLayout::Box(scene, "Face", box->gameObject(), {0.5f, 0.5f}, {0, 0}, size);
    // The face follows the size of the button's box, so resizing the box resizes what the player
    // sees.
    face->Stretch();
    Image* image = HudLayout::Paint(face->gameObject(), plate);
    auto* button = box->gameObject()->AddComponent<Button>();
    // The box has no image of its own, so the button has to be given the face's.
    button->SetTargetGraphic(image);
    HudLayout::Label(scene, "Label", face->gameObject(), caption, 22, ink);
    return button;
}

// Adds the extra controls and fills the three HUD fields that otherwise stay null. The read-out
// and the markers are built complete and then switched off, and their objects are kept in `hud` so
// that other code can show them.
void CampaignParts(Scene& scene, OnFootHud& hud) {
    hud.weaponSwitch = Plate(scene, "WeaponSwitchButton", hud.canvas, {1, 0}, {-40, 240}, {130, 60}, "RIFLE");
    RectTransform* info = HudLayout::Box(scene, "CurrentGunInfo", hud.canvas, {0, 1}, {20, -20}, {200, 50});
    // A read-out should not take touches meant for something beneath it.
    HudLayout::Paint(info->gameObject(), plate)->raycastTarget = false;
    HudLayout::Label(scene, "Text", info->gameObject(), "RIFLE  30 / 120", 20, ink);
    info->gameObject()->SetActive(false);
    hud.gunInfo = info->gameObject();
    RectTransform* markers = HudLayout::Box(scene, "HealthImages", hud.canvas, {0, 1}, {20, -80}, {200, 36});
    // The discs are 32 wide and 40 apart, which leaves gaps of 8; the fifth has offset 160 in the
    // 200 wide box.
    for (int i = 0; i < 5; ++i) {
        RectTransform* heart = HudLayout::Box(scene, "Health" + std::to_string(i), markers->gameObject(), {0, 0.5f},
                                              {static_cast<float>(i) * 40.0f, 0}, {32, 32});
        HudLayout::Paint(heart->gameObject(), Color(0.85f, 0.15f, 0.12f, 0.9f), HudArt::Disc())->raycastTarget = false;
    }
    markers->gameObject()->SetActive(false);
    hud.healthImages = markers->gameObject();
}

}  // namespace

OnFootSoldier MakeOnFootSoldier(Scene& scene, const OnFootSoldierDef& def) {
    OnFootSoldier s;
    s.root = scene.CreateGameObject(def.name);
    if (!def.tag.empty()) s.root->SetTag(def.tag);
    s.root->transform()->SetPositionAndRotation(def.position, Quaternion::Euler(0, def.yaw, 0));
    s.model = MakeSoldier(scene, def.model, s.root, def.modelName);
    s.root->AddComponent<CapsuleCollider>()->SetRadius(0.35f);
    auto* body = s.root->AddComponent<Rigidbody>();
    body->SetMass(80.0f);
    body->SetIsKinematic(def.kinematic);
    s.controller = s.root->AddComponent<ThirdPersonController>();
    s.controller->animator.SetAnimator(s.model->GetComponent<Animator>());
    s.controller->SetEnabled(def.controllerEnabled);
    s.health = s.root->AddComponent<CharacterHealth>();
    s.health->maxHealth = def.maxHealth;
    // The listener captures a Ref and tests it at each death, so it does nothing once the
    // controller is gone.
    Ref<ThirdPersonController> who = s.controller;
    s.health->onDeath.AddListener([who] {
        if (who) who->Die();
    });
    // The pool gets an object of its own, not one under the soldier, because its projectiles are
    // its children and would otherwise be carried along as he moves. With the default name it is
    // called "SoldierBullets".
    GameObject* pool = scene.CreateGameObject(def.name + "Bullets");
    s.pool = pool->AddComponent<ProjectilePool>();
    s.gun = s.root->AddComponent<Gun>();
    s.gun->pool = s.pool;
    s.gun->muzzle = SoldierPart(s.model, SoldierBones::Muzzle);
    // The root, not the model: the aim ray starts beyond this object's position, and projectiles
    // pass over hits on objects below it.
    s.gun->owner = s.root;
    s.gun->shotSound = s.root->AddComponent<AudioSource>();
    s.gun->shotSound->playOnAwake = false;
    s.minimapItem = s.root->AddComponent<MiniMapItem>();
    s.minimapItem->arrow = true;
    s.minimapItem->color = Color(0.4f, 1.0f, 0.4f);
    s.minimapItem->size = 18.0f;
    s.minimapItem->SetEnabled(def.minimapItemEnabled);
    return s;
}

// Builds the canvas and its controls without any soldier; nothing here moves or fires until
// BindOnFootHud has run. Callers must expect null in the campaign fields when `campaignParts` is
// off.
OnFootHud MakeOnFootHud(Scene& scene, const OnFootHudDef& def) {
    OnFootHud hud;
    hud.canvas = HudLayout::Canvas(scene, def.name, def.sortingOrder);
    RectTransform* base = HudLayout::Box(scene, "MoveJoystick", hud.canvas, {0, 0}, {40, 40}, {220, 220});
    HudLayout::Paint(base->gameObject(), Color(1, 1, 1, 0.25f), HudArt::Disc());
    RectTransform* knob = HudLayout::Box(scene, "Knob", base->gameObject(), {0.5f, 0.5f}, {0, 0}, {90, 90});
    // The base carries the Joystick, so the knob drawn on it must not catch the touch itself.
    HudLayout::Paint(knob->gameObject(), Color(1, 1, 1, 0.7f), HudArt::Disc())->raycastTarget = false;
    hud.moveJoystick = base->gameObject()->AddComponent<Joystick>();
    hud.moveJoystick->handle = knob;
    hud.jump = Plate(scene, "JumpButton", hud.canvas, {1, 0}, {-40, 40}, {130, 90}, "JUMP");
    hud.prone = Plate(scene, "ProneButton", hud.canvas, {1, 0}, {-40, 150}, {130, 70}, "PRONE");
    hud.shooting = HudLayout::Box(scene, "ShootingButtons", hud.canvas, {1, 0}, {-190, 40}, {140, 140})->gameObject();
    RectTransform* fire = HudLayout::Box(scene, "FireButton", hud.shooting, {0.5f, 0.5f}, {0, 0}, {130, 130});
    HudLayout::Paint(fire->gameObject(), Color(0.7f, 0.2f, 0.15f, 0.7f), HudArt::Disc());
    HudLayout::Label(scene, "Label", fire->gameObject(), "FIRE", 24, ink);
    // Firing needs both the press and the release, which BindOnFootHud takes from this component;
    // the jump and prone buttons need just a click.
    fire->gameObject()->AddComponent<HoldButton>();
    hud.fire = fire->gameObject();
    if (def.campaignParts) CampaignParts(scene, hud);
    // The red flash of a hit, over everything on this HUD.
    RectTransform* flash = HudLayout::Box(scene, "HitMarker", hud.canvas, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    flash->Stretch();
    // Starts with zero alpha, so nothing shows until HitMarkerEffect raises it.
    hud.flash = HudLayout::Paint(flash->gameObject(), Color(0.8f, 0.05f, 0.05f, 0.0f));
    // The image covers the whole canvas even while invisible, and as a raycast target it could
    // take the touches meant for the controls.
    hud.flash->raycastTarget = false;
    hud.hitMarker = hud.canvas->AddComponent<HitMarkerEffect>();
    hud.hitMarker->marker = hud.flash;
    return hud;
}

// Needs structs filled by the two makers, since their pointers are used unchecked. Call it once
// for a pair: listeners are added and not replaced, so after a second call one click would run
// ToggleProne twice and leave him as he was. No listener is added to weaponSwitch here.
void BindOnFootHud(const OnFootHud& hud, const OnFootSoldier& soldier) {
    ThirdPersonController* controller = soldier.controller;
    controller->moveJoystick = hud.moveJoystick;
    Ref<ThirdPersonController> who = controller;
    hud.jump->onClick.AddListener([who] {
        if (who) who->Jump();
    });
    hud.prone->onClick.AddListener([who] {
        if (who) who->ToggleProne();
    });
    auto* trigger = hud.fire->GetComponent<HoldButton>();
    Ref<Gun> rifle = soldier.gun;
    // A press starts both the fire and the aiming pose. The gun keeps shooting from its own Update
    // while the trigger is held, so the release below has to undo both.
    trigger->onPress.AddListener([rifle, who] {
        if (rifle) rifle->SetTriggerHeld(true);
        if (who) who->SetAiming(true);
    });
    trigger->onRelease.AddListener([rifle, who] {
        if (rifle) rifle->SetTriggerHeld(false);
        if (who) who->SetAiming(false);
    });
    hud.hitMarker->health = soldier.health;
}

}  // namespace fc
