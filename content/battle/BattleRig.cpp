/*
 * Builds the player's side of the battle: the soldier with collider and health, the camera at eye
 * height, and the weapons under the lens. BuildSoldierRig works from the outside in and stores
 * parts in the shared BattleBuild as it goes, because BuildRifle reads them from there. Motion is
 * split over nested objects: the drag turns the mount and the fall at death moves the lens below
 * it, while recoil and zoom move the rifle's model and the reload tilts the body inside. Animation
 * tracks find their objects by name, so renaming an object means renaming its track.
 */
#include "content/battle/BattleArt.h"
#include "content/battle/BattleBuild.h"
#include "content/battle/BattleEffects.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "game/battle/AnimationSoundFunctions.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/CameraDragController.h"
#include "game/battle/FirstPersonController.h"
#include "game/battle/Health.h"
#include "game/battle/MissileManager.h"
#include "game/battle/WeaponManager.h"
#include "game/common/CameraShake.h"

#include <array>
#include <memory>

namespace fc {
namespace {

constexpr Color furniture{0.24f, 0.17f, 0.10f, 1.0f};
constexpr Color steel{0.20f, 0.21f, 0.22f, 1.0f};

// An assault rifle seen from behind the shooter's right shoulder: receiver,
// barrel with its front sight, handguard, stock, grip, curved magazine and a
// small scope, so it reads as a rifle at a glance. Parts hang under "Body"
// (tilted by the reload) except the magazine, which the reload drops.
const std::array<ModelPart, 14> rifleParts = {{
    {"Receiver", PrimitiveType::Box, -1, {0, 0, 0.05f}, {0, 0, 0}, {0.055f, 0.075f, 0.34f}, BattleArt::gunMetal},
    {"Barrel", PrimitiveType::Cylinder, -1, {0, 0.012f, 0.42f}, {90, 0, 0}, {0.022f, 0.2f, 0.022f}, steel},
    {"FlashHider", PrimitiveType::Cylinder, -1, {0, 0.012f, 0.63f}, {90, 0, 0}, {0.032f, 0.025f, 0.032f}, steel},
    {"Handguard", PrimitiveType::Box, -1, {0, 0.0f, 0.32f}, {0, 0, 0}, {0.06f, 0.06f, 0.2f}, furniture},
    {"FrontSight", PrimitiveType::Box, -1, {0, 0.055f, 0.5f}, {0, 0, 0}, {0.01f, 0.05f, 0.012f}, BattleArt::gunMetal},
    {"Stock", PrimitiveType::Box, -1, {0, -0.025f, -0.2f}, {-6, 0, 0}, {0.05f, 0.09f, 0.22f}, furniture},
    {"ButtPlate", PrimitiveType::Box, -1, {0, -0.035f, -0.315f}, {-6, 0, 0}, {0.055f, 0.11f, 0.02f}, BattleArt::gunMetal},
    {"Grip", PrimitiveType::Box, -1, {0, -0.075f, -0.04f}, {-18, 0, 0}, {0.04f, 0.1f, 0.045f}, furniture},
    {"TriggerGuard", PrimitiveType::Box, -1, {0, -0.05f, 0.03f}, {0, 0, 0}, {0.012f, 0.01f, 0.06f}, BattleArt::gunMetal},
    {"Scope", PrimitiveType::Cylinder, -1, {0, 0.068f, 0.04f}, {90, 0, 0}, {0.028f, 0.065f, 0.028f}, BattleArt::gunMetal},
    {"ScopeLens", PrimitiveType::Cylinder, -1, {0, 0.068f, 0.106f}, {90, 0, 0}, {0.026f, 0.002f, 0.026f},
     Color(0.25f, 0.45f, 0.55f)},
    {"ScopeMount", PrimitiveType::Box, -1, {0, 0.048f, 0.04f}, {0, 0, 0}, {0.016f, 0.016f, 0.06f}, BattleArt::gunMetal},
    {"Sling", PrimitiveType::Box, -1, {-0.032f, -0.01f, 0.1f}, {0, 0, 0}, {0.006f, 0.02f, 0.3f}, BattleArt::olive},
    {"Charger", PrimitiveType::Box, -1, {0.032f, 0.02f, -0.02f}, {0, 0, 0}, {0.012f, 0.012f, 0.03f}, steel},
}};

// Two boxes turned 12 and 28 degrees give the curve. Their positions count from the magazine's own
// origin, so the reload can move it as one piece.
const std::array<ModelPart, 2> magazineParts = {{
    {"MagTop", PrimitiveType::Box, -1, {0, 0, 0}, {12, 0, 0}, {0.035f, 0.1f, 0.05f}, BattleArt::gunMetal},
    {"MagBottom", PrimitiveType::Box, -1, {0, -0.08f, 0.025f}, {28, 0, 0}, {0.035f, 0.08f, 0.05f}, BattleArt::gunMetal},
}};

// The reload: the rifle tilts to the left, the magazine drops and comes
// back, and the four sounds fire on the way (AnimationSoundFunctions).
std::shared_ptr<AnimatorController> RifleController(float reloadSeconds) {
    auto controller = AnimatorController::Create("Rifle");
    controller->AddState("Ready", 1.0f, true);
    // The resting place inside Body. BuildRifle sets the same numbers on the object itself; if the
    // two differ, the magazine jumps when the reload begins.
    const Vector3 magazine{0.0f, -0.075f, 0.12f};
    // Nothing in this controller leads from Ready to Reload, so the state has to be started from
    // outside, through the animator handed to the WeaponManager. Keys and events run from 0 to 1
    // whatever reloadSeconds is.
    AnimatorState& reload = controller->AddState("Reload", reloadSeconds);
    reload.Track("Body", PoseProperty::LocalRotation, KeyInterpolation::Smooth)
        .Key(0.0f, {0, 0, 0})
        .Key(0.15f, {12, -8, 32})
        .Key(0.85f, {12, -8, 32})
        .Key(1.0f, {0, 0, 0});
    // The magazine is a child of Body, so it follows the tilt too and these positions are in the
    // tilted frame. It is lowest at 0.38, with y at -0.075 - 0.35 = -0.425, and seated again at
    // 0.72, before the rifle starts to level out at 0.85.
    reload.Track("Magazine", PoseProperty::LocalPosition, KeyInterpolation::Smooth)
        .Key(0.0f, magazine)
        .Key(0.22f, magazine)
        .Key(0.38f, magazine + Vector3(0, -0.35f, -0.05f))
        .Key(0.55f, magazine + Vector3(0, -0.3f, -0.05f))
        .Key(0.72f, magazine)
        .Key(1.0f, magazine);
    // Each event is set against a key above: 0.2 just before the magazine moves at 0.22, 0.36 near
    // its lowest point, 0.7 just before it seats, 0.86 as the rifle begins to level. Move the keys
    // and these have to move with them.
    reload.AddEvent(0.2f, "OnMagOpen").AddEvent(0.36f, "OnClipOut").AddEvent(0.7f, "OnClipIn").AddEvent(0.86f, "OnMagClose");
    controller->AddTransition("Reload", "Ready").WithExitTime(1.0f).WithDuration(0.05f);
    return controller;
}

// The fall at death: the view drops, rolls and tips towards the ground.
std::shared_ptr<AnimatorController> ViewController() {
    auto controller = AnimatorController::Create("SoldierView");
    controller->AddState("Alive", 1.0f, true);
    // No transition leads into or out of Death: code has to start it, and the controller offers no
    // way back to Alive.
    AnimatorState& death = controller->AddState("Death", 1.4f);
    // Offsets count from the camera mount, 1.6 above the soldier's feet, so the last key leaves
    // the lens at 1.6 - 1.25 = 0.35, just off the ground.
    death.Track("Lens", PoseProperty::LocalPosition, KeyInterpolation::Smooth)
        .Key(0.0f, {0, 0, 0})
        .Key(0.6f, {0.15f, -0.9f, 0.1f})
        .Key(1.0f, {0.25f, -1.25f, 0.2f});
    death.Track("Lens", PoseProperty::LocalRotation, KeyInterpolation::Smooth)
        .Key(0.0f, {0, 0, 0})
        .Key(0.6f, {-12, 8, 48})
        .Key(1.0f, {-22, 12, 76});
    return controller;
}

// Copies what b holds at this moment, so b.fps, the bullets and the gun sounds must be set before
// the call. The returned WeaponManager sits on the outer Rifle object.
WeaponManager* BuildRifle(BattleBuild& b, GameObject* lens) {
    GameObject* rifle = b.Object("Rifle", lens, {0.21f, -0.215f, 0.46f});
    // Model: what recoil and zoom move. Body: what the reload tilts.
    GameObject* model = b.Object("Model", rifle);
    // Body and Magazine are the names the tracks in RifleController look for, below the model that
    // carries the Animator.
    GameObject* body = BuildCompositeModel(b.scene, "Body", rifleParts, model);
    GameObject* magazine = BuildCompositeModel(b.scene, "Magazine", magazineParts, body);
    magazine->transform()->SetLocalPosition({0.0f, -0.075f, 0.12f});
    // Comes after both models are attached, so the search below the model reaches the magazine as
    // well as the rifle.
    for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>()) r->castShadows = false;

