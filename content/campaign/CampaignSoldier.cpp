/*
 * Builds the on-foot side of a campaign level: a parked soldier, an orbit camera that follows him
 * and a HUD, handed over mostly through the GameManager's tpsCharacterThings. BuildCampaignSoldier
 * sets the order: the soldier comes first because the camera needs his transform and controller,
 * then the HUD, which is bound to him last. It needs b.gm and b.handler set beforehand, since both
 * are used unchecked. Controller, camera, listener and canvas start disabled, so the whole set
 * waits until something switches it on.
 */
#include "content/campaign/CampaignBuild.h"

#include "content/economy/EconomyPanels.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/TpsCharacter.h"
#include "game/common/CameraShake.h"
#include "kits/character/CharacterHealth.h"
#include "kits/character/HitMarkerEffect.h"
#include "kits/character/OnFootSoldier.h"
#include "kits/character/SoldierModel.h"
#include "kits/character/ThirdPersonCamera.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/minimap/MiniMapItem.h"

namespace fc {
namespace {

// Where the soldier waits, hidden, until his level takes him out of the truck.
CampaignPose WaitingPose(const CampaignLevelData& levelData) {
    // The order is a priority: the first of these names found in the level's poses wins, even if
    // the file has the others too.
    for (const char* name : {"lvl5PlayerStartPos", "lvl4PlayerBankPos", "lvl3CharacterStartPos"}) {
        if (auto it = levelData.poses.find(name); it != levelData.poses.end()) return it->second;
    }
    // Without such a pose he waits 30 units along world x from the truck's start, whatever way the
    // truck faces: a truck at (10, 0, 5) gives (40, 0, 5).
    return {levelData.truck.position + Vector3(30, 0, 0), 0};
}

OnFootSoldier Soldier(CampaignBuild& b) {
    const CampaignPose pose = WaitingPose(b.levelData);
    OnFootSoldierDef def;
    def.tag = "Player";
    def.modelName = "SoldierMesh";
    def.model.helmet = false;  // the shop's helmets go on his head instead
    def.position = pose.position;
    def.yaw = pose.yaw;
    def.maxHealth = 200.0f;
    def.kinematic = true;  // parked until on-foot mode takes him
    def.controllerEnabled = false;
    def.minimapItemEnabled = false;
    return MakeOnFootSoldier(b.scene, def);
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
    // Camera and listener sit on the same child and both start off; an enabled pair here would
    // compete with the view already in use.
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
    // Needs a ThirdPersonController on the soldier's root, although Soldier() leaves it disabled.
    soldier->GetComponent<ThirdPersonController>()->cameraTransform = view->transform();
    return rig;
}

OnFootHud FootHud(CampaignBuild& b) {
    OnFootHudDef def;
    def.name = "TpsCanvas";
    def.campaignParts = true;
    const OnFootHud hud = MakeOnFootHud(b.scene, def);
    // The Canvas component goes off, not its object, so enabling that one component brings the HUD
    // back.
    hud.canvas->GetComponent<Canvas>()->SetEnabled(false);
    hud.shooting->SetActive(false);  // the fights show it
    hud.hitMarker->SetEnabled(false);
    TpsCharacterThings& t = b.gm->tpsCharacterThings;
    t.tpsCanvas = hud.canvas->GetComponent<Canvas>();
    t.hitMarkerEffect = hud.hitMarker;
    t.shootingBtons = hud.shooting;
    t.currentGunInfo = hud.gunInfo;
    t.healthImagesFolder = hud.healthImages;
    t.proneBton = hud.prone->gameObject();
    t.weaponSwitch = hud.weaponSwitch->gameObject();
    return hud;
}

}  // namespace

void BuildCampaignSoldier(CampaignBuild& b) {
    const OnFootSoldier onFoot = Soldier(b);
    GameObject* soldier = onFoot.root;
    GameObject* model = onFoot.model;
    GameManager& gm = *b.gm;
    TpsCharacterThings& t = gm.tpsCharacterThings;
    t.tpsCharacter = soldier->transform();
    t.tpsMesh = model;
    // Hides the mesh alone; the root stays active with its health and controller components.
    model->SetActive(false);
    t.tpsCharacterHealth = onFoot.health;
    t.tpsMinimapItem = onFoot.minimapItem;
    Transform* head = SoldierPart(model, SoldierBones::Head);
    // A model without a head bone still gets its helmets, hung from the model itself.
    gm.plaerHelmets = BuildOutfitHelmets(b.scene, head ? head->gameObject() : model);
    // Without a vest part playerVest is left as it was, so its users have to allow for none.
    if (Transform* vest = SoldierPart(model, SoldierBones::Vest)) {
        vest->gameObject()->SetActive(false);
        gm.playerVest = vest->gameObject();
    }
    auto* reactions = soldier->AddComponent<TpsCharacter>();
    reactions->Gm = b.gm;
    reactions->animationsHandler = b.handler;
    reactions->bombCode = b.levelData.bombCode;
    Camera3rd(b, soldier);
    // Kept on the build state so that code outside this function can bind the same HUD.
    b.footHud = FootHud(b);
    b.handler->jumpBton = b.footHud.jump->gameObject();
    // Level 0's drills take the HUD for their own soldier (CampaignBootCamp.cpp).
    if (b.level != 0) BindOnFootHud(b.footHud, onFoot);
    gm.hudNavigationSettings.tpsHnsPlayer = soldier->transform();
}

}  // namespace fc
