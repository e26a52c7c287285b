#include "content/campaign/CampaignBuild.h"

#include "content/economy/EconomyPanels.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/campaign/GameManager.h"
#include "game/common/CameraShake.h"
#include "kits/character/CharacterHealth.h"
#include "kits/character/Gun.h"
#include "kits/character/HitMarkerEffect.h"
#include "kits/character/ProjectilePool.h"
#include "kits/character/SoldierModel.h"
#include "kits/character/ThirdPersonCamera.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/joystick/HudArt.h"
#include "kits/joystick/HudLayout.h"
#include "kits/joystick/Joystick.h"
#include "kits/minimap/MiniMapItem.h"
#include "kits/vehicle/HoldButton.h"

namespace fc {
namespace {

const Color ink{0.95f, 0.93f, 0.85f, 1.0f};
const Color plate{0.10f, 0.12f, 0.08f, 0.6f};

Button* Plate(Scene& scene, const char* name, GameObject* parent, Vector2 anchor, Vector2 offset, Vector2 size,
              const char* caption) {
    RectTransform* box = HudLayout::Box(scene, name, parent, anchor, offset, size);
    Image* image = HudLayout::Paint(box->gameObject(), plate);
    auto* button = box->gameObject()->AddComponent<Button>();
    button->SetTargetGraphic(image);
    HudLayout::Label(scene, "Label", box->gameObject(), caption, 22, ink);
    return button;
}

// Where the soldier waits, hidden, until his level takes him out of the truck.
CampaignPose WaitingPose(const CampaignLevelSpec& spec) {
    for (const char* name : {"lvl5PlayerStartPos", "lvl4PlayerBankPos", "lvl3CharacterStartPos"}) {
        if (auto it = spec.poses.find(name); it != spec.poses.end()) return it->second;
    }
    return {spec.truck.position + Vector3(30, 0, 0), 0};
}

GameObject* Soldier(CampaignBuild& b, GameObject*& model) {
    const CampaignPose pose = WaitingPose(b.spec);
    GameObject* soldier = b.scene.CreateGameObject("Soldier");
    soldier->SetTag("Player");
    soldier->transform()->SetPositionAndRotation(pose.position, Quaternion::Euler(0, pose.yaw, 0));
    SoldierDef def;
    def.helmet = false;  // the shop's helmets go on his head instead
    model = MakeSoldier(b.scene, def, soldier, "SoldierMesh");
    auto* capsule = soldier->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.35f);
    auto* body = soldier->AddComponent<Rigidbody>();
    body->SetMass(80.0f);
    body->SetIsKinematic(true);
    auto* controller = soldier->AddComponent<ThirdPersonController>();
    controller->animator.SetAnimator(model->GetComponent<Animator>());
    controller->SetEnabled(false);
    auto* health = soldier->AddComponent<CharacterHealth>();
    health->maxHealth = 200.0f;
    Ref<ThirdPersonController> who = controller;
    health->onDeath.AddListener([who] {
        if (who) who->Die();
    });
    GameObject* pool = b.scene.CreateGameObject("SoldierBullets");
    pool->AddComponent<ProjectilePool>();
    auto* gun = soldier->AddComponent<Gun>();
    gun->pool = pool->GetComponent<ProjectilePool>();
    gun->muzzle = SoldierPart(model, SoldierBones::Muzzle);
    gun->owner = soldier;
    gun->shotSound = soldier->AddComponent<AudioSource>();
    gun->shotSound->playOnAwake = false;
    auto* item = soldier->AddComponent<MiniMapItem>();
    item->arrow = true;
    item->color = Color(0.4f, 1.0f, 0.4f);
    item->size = 18.0f;
    item->SetEnabled(false);
    return soldier;
}

// The orbit camera on its rig; the camera itself sits on a child, so a shake
// moves the view and the rig keeps its place.
GameObject* Camera3rd(CampaignBuild& b, GameObject* soldier) {
    GameObject* rig = b.scene.CreateGameObject("TpsCameraRig");
    auto* orbit = rig->AddComponent<ThirdPersonCamera>();
    orbit->target = soldier->transform();
    GameObject* view = b.scene.CreateGameObject("TpsCamera", rig);
    view->SetTag("MainCamera");
    auto* camera = view->AddComponent<Camera>();
    camera->fieldOfView = 60.0f;
    camera->farClipPlane = 700.0f;
    camera->SetEnabled(false);
    auto* listener = view->AddComponent<AudioListener>();
    listener->SetEnabled(false);
    auto* shake = view->AddComponent<CameraShake>();
    shake->duration = 0.35f;
    shake->intensity = 0.12f;
    GameManager& gm = *b.gm;
    TpsCharacterThings& t = gm.tpsCharacterThings;
    t.tpsCamera = camera;
    t.tpsCameraController = orbit;
    t.tpsCameraAudioSource = listener;
    t.tpsCameraShake = shake;
    gm.tpsCameraFollowTarget = view->transform();
    gm.hudNavigationSettings.tpsHnsCamera = camera;
    soldier->GetComponent<ThirdPersonController>()->cameraTransform = view->transform();
    return rig;
}

GameObject* FootHud(CampaignBuild& b, GameObject* soldier) {
    Scene& scene = b.scene;
    auto* controller = soldier->GetComponent<ThirdPersonController>();
    auto* gun = soldier->GetComponent<Gun>();
    GameObject* hud = HudLayout::Canvas(scene, "TpsCanvas", 10);
    hud->GetComponent<Canvas>()->SetEnabled(false);
    RectTransform* base = HudLayout::Box(scene, "MoveJoystick", hud, {0, 0}, {40, 40}, {220, 220});
    HudLayout::Paint(base->gameObject(), Color(1, 1, 1, 0.25f), HudArt::Disc());
    RectTransform* knob = HudLayout::Box(scene, "Knob", base->gameObject(), {0.5f, 0.5f}, {0, 0}, {90, 90});
    HudLayout::Paint(knob->gameObject(), Color(1, 1, 1, 0.7f), HudArt::Disc())->raycastTarget = false;
    auto* stick = base->gameObject()->AddComponent<Joystick>();
    stick->handle = knob;
    controller->moveJoystick = stick;
    Ref<ThirdPersonController> who = controller;
    Plate(scene, "JumpButton", hud, {1, 0}, {-40, 40}, {130, 90}, "JUMP")->onClick.AddListener([who] {
        if (who) who->Jump();
    });
    Button* prone = Plate(scene, "ProneButton", hud, {1, 0}, {-40, 150}, {130, 70}, "PRONE");
    prone->onClick.AddListener([who] {
        if (who) who->ToggleProne();
    });
    Button* weapon = Plate(scene, "WeaponSwitchButton", hud, {1, 0}, {-40, 240}, {130, 60}, "RIFLE");
    // The fire button: the shooting buttons the fights show.
    GameObject* shooting = HudLayout::Box(scene, "ShootingButtons", hud, {1, 0}, {-190, 40}, {140, 140})->gameObject();
    RectTransform* fire = HudLayout::Box(scene, "FireButton", shooting, {0.5f, 0.5f}, {0, 0}, {130, 130});
    HudLayout::Paint(fire->gameObject(), Color(0.7f, 0.2f, 0.15f, 0.7f), HudArt::Disc());
    HudLayout::Label(scene, "Label", fire->gameObject(), "FIRE", 24, ink);
    auto* trigger = fire->gameObject()->AddComponent<HoldButton>();
    Ref<Gun> rifle = gun;
    trigger->onPress.AddListener([rifle, who] {
        if (rifle) rifle->SetTriggerHeld(true);
        if (who) who->SetAiming(true);
    });
    trigger->onRelease.AddListener([rifle, who] {
        if (rifle) rifle->SetTriggerHeld(false);
        if (who) who->SetAiming(false);
    });
    shooting->SetActive(false);
    // The rifle's read-out and five health markers, top left.
    RectTransform* info = HudLayout::Box(scene, "CurrentGunInfo", hud, {0, 1}, {20, -20}, {200, 50});
    HudLayout::Paint(info->gameObject(), plate)->raycastTarget = false;
    HudLayout::Label(scene, "Text", info->gameObject(), "RIFLE  30 / 120", 20, ink);
    info->gameObject()->SetActive(false);
    RectTransform* markers = HudLayout::Box(scene, "HealthImages", hud, {0, 1}, {20, -80}, {200, 36});
    for (int i = 0; i < 5; ++i) {
        RectTransform* heart = HudLayout::Box(scene, "Health" + std::to_string(i), markers->gameObject(), {0, 0.5f},
                                              {static_cast<float>(i) * 40.0f, 0}, {32, 32});
        HudLayout::Paint(heart->gameObject(), Color(0.85f, 0.15f, 0.12f, 0.9f), HudArt::Disc())->raycastTarget = false;
    }
    markers->gameObject()->SetActive(false);
    RectTransform* flash = HudLayout::Box(scene, "HitMarker", hud, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    flash->Stretch();
    Image* red = HudLayout::Paint(flash->gameObject(), Color(0.8f, 0.05f, 0.05f, 0.0f));
    red->raycastTarget = false;
    auto* marker = hud->AddComponent<HitMarkerEffect>();
    marker->marker = red;
    marker->health = soldier->GetComponent<CharacterHealth>();
    marker->SetEnabled(false);

    TpsCharacterThings& t = b.gm->tpsCharacterThings;
    t.tpsCanvas = hud->GetComponent<Canvas>();
    t.hitMarkerEffect = marker;
    t.shootingBtons = shooting;
    t.currentGunInfo = info->gameObject();
    t.healthImagesFolder = markers->gameObject();
    t.proneBton = prone->gameObject();
    t.weaponSwitch = weapon->gameObject();
    return hud;
}

}  // namespace

void BuildCampaignSoldier(CampaignBuild& b) {
    GameObject* model = nullptr;
    GameObject* soldier = Soldier(b, model);
    GameManager& gm = *b.gm;
    TpsCharacterThings& t = gm.tpsCharacterThings;
    t.tpsCharacter = soldier->transform();
    t.tpsMesh = model;
    model->SetActive(false);
    t.tpsCharacterHealth = soldier->GetComponent<CharacterHealth>();
    t.tpsMinimapItem = soldier->GetComponent<MiniMapItem>();
    Transform* head = SoldierPart(model, SoldierBones::Head);
    gm.plaerHelmets = BuildOutfitHelmets(b.scene, head ? head->gameObject() : model);
    if (Transform* vest = SoldierPart(model, SoldierBones::Vest)) {
        vest->gameObject()->SetActive(false);
        gm.playerVest = vest->gameObject();
    }
    Camera3rd(b, soldier);
    FootHud(b, soldier);
    gm.hudNavigationSettings.tpsHnsPlayer = soldier->transform();
}

}  // namespace fc