    auto* gun = rifle->AddComponent<WeaponManager>();
    auto* audio = rifle->AddComponent<AudioSource>();
    audio->playOnAwake = false;
    audio->volume = 0.7f;
    gun->gunAudioSource = audio;
    gun->gunTransform = model->transform();
    gun->bulletPrefab = b.playerBullets;
    gun->fireSound = b.rifleShot;
    gun->emptySound = b.emptyClick;
    gun->reloadTime = 2.0f;
    // The enemies of a long battle take some 200 hits and a fight on the move
    // misses as often: twenty magazines in reserve.
    gun->maxAmmo = 600;
    // RifleController takes the length of Reload from this field, so those two agree. reloadTime
    // is a separate number that is merely equal here; changing one does not change the other.
    gun->baseReloadAnimLength = 2.0f;
    gun->recoilAmount = 0.06f;
    gun->gunZoomZPos = 0.08f;
    gun->fps = b.fps;

    auto* animator = model->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(RifleController(gun->baseReloadAnimLength));
    gun->gunAnimator = animator;
    auto* sounds = model->AddComponent<AnimationSoundFunctions>();
    sounds->gunAudioSource = audio;
    sounds->magOpen = AudioLibrary::Get("reload_mag_open");
    sounds->clipOut = AudioLibrary::Get("reload_clip_out");
    sounds->clipIn = AudioLibrary::Get("reload_clip_in");
    sounds->magClose = AudioLibrary::Get("reload_mag_close");

    // The muzzle rides on the rifle, not on its kicking model, and is turned
    // a hair inwards so its line meets the view's centre 25 m out.
    GameObject* muzzle = b.Object("Muzzle", rifle, {0.0f, 0.012f, 0.66f}, {-0.49f, -0.5f, 0.0f});
    // Seen from the lens the muzzle is at x 0.21, y -0.215 + 0.012 = -0.203 and z 0.46 + 0.66 =
    // 1.12. Over the remaining 23.88 m that asks for atan(0.21 / 23.88), about 0.50 degrees,
    // sideways and atan(0.203 / 23.88), about 0.49, upwards. If the rifle or the muzzle moves,
    // work the angles out again.
    gun->muzzlePosition = muzzle->transform();
    gun->muzzleFlash = BattleEffects::MuzzleFlash(muzzle, 0.16f);
    GameObject* port = b.Object("ShellPort", rifle, {0.04f, 0.03f, 0.08f}, {-40, 80, 0});
    gun->bulletShells = BattleEffects::Shells(port);
    return gun;
}

}  // namespace

void BuildSoldierRig(BattleBuild& b) {
    b.fpsFolder = b.scene.CreateGameObject("FpsFolder");
    GameObject* soldier = b.Object("Soldier", b.fpsFolder);
    soldier->SetTag("Player");
    soldier->SetLayer(BattleLayers::Player);
    b.soldier = soldier->transform();
    auto* capsule = soldier->AddComponent<CapsuleCollider>();
    // Centre 0.9 with height 1.8 puts the capsule's foot at the soldier's origin and its top at
    // 1.8.
    capsule->SetCenter({0, 0.9f, 0});
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.8f);
    soldier->AddComponent<Rigidbody>()->SetIsKinematic(true);
    b.health = soldier->AddComponent<Health>();
    b.health->maxHealth = 100.0f;
    // Stored in b before any weapon is built, because BuildRifle hands b.fps to the gun. Health
    // and controller also point at each other.
    b.fps = soldier->AddComponent<FirstPersonController>();
    b.health->fps = b.fps;
    FirstPersonController& fps = *b.fps;
    fps.health = b.health;
    fps.ownCollider = capsule;

    GameObject* mount = b.Object("PlayerCamera", soldier, {0, 1.6f, 0});
    GameObject* lens = b.Object("Lens", mount);
    lens->SetTag("MainCamera");
    auto* camera = lens->AddComponent<Camera>();
    camera->fieldOfView = 60.0f;
    // The rifle's butt plate is only about 0.46 - 0.315 = 0.145 in front of the lens, so a much
    // larger near plane would cut the stock open.
    camera->nearClipPlane = 0.03f;
    camera->farClipPlane = 400.0f;
    lens->AddComponent<AudioListener>();
    auto* shake = lens->AddComponent<CameraShake>();
    shake->duration = 0.18f;
    shake->intensity = 0.03f;
    fps.mainCamera = camera;
    // On the mount, one level above the Lens that its track moves. The drag turns the mount
    // itself, so the fall plays out relative to where the soldier was looking.
    auto* view = mount->AddComponent<Animator>();
    view->SetRuntimeAnimatorController(ViewController());
    view->SetEnabled(false);  // bound at death, from the view the soldier had then
    fps.cameraAnimator = view;

    auto* drag = soldier->AddComponent<CameraDragController>();
    drag->cameraTransform = mount->transform();
    drag->fps = b.fps;
    fps.dragController = drag;

    fps.weaponManagers = {BuildRifle(b, lens)};
    fps.defaultHitSound = b.impactDefault;
    fps.sandHitSound = AudioLibrary::Get("impact_sand");
    fps.metalHitSound = AudioLibrary::Get("impact_metal");
    fps.woodHitSound = AudioLibrary::Get("impact_wood");
    fps.concreteHitSound = AudioLibrary::Get("impact_concrete");
    fps.bodyHitSound = AudioLibrary::Get("impact_body");
    fps.glassHitSound = AudioLibrary::Get("impact_glass");
    fps.waterHitSound = AudioLibrary::Get("impact_water");

    b.missiles = b.Object("MissileLauncher", lens)->AddComponent<MissileManager>();
    fps.missileManager = b.missiles;
    BuildMissileLauncher(b, lens);
    // Hits shake the view.
    Ref<CameraShake> shaker = shake;
    // The listener keeps its own Ref and tests it at each hit, so an empty one is passed over.
    b.health->onDamage.AddListener([shaker] {
        if (shaker) shaker->Shake();
    });
}

}  // namespace fc
