/*
 * Runs one campaign level from set-up to its result. Awake picks the level and device tier, then
 * readies the truck, cameras, ground, sky and soldier, and later calls move between driving, the
 * photo camera and walking. Story steps hold the truck through stepHoldDrag, while pause works
 * from a snapshot and leaves that hold alone. Kills feed Level3EnemiesKilled, which either sends
 * the player back to the road or completes the level; the bank's investigation walks its points by
 * index. Complete and fail both pass through Decide, so the first result stands and later steps
 * test decided before acting.
 */
#include "game/campaign/GameManager.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobAdManager.h"
#include "game/ads/CallAds.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/Player.h"
#include "game/common/Cash.h"
#include "game/common/ObjectLists.h"
#include "game/common/SaveKeys.h"
#include "game/rewind/RewindBySlider.h"
#include "game/rewind/RewindManager.h"
#include "game/economy/CharacterCustomization.h"
#include "game/shell/CampaignProgress.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/Splash.h"
#include "kits/character/CharacterHealth.h"
#include "kits/character/HitMarkerEffect.h"
#include "kits/character/ThirdPersonCamera.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/hudnav/HudNavigationElement.h"
#include "kits/hudnav/HudNavigationSystem.h"
#include "kits/minimap/MiniMapItem.h"
#include "kits/minimap/MiniMapRenderer.h"
#include "kits/minimap/MiniMapRoute.h"
#include "kits/sky/SkyTimeController.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/vehicle/VehicleController.h"

#include <algorithm>

namespace fc {
namespace {

// Stays private to this file, so ApplyModeViews takes the mode as an int and casts it back;
// callers must pass one of these three values.
enum class Mode { Vehicle, Photo, OnFoot };

// Scene references may be empty, since a level need not carry each object. These helpers turn a
// missing one into no action, which lets the code below switch objects without testing them first.
void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

// Reads the object's own flag, not whether its parents are active, because PauseFn needs the value
// that SetActive will later put back. An empty reference counts as inactive.
bool IsActive(const Ref<GameObject>& go) { return go && go->activeSelf(); }

// Switches a component and leaves its GameObject alone, so the object's other components and
// children keep running. Use SetActive instead when the whole object must go.
template <typename T>
void Enable(const Ref<T>& behaviour, bool on) {
    if (behaviour) behaviour->SetEnabled(on);
}

void SetActiveAt(const std::vector<Ref<GameObject>>& list, int index, bool active) {
    if (GameObject* go = ObjectLists::At(list, index)) go->SetActive(active);
}

// Does nothing when the object or its AudioSource is missing, so a level without one of the music
// tracks needs no special case.
void SetVolume(const Ref<GameObject>& go, float volume) {
    if (!go) return;
    if (auto* source = go->GetComponent<AudioSource>()) source->volume = volume;
}

}  // namespace

// Binds names to handlers so they can be called by string. The spelling is part of the contract:
// "DisableShowCodeWithAdPanel", for one, is repeated in Invoke and CancelInvoke further down, and
// renaming it in one place only would break the timed hiding of the code.
GameManager::GameManager() {
    RegisterMethod("ToogleControllersFn", &GameManager::ToogleControllersFn);
    RegisterMethod("toogleControllers", &GameManager::toogleControllers);
    RegisterMethod("ToogleTpsController", &GameManager::ToogleTpsController);
    RegisterMethod("InsPanelOkFn", &GameManager::InsPanelOkFn);
    RegisterMethod("AutoTooglePlayerHeadLights", &GameManager::AutoTooglePlayerHeadLights);
    RegisterMethod("ToogleWipers", &GameManager::ToogleWipers);
    RegisterMethod("SpeedInc", &GameManager::SpeedInc);
    RegisterMethod("ChangeControl", [this](int scheme) { ChangeControl(scheme); });
    RegisterMethod("ControlChange", &GameManager::ControlChange);
    RegisterMethod("ChangeSoundValue", [this] { ChangeSoundValue(); });
    RegisterMethod("ChangeMusicValue", [this] { ChangeMusicValue(); });
    RegisterMethod("MusicOnFn", &GameManager::MusicOnFn);
    RegisterMethod("MusicOffFn", &GameManager::MusicOffFn);
    RegisterMethod("PauseFn", &GameManager::PauseFn);
    RegisterMethod("ResumeFn", &GameManager::ResumeFn);
    RegisterMethod("CompleteFn", &GameManager::CompleteFn);
    RegisterMethod("FailFn", &GameManager::FailFn);
    RegisterMethod("NextFn", &GameManager::NextFn);
    RegisterMethod("RestartFn", &GameManager::RestartFn);
    RegisterMethod("HomeFn", &GameManager::HomeFn);
    RegisterMethod("Level3MidTrigger", &GameManager::Level3MidTrigger);
    RegisterMethod("Level3EnemiesKilled", &GameManager::Level3EnemiesKilled);
    RegisterMethod("MidAnimationDely", &GameManager::MidAnimationDely);
    RegisterMethod("StartInvestigateBtonFn", &GameManager::StartInvestigateBtonFn);
    RegisterMethod("NextPointToInvestigate", &GameManager::NextPointToInvestigate);
    RegisterMethod("DisableInvestigationAnimationFolders", &GameManager::DisableInvestigationAnimationFolders);
    RegisterMethod("Lvl4BankEnteringAnimatinEnd", &GameManager::Lvl4BankEnteringAnimatinEnd);
    RegisterMethod("Lvl4FakeBombAnimationEnd", &GameManager::Lvl4FakeBombAnimationEnd);
    RegisterMethod("ChangeItemIcons", &GameManager::ChangeItemIcons);
    RegisterMethod("BombDefuseStart", &GameManager::BombDefuseStart);
    RegisterMethod("ShowCodeWithADFn", &GameManager::ShowCodeWithADFn);
    RegisterMethod("ShowCodeReward", &GameManager::ShowCodeReward);
    RegisterMethod("DisableShowCodeWithAdPanel", &GameManager::DisableShowCodeWithAdPanel);
}

// ---- set-up on creation ----

void GameManager::Awake() {
    // The newest manager takes the static pointer. OnDestroy clears it only if it still points at
    // the object being destroyed, so an old manager going away late cannot wipe out its successor.
    instance = this;
    isFpsControl = false;
    isPause = false;
    reachedFighting = false;
    level = LevelSelection::LevelNo;
    // The level indexes the per-level lists and is compared with fixed numbers throughout, so a
    // bad number is replaced here, before any set-up step reads it.
    if (!CampaignRules::InRange(level)) {
        Log::Warning("GameManager: level number " + std::to_string(level) + " is not a campaign level; level 0 plays");
        level = 0;
    }
    // Keeps the tier within 0 to 2, the values the set-up code tests for: a Device of 5 becomes 2,
    // and -1 becomes 0.
    tier = std::clamp(Splash::Device, 0, 2);
    // Level and tier must be final before this point, as the steps below branch on them.
    SetUpPlayer();
    SetUpFraming();
    SetUpGround();
    SetUpSky();
    SetUpSoldier();
    SetUpLowTier();
    ApplySettingsAtStart(true);
}

void GameManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameManager::SetUpPlayer() {
    currentPlayer = ObjectLists::At(players, level);
    // Without a truck the level still loads. currentPlayer, its script and its controller are then
    // left unset here, which is why later code tests each of them before use.
    if (!currentPlayer) {
        Log::Error("GameManager: the scene has no truck for level " + std::to_string(level));
        return;
    }
    currentPlayerScript = currentPlayer->GetComponent<Player>();
    currentPlayerRcc = currentPlayer->GetComponent<VehicleController>();
    // The truck is known only now, so the HUD navigation's driving target is filled in here.
    // ApplyModeViews hands it over each time the player returns to driving.
    hudNavigationSettings.rccHnsPlayer = currentPlayer->transform();
}

void GameManager::SetUpFraming() {
    if (rccCamera) rccChaseCamera = rccCamera->GetComponent<ChaseCamera>();
    // A camera object without a ChaseCamera keeps the framing it has in the scene.
    if (!rccChaseCamera) return;
    const CampaignRules::Framing framing = CampaignRules::ChaseFraming(level);
    rccChaseCamera->distance = framing.distance;
    rccChaseCamera->height = framing.height;
    rccChaseCamera->pitch = framing.pitch;
}

void GameManager::SetUpGround() {
    const float g = CampaignRules::groundGrey;
    const bool openGround = level != 4;  // level 4 runs on its own roads over a drop
    Enable(groundMeshCollider, openGround);
    // The grey is the same on all levels and only alpha differs: 1 on open ground, 0 on level 4,
    // whose ground collider is switched off as well.
    if (groundMaterial) groundMaterial->color = Color(g, g, g, openGround ? 1.0f : 0.0f);
    if (openGround) return;
    // Reached on level 4 only. Tiers 0 and 1 each switch off their own group and leave the other
    // as the scene has it; tier 2 switches both on.
    if (tier == 0) SetActive(lvl5_2gbThingsOff, false);
    if (tier == 1) SetActive(lvl5_4gbThingsOff, false);
    if (tier == 2) {
        SetActive(lvl5_2gbThingsOff, true);
        SetActive(lvl5_4gbThingsOff, true);
    }
}

void GameManager::SetUpSky() {
    if (skyTimeController) skyTimeController->SetTimeline(CampaignRules::StartHour(level));
    // These characters appear on level 2 at the top tier only. Other levels leave the object as
    // the scene has it.
    if (level == 2) SetActive(lvl3Characters, tier == 2);
}

void GameManager::SetUpSoldier() {
    const bool withSoldier = CampaignRules::HasSoldier(level);
    TpsCharacterThings& t = tpsCharacterThings;
    // Level 0's drills run their soldier with the on-foot HUD.
    if (t.tpsCanvas) t.tpsCanvas->gameObject()->SetActive(withSoldier || level == 0);
    if (t.tpsCharacter) t.tpsCharacter->gameObject()->SetActive(withSoldier);
    if (t.tpsCameraController) t.tpsCameraController->gameObject()->SetActive(withSoldier);
    // Levels without a soldier skip the helmet and vest, so the saved choice is not even read
    // there.
    if (!withSoldier) return;
    const int helmet = PlayerPrefs::GetInt(SaveKeys::helmet, 0);
    // All helmets go off before the saved one goes on, so at most one shows whatever the scene had
    // active. A saved index without a model leaves the soldier bareheaded and logs a warning.
    ObjectLists::SetAllActive(plaerHelmets, false);
    if (GameObject* model = ObjectLists::At(plaerHelmets, helmet)) {
        model->SetActive(true);
    } else {
        Log::Warning("GameManager: the saved \"helmet\" " + std::to_string(helmet) +
                     " has no model here; the soldier goes without one");
    }
    if (CharacterCustomization::canUseVest) SetActive(playerVest, true);
}

void GameManager::SetUpLowTier() {
    if (tier != 0) return;
    // Only tier 0 gets here. It shortens the view distance of two cameras and drops the trees;
    // higher tiers keep the scene's own values.
    if (tpsCharacterThings.tpsCamera) tpsCharacterThings.tpsCamera->farClipPlane = 300.0f;
    if (hudNavigationSettings.rccHnsCamera) hudNavigationSettings.rccHnsCamera->farClipPlane = 300.0f;
    SetActive(envTrees, false);
}

// ---- controller modes ----

void GameManager::ToogleControllersFn() {
    // The photo side holds the truck and its vehicle side lets it go: while a
    // step holds the truck (a toll, a cutscene, a result) only the way back is open.
    if (truckHeld() && !isFpsControl) {
        Log::Info("GameManager: the photo camera waits until the truck is let go");
        return;
    }
    // Flips between two states: 0 becomes 1 and opens the photo camera, 1 becomes 0 and returns to
    // the truck. Any other value re-applies the last choice kept in cameraToogleValue without
    // changing the counter.
    if (cameraToogleInt == 0) {
        cameraToogleInt = 1;
        cameraToogleValue = true;
        toogleControllers(true);
    } else if (cameraToogleInt == 1) {
        cameraToogleInt = 0;
        cameraToogleValue = false;
        toogleControllers(false);
    } else {
        toogleControllers(cameraToogleValue);
    }
}

// Swaps the driving HUD and camera for the photo ones, or back. It uses SetTruckDrag rather than
// HoldTruck or ReleaseTruck, so taking a photo neither records nor ends a story step's hold.
void GameManager::toogleControllers(bool photo) {
    SetActive(currentPlayer, true);
    SetActive(UI, !photo);
    SetActive(rccCamera, !photo);
    SetActive(fpsCamera, photo);
    SetActive(fpsControllerUI, photo);
    isFpsControl = photo;
    if (currentPlayerRcc) {
        currentPlayerRcc->SetEnabled(!photo);
        // The engine calls are made only while the truck is active in the scene. SetActive above
        // sets the truck's own flag, but an inactive parent can still keep it off.
        if (currentPlayer && currentPlayer->activeInHierarchy()) {
            if (photo) {
                currentPlayerRcc->KillEngine();
            } else {
                currentPlayerRcc->StartEngine();
            }
        }
    }
    if (photo) {
        SetTruckDrag(CampaignRules::parkedDrag);
    } else {
        // If a story step took hold of the truck while the photo camera was open, coming back
        // restores that step's drag instead of setting the truck free.
        SetTruckDrag(truckHeld() ? stepHoldDrag : CampaignRules::releasedDrag);
    }
    ApplyModeViews(static_cast<int>(photo ? Mode::Photo : Mode::Vehicle));
    // The photo camera is put at the truck's camera point on both switches, so each photo session
    // starts from where the truck stands and not from where the last session ended.
    if (fpsCamera && currentPlayerScript && currentPlayerScript->fpsCameraPos) {
        const Transform& pose = *currentPlayerScript->fpsCameraPos;
        fpsCamera->transform()->SetPositionAndRotation(pose.position(), pose.rotation());
    }
}

// Moves the player between truck and soldier. Unlike toogleControllers, going back to the truck
// ends any step's hold through ReleaseTruck, and this method does not touch the engine, so a
// caller that wants it running must start it.
void GameManager::ToogleTpsController(bool onFoot) {
    SetActive(UI, !onFoot);
    SetActive(rccCamera, !onFoot);
    Enable(currentPlayerRcc, !onFoot);
    if (onFoot) {
        SetTruckDrag(CampaignRules::parkedDrag);
    } else {
        // Back in the truck is a step of the story: it lets the truck go.
        ReleaseTruck();
    }
    ApplyModeViews(static_cast<int>(onFoot ? Mode::OnFoot : Mode::Vehicle));
    ApplySoldierMode(onFoot);
    if (mapSettings.minimapRoutes) {
        // The route leads to the level's parking ring on foot and to lvl3EndRing in the truck. If
        // the ring is missing, null is passed on, so the destination from the previous mode is not
        // kept.
        Transform* destination = nullptr;
        if (onFoot) {
            if (GameObject* ring = ObjectLists::At(parkingRing, level)) destination = ring->transform();
        } else if (lvl3EndRing) {
            destination = lvl3EndRing->transform();
        }
        mapSettings.minimapRoutes->SetDestination(destination);
    }
}

// Soldier and truck must not both be live, so the two camera audio sources always get opposite
// states. The character object itself stays active; only its mesh and components are switched, in
// contrast to ShowSoldier.
void GameManager::ApplySoldierMode(bool onFoot) {
    TpsCharacterThings& t = tpsCharacterThings;
    SetActive(t.tpsMesh, onFoot);
    Enable(t.tpsCanvas, onFoot);
    Enable(t.tpsCamera, onFoot);
    Enable(t.tpsMinimapItem, onFoot);
    Enable(t.hitMarkerEffect, onFoot);
    Enable(t.tpsCameraAudioSource, onFoot);
    Enable(t.rccCameraAudioSource, !onFoot);
    if (!t.tpsCharacter) return;
    // The soldier's legs go with his body: WASD must not walk an invisible man.
    if (auto* legs = t.tpsCharacter->GetComponent<ThirdPersonController>()) legs->SetEnabled(onFoot);
    // Off foot the body is kinematic, so gravity and collisions do not move the hidden soldier; on
    // foot it is handed back to physics.
    if (auto* body = t.tpsCharacter->GetComponent<Rigidbody>()) body->SetIsKinematic(!onFoot);
}

// Minimap, HUD navigation and sky each follow a camera or target of their own, and all three must
// change together. Otherwise the map or markers would go on tracking the side the player has just
// left.
void GameManager::ApplyModeViews(int modeIndex) {
    const Mode mode = static_cast<Mode>(modeIndex);
    const MiniMapSettings& map = mapSettings;
    const HudNavigationSettings& hud = hudNavigationSettings;
    if (map.minimapRenderer) {
        const Ref<Camera>& view = mode == Mode::Vehicle ? map.rccMapCamera
                                  : mode == Mode::Photo ? map.fpsMapCamera
                                                        : map.tpsMapCamera;
        map.minimapRenderer->SetMapCamera(view.get());
    }
    if (hud.navigationSystem) {
        if (mode == Mode::Vehicle) hud.navigationSystem->ChangePlayer(hud.rccHnsCamera.get(), hud.rccHnsPlayer.get());
        if (mode == Mode::Photo) hud.navigationSystem->ChangePlayer(hud.fpsHnsCamera.get(), hud.fpsHnsPlayer.get());
        if (mode == Mode::OnFoot) hud.navigationSystem->ChangePlayer(hud.tpsHnsCamera.get(), hud.tpsHnsPlayer.get());
    }
    if (skyTimeController) {
        skyTimeController->followTarget = mode == Mode::Vehicle ? rccCameraFollowTarget
                                          : mode == Mode::Photo ? fpsCameraFollowTarget
                                                                : tpsCameraFollowTarget;
    }
}

// ---- HUD, look, truck settings ----

void GameManager::InsPanelOkFn() {
    // The driving HUD comes on once the instruction panel for this level is closed.
    SetActiveAt(insPanels, level, false);
    SetActive(UI, true);
}

// One flag drives both sets of scenery: night buildings, street glow and photo light go on as the
// day buildings go off, and the reverse. The lights of levels 1 and 3 are touched only on those
// levels.
void GameManager::AutoTooglePlayerHeadLights(bool lightsOn) {
    SetActive(fpsCameraLight, lightsOn);
    SetActive(nightBuildings, lightsOn);
    SetActive(streetLightGlowFolder, lightsOn);
    SetActive(dayBuildings, !lightsOn);
    if (currentPlayerRcc) {
        currentPlayerRcc->highBeamHeadLightsOn = lightsOn;
        currentPlayerRcc->lowBeamHeadLightsOn = lightsOn;
    }
    if (level == 1) ObjectLists::SetAllActive(Lvl2AnimationJetLight, lightsOn);
    if (level == 3) {
        SetActive(meetingRoomLights, lightsOn);
        SetActive(bankLightFolder, lightsOn);
    }
}

void GameManager::ToogleWipers() {
    SetActive(wiperSelectedImage, true);
    // Each press steps 0, 1, 2 and back to 0; an unexpected value also lands on 0. The same number
    // sets the rain intensity and the wiper animator's speed, and the button's highlight is off
    // only at 0.
    usingWipers = usingWipers == 0 ? 1 : usingWipers == 1 ? 2 : 0;
    rainShaderIntensity = usingWipers;
    if (usingWipers == 0) SetActive(wiperSelectedImage, false);
    if (currentPlayerScript && currentPlayerScript->wipers) {
        currentPlayerScript->wipers->SetFloat("speed", static_cast<float>(usingWipers));
    }
}

void GameManager::SpeedInc(int mode) {
    // Checked before the lookup, so a bad mode changes neither the truck nor the highlighted
    // button.
    if (mode < 0 || mode >= CampaignRules::speedModeCount) {
        Log::Warning("GameManager: there is no speed mode " + std::to_string(mode));
        return;
    }
    // The figures depend on lvl3End as well as on level and mode, so the same button can give a
    // different torque and top speed later in a level.
    const CampaignRules::Speed speed = CampaignRules::SpeedMode(level, mode, lvl3End);
    if (currentPlayerRcc) {
        currentPlayerRcc->maxEngineTorque = speed.torque;
        currentPlayerRcc->topSpeed = speed.topSpeed;
    }
    ObjectLists::ShowOnly(speedSelectedImages, mode, "SpeedInc");
}

void GameManager::ControlChange() {
    // Steps 0, 1, 2 and round again: a control of 2 or more goes back to 0.
    control = control < 2 ? control + 1 : 0;
    ChangeControl(control);
}

// The stored flag is inverted, 0 for on and 1 for off. With nothing saved the default 0 means
// music plays.
bool GameManager::musicOn() const { return PlayerPrefs::GetInt(SaveKeys::Bg, 0) == 0; }

// Sets all three tracks, also the silent ones, so a track that starts later already has the chosen
// volume.
void GameManager::SetMusicVolume(float volume) {
    SetVolume(bgm, volume);
    SetVolume(lvl3FightBgm, volume);
    SetVolume(lvl4BankBgm, volume);
}

void GameManager::MusicOnFn() {
    SetActive(musicOffSelectImage, false);
    SetActive(musicOnSelectImage, true);
    // Starts only the track that fits the current part of the story: the fight's first, then the
    // bank's, otherwise the road's. The two flags must therefore follow the story even while music
    // is off.
    if (lvl3Music) {
        SetActive(lvl3FightBgm, true);
    } else if (lvl4Music) {
        SetActive(lvl4BankBgm, true);
    } else {
        SetActive(bgm, true);
    }
    PlayerPrefs::SetInt(SaveKeys::Bg, 0);
}

void GameManager::MusicOffFn() {
    // All three tracks are stopped without asking which one was playing, so no story flag has to
    // be right for silence.
    SetActive(bgm, false);
    SetActive(lvl4BankBgm, false);
    SetActive(lvl3FightBgm, false);
    SetActive(musicOnSelectImage, false);
    SetActive(musicOffSelectImage, true);
    PlayerPrefs::SetInt(SaveKeys::Bg, 1);
}

// ---- holding the truck ----

Rigidbody* GameManager::truckBody() const { return currentPlayer ? currentPlayer->GetComponent<Rigidbody>() : nullptr; }

void GameManager::SetTruckDrag(float drag) {
    if (Rigidbody* body = truckBody()) body->SetDrag(drag);
}

// Records the step's drag so that photo mode and pause can return to it, and hides the photo
// button for as long as the hold lasts.
void GameManager::HoldTruck(float drag) {
    // Read before the new hold is recorded, so a step that changes the drag of a truck already
    // held does not sound the air brake a second time.
    const bool wasHeld = truckHeld();
    stepHoldDrag = drag;
    SetTruckDrag(drag);
    ShowPhotoToggle(false);
    if (!wasHeld && currentPlayerScript) currentPlayerScript->PlayAirBrake();
}

// Ends a step's hold. Clearing stepHoldDrag matters as much as the drag itself, since a leftover
// value would be applied again on the next return from the photo camera or from pause.
void GameManager::ReleaseTruck() {
    stepHoldDrag = 0.0f;
    SetTruckDrag(CampaignRules::releasedDrag);
    ShowPhotoToggle(true);
}

// Hidden by its group, not by its active flag, which the cutscenes own.
void GameManager::ShowPhotoToggle(bool shown) {
    if (!changeControllerBton) return;
    // The group is added on first use, so the button needs no preparation in the scene. All three
    // properties change together, because a button that is merely transparent would still take
    // presses.
    auto* group = changeControllerBton->GetComponent<CanvasGroup>();
    if (!group) group = changeControllerBton->AddComponent<CanvasGroup>();
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

// Moves an object and removes its motion. An object without a Rigidbody is only moved.
void GameManager::PlaceAtRest(GameObject& object, const Transform& pose) {
    const Vector3 position = pose.position();
    const Quaternion rotation = pose.rotation();
    object.transform()->SetPositionAndRotation(position, rotation);
    Rigidbody* body = object.GetComponent<Rigidbody>();
    if (!body) return;
    // The body gets the same pose as the transform, so physics does not carry on from the old
    // place, and its speeds are cleared so that it does not slide away from the new one.
    body->SetPosition(position);
    body->SetRotation(rotation);
    body->SetVelocity(Vector3::zero);
    body->SetAngularVelocity(Vector3::zero);
    // The wheels stop too, or a spinning tyre would pull the truck off again.
    for (WheelCollider* wheel : object.GetComponentsInChildren<WheelCollider>(true)) {
        WheelState state = wheel->GetState();
        state.angularVelocity = 0.0f;
        wheel->SetState(state);
    }
}

// Story moves of the truck go through here so that rewind tracking restarts at the new place.
// Calling PlaceAtRest directly would leave recorded positions from before the jump.
void GameManager::PlaceTruck(const Transform& pose) {
    if (currentPlayer) PlaceAtRest(*currentPlayer, pose);
    TruckPlacedByStory();
}

// Through the slider when there is one, so its span starts again too.
void GameManager::TruckPlacedByStory() {
    if (rewindSlider) {
        rewindSlider->RestartTracking();
    } else if (RewindManager* rewind = RewindManager::Instance()) {
        rewind->RestartTracking();
    }
}

void GameManager::PlaceSoldier(const Transform& pose) {
    // The soldier is placed the same way, but rewind tracking is left alone.
    if (Transform* soldier = tpsCharacterThings.tpsCharacter.get()) PlaceAtRest(*soldier->gameObject(), pose);
}

// ---- pause and resume ----

GameObject* GameManager::FightFolder() const {
    // The fight's objects are entry 4 of the animation folders. Callers must be ready for null,
    // which comes back when there is no handler or no such entry.
    if (!animationsHandler) return nullptr;
    return ObjectLists::At(animationsHandler->animationFolders, 4);
}

// Shared by pause and both results. Only the canvas component is disabled, so its object stays
// active and ResumeFn can bring it back through the same switch.
void GameManager::HideFight() {
    SetActive(lvl5EnemiesAndFriends, false);
    Enable(tpsCharacterThings.tpsCanvas, false);
    if (GameObject* folder = FightFolder()) folder->SetActive(false);
}

void GameManager::PauseFn() {
    if (isPause) return;  // a second press would take the hidden state for the one to restore
    PauseSnapshot& s = paused;
    // The whole snapshot is taken before anything is hidden; read after the lines below, it would
    // record a paused screen as the state to return to.
    s.ui = IsActive(UI);
    s.bgm = IsActive(bgm);
    s.fightBgm = IsActive(lvl3FightBgm);
    s.bankBgm = IsActive(lvl4BankBgm);
    s.fight = IsActive(lvl5EnemiesAndFriends);
    s.fightCanvas = tpsCharacterThings.tpsCanvas && tpsCharacterThings.tpsCanvas->enabled();
    s.fightFolder = FightFolder() && FightFolder()->activeSelf();
    // This drag may come from a story step or a passing effect, so it is saved apart from
    // stepHoldDrag. Without a truck body the released drag stands in.
    s.drag = truckBody() ? truckBody()->drag() : CampaignRules::releasedDrag;
    s.stepHold = stepHoldDrag;

    isPause = true;
    SetActive(UI, false);
    SetActive(bgm, false);
    AudioListener::volume = 0.0f;
    SetActiveAt(panels, 1, true);
    SetActive(lvl3FightBgm, false);
    SetActive(lvl4BankBgm, false);
    // Brakes without HoldTruck, so a pause does not count as a story step: no air brake sounds,
    // and the photo button keeps its state.
    SetTruckDrag(CampaignRules::heldDrag);
    if (CallAds::instance) {
        CallAds::instance->showAdMobRectangleBannerBottomLeft();
        CallAds::instance->Int_seven();
    }
    if (level >= 2 && reachedFighting) HideFight();
}

// Puts back exactly what the pause took away: a HUD, music or fight that was
// off stays off, and the truck keeps the hold it had.
void GameManager::ResumeFn() {
    if (!isPause) return;
    const PauseSnapshot& s = paused;
    isPause = false;
    SetActiveAt(panels, 1, false);
    AudioListener::volume = PlayerPrefs::GetFloat(SaveKeys::Sound, SaveKeys::volumeSeed);
    ChangeSoundValue();
    // The setting is read again here, so music switched off during the pause stays off.
    if (musicOn()) {
        SetActive(bgm, s.bgm);
        SetActive(lvl3FightBgm, s.fightBgm);
        SetActive(lvl4BankBgm, s.bankBgm);
    }
    if (AdmobAdManager::instance) AdmobAdManager::instance->HideAdmobBottomLeftBanner();
    if (s.fight) SetActive(lvl5EnemiesAndFriends, true);
    if (s.fightCanvas) Enable(tpsCharacterThings.tpsCanvas, true);
    if (s.fightFolder) {
        if (GameObject* folder = FightFolder()) folder->SetActive(true);
    }
    if (s.ui) SetActive(UI, true);
    stepHoldDrag = s.stepHold;
    // Driven when paused (the HUD up, no step holding it), the truck goes on
    // with the released drag, not a passing one (a rewind's settling).
    SetTruckDrag(s.ui && s.stepHold <= 0.0f ? CampaignRules::releasedDrag : s.drag);
}

// ---- the level's result ----

bool GameManager::Decide() {
    // The first caller gets true and owns the ending; later callers get false and must leave the
    // level alone. The flag is set before the routines are stopped, so code that tests it from
    // here on sees the level as over.
    if (decided) return false;
    decided = true;
    StopStoryRoutines();
    return true;
}

void GameManager::StopRouteRoutines() {
    if (currentPlayerScript) currentPlayerScript->StopRouteRoutines();
}

void GameManager::CompleteFn() {
    if (!Decide()) {
        Log::Info("GameManager: the level already has its result; complete ignored");
        return;
    }
    StopStoryRoutines();
    StartCoroutine("ComepleteDely", ComepleteDely());
}

// Shows the victory screen in stages. The panel comes first, the ad after a wait of 1.0 and the
// menu after another 1.0, so on most levels at 0, 1 and 2; level 3 waits 2.5 beforehand, giving
// 2.5, 3.5 and 4.5.
Routine GameManager::ComepleteDely() {
    if (level == 3) co_await GetWaitDelay::GetWait(2.5f);
    SetActive(UI, false);
    SetActive(bgm, false);
    AudioListener::volume = 0.0f;
    SetActive(victoryPanel, true);
    SetActive(lvl3FightBgm, false);
    SetActive(showCodeWithAdBton, false);
    // The hold also closes the way into the photo camera, because ToogleControllersFn refuses to
    // open it while the truck is held.
    HoldTruck(CampaignRules::heldDrag);
    SetActiveAt(victoryLevelImages, level, true);
    {
        // The braces end the transaction before the next wait, so it is not left open while the
        // routine is suspended.
        PlayerPrefs::Transaction result;  // position, unlock and reward land together
        CampaignProgress::CompleteLevel();
        Cash::Add(CampaignRules::completeReward);
    }
    if (level >= 2) HideFight();
    co_await GetWaitDelay::GetWait(1.0f);
    if (CallAds::instance) {
        CallAds::instance->Int_Ten();
        CallAds::instance->showAdMobRectangleBannerBottomLeft();
    }
    co_await GetWaitDelay::GetWait(1.0f);
    SetActiveAt(panels, 2, true);
    SetActive(victoryPanel, false);
}

void GameManager::FailFn() {
    // A repeated fail returns quietly. A fail that arrives after a win gets past this test but is
    // refused by Decide, and failCount then stays 0.
    if (failCount != 0) return;
    if (!Decide()) {
        Log::Info("GameManager: the level already has its result; fail ignored");
        return;
    }
    failCount = 1;
    // Failing also stops the truck script's route routines, which CompleteFn leaves running.
    StopRouteRoutines();
    StopStoryRoutines();
    StartCoroutine("failDely", failDely());
}

// Follows the same stages as the victory screen but without level 3's lead-in: the defeat panel at
// 0, the ad at 1 and the menu at 2.
Routine GameManager::failDely() {
    SetActive(UI, false);
    SetActive(bgm, false);
    AudioListener::volume = 0.0f;
    SetActive(lvl3FightBgm, false);
    SetActive(showCodeWithAdBton, false);
    HoldTruck(CampaignRules::heldDrag);
    SetActiveAt(defeatLevelImages, level, true);
    {
        PlayerPrefs::Transaction result;
        // The penalty is a positive constant, so it is negated here to take cash away.
        Cash::Add(-CampaignRules::failPenalty);
    }
    if (CallAds::instance) CallAds::instance->showAdMobRectangleBannerBottomLeft();
    if (level >= 2) HideFight();
    SetActive(defeatPanel, true);
    co_await GetWaitDelay::GetWait(1.0f);
    if (CallAds::instance) CallAds::instance->Int_Sevnten();
    co_await GetWaitDelay::GetWait(1.0f);
    SetActiveAt(panels, 0, true);
    SetActive(defeatPanel, false);
}

// ---- leaving ----

void GameManager::NextFn() {
    if (leaving) return;  // a second press would play the level after the next
    // Next, restart and home share this flag, so the first press decides where the player goes and
    // the other two buttons do nothing after it.
    leaving = true;
    SetActive(loadingPanel, true);
    StartCoroutine("NextDely", NextDely());
}

void GameManager::RestartFn() {
    if (leaving) return;
    leaving = true;
    SetActive(loadingPanel, true);
    StartCoroutine("RestartDely", RestartDely());
}

void GameManager::HomeFn() {
    if (leaving) return;
    leaving = true;
    SetActive(loadingPanel, true);
    StartCoroutine("HomeDely", HomeDely());
}

namespace {

void HideBottomLeftBanner() {
    if (AdmobAdManager::instance) AdmobAdManager::instance->HideAdmobBottomLeftBanner();
}

}  // namespace

// The three leaving routines share one shape: wait 1.5, show the ad, wait 1.5 more, hide the
// banner, then load. The scene therefore changes after waits adding up to 3.0, with the loading
// panel up throughout.
Routine GameManager::NextDely() {
    co_await GetWaitDelay::GetWait(1.5f);
    if (CallAds::instance) CallAds::instance->Int_five();
    co_await GetWaitDelay::GetWait(1.5f);
    HideBottomLeftBanner();
    CampaignProgress::LoadNextLevel();
}

Routine GameManager::RestartDely() {
    co_await GetWaitDelay::GetWait(1.5f);
    if (CallAds::instance) CallAds::instance->Int_Eaght();
    co_await GetWaitDelay::GetWait(1.5f);
    HideBottomLeftBanner();
    CampaignProgress::Restart();
}

Routine GameManager::HomeDely() {
    co_await GetWaitDelay::GetWait(1.5f);
    if (CallAds::instance) CallAds::instance->Int_six();
    co_await GetWaitDelay::GetWait(1.5f);
    HideBottomLeftBanner();
    SceneManager::LoadScene("MainMenu");
}

// ---- story operations ----


// ---- the on-foot fights ----


void GameManager::Level3EnemiesKilled() {
    // Counts the kill before comparing, so the number includes this one. Health is granted even
    // for kills made after the fight has been won.
    ++noOfEnemiesInLvl3;
    // Past the bar's full: the bar shows what it can, the value keeps the rest.
    if (CharacterHealth* health = tpsCharacterThings.tpsCharacterHealth.get()) health->AddUncapped(CampaignRules::killHealth);
    const int target = CampaignRules::KillTarget(level, tier);
    // A target of 0 means this level has no kill count to reach, so a kill there only gives
    // health.
    if (target == 0) return;
    totalEnemyKill = target;
    Log::Info("GameManager: kill " + std::to_string(noOfEnemiesInLvl3) + " of " + std::to_string(target));
    // With a target of 10, the ninth kill returns here, the tenth goes on, and an eleventh stops
    // at fightOver, so the win routine starts once.
    if (noOfEnemiesInLvl3 < target || fightOver || decided) return;
    fightOver = true;
    Log::Info("GameManager: the fight is won");
    StartCoroutine("EnemiesKillDelay", EnemiesKillDelay());
}

// Level 4's fight is a stop on the way, so this leads back to the truck; on other levels with a
// kill target, winning the fight wins the level.
Routine GameManager::EnemiesKillDelay() {
    if (level == 4) {
        // Started here because ToogleTpsController only enables the vehicle controller and leaves
        // the engine as it is.
        if (currentPlayerRcc) currentPlayerRcc->StartEngine();
        Enable(tpsCharacterThings.tpsCanvas, false);
        co_await GetWaitDelay::GetWait(1.0f);
        // A result may have come in during the wait. Going on would put the player back in the
        // truck behind the result screen.
        if (decided) co_return;
        // The fight is over: pause and resume, and the music, are the road's again.
        reachedFighting = false;
        lvl3Music = false;
        if (musicOn()) SetActive(bgm, true);
        ToogleTpsController(false);
        SetActive(lvl3EndRing, true);
        SetActive(lvl3FightBgm, false);
        if (currentPlayerScript) {
            SetActive(currentPlayerScript->driver, true);
            SetActive(currentPlayerScript->lvl3Friends, true);  // back on the bed with him
        }
        if (GameObject* folder = FightFolder()) folder->SetActive(false);
        // Placed after the switch back to driving, which releases the truck; PlaceTruck then stops
        // it at the new pose and restarts rewind tracking.
        if (lvl3PlayerAnimationEndPos) PlaceTruck(*lvl3PlayerAnimationEndPos);
        co_return;
    }
    Enable(tpsCharacterThings.tpsCanvas, false);
    co_await GetWaitDelay::GetWait(1.0f);
    if (decided) co_return;
    // Must stay the last step: the result stops story routines by name, and this routine is one of
    // them.
    CompleteFn();
}

// Opens the cutscene before the fight. The driver and friends on the truck are hidden while the
// cutscene's folder plays, and the truck is put at its waiting place.
void GameManager::Level3MidTrigger() {
    SetActive(bgm, false);
    if (currentPlayerScript) {
        SetActive(currentPlayerScript->driver, false);
        SetActive(currentPlayerScript->lvl3Friends, false);
        SetActive(currentPlayerScript->lvl3MidAnimationFolder, true);
    }
    if (lvl3PlayerMidPos) PlaceTruck(*lvl3PlayerMidPos);
}

void GameManager::MidAnimationDely() {
    if (midStopDone || decided) return;  // the cutscene's end, once
    midStopDone = true;
    // Called first, since it switches on the soldier's canvas, camera and controls that the fight
    // below needs, and parks the truck.
    ToogleTpsController(true);
    if (musicOn()) SetActive(lvl3FightBgm, true);
    // Set even when music is off, so that switching it on during the fight picks the fight's track
    // rather than the road's.
    lvl3Music = true;
    if (animationsHandler) SetActive(animationsHandler->blackPanel, false);
    // The cutscene's own camera would keep the screen: its folder goes with it.
    if (currentPlayerScript) SetActive(currentPlayerScript->lvl3MidAnimationFolder, false);
    TpsCharacterThings& t = tpsCharacterThings;
    SetActive(t.shootingBtons, true);
    SetActive(t.currentGunInfo, true);
    if (GameObject* folder = FightFolder()) folder->SetActive(true);
    // The soldier is placed last, after his body has been handed back to physics, and PlaceAtRest
    // clears any speed it had.
    if (lvl3CharacterStartPos) PlaceSoldier(*lvl3CharacterStartPos);
}

// ---- the bank (level 3) ----
// The investigation points are visited in order; each point's object carries
// its minimap item, HUD marker and "Investigate" volume, and only the current
// point's are on, so a point further on cannot start the current one's
// cutscene. Point 2 comes through the fake bomb, whose cutscene shows its
// markers at its end. After the last point the index is back at 0 and the
// investigation is done: nothing shows a visited point's markers again.

namespace {

// Indexes count from 0, so this is the third object in lvl4InvestigationObjects.
constexpr int fakeBombPoint = 2;

}  // namespace

// A result ends the level's story: a fight's way back must not drive the
// truck on, nor a second result follow; what the bank shows goes, and a late
// ad reward or button press finds the level decided.
void GameManager::StopStoryRoutines() {
    StopCoroutine("EnemiesKillDelay");
    // The code image is hidden just below, so the timed call that would have hidden it is no
    // longer needed.
    CancelInvoke("DisableShowCodeWithAdPanel");
    SetActive(lvl4ShowCodeImage, false);
    SetActive(lvl4InvestigateBton, false);
}

// Used around the bank's cutscenes. It switches the whole character object and leaves the truck,
// map and route alone, so it is no replacement for ToogleTpsController.
void GameManager::ShowSoldier(bool shown) {
    TpsCharacterThings& t = tpsCharacterThings;
    Enable(t.tpsCamera, shown);
    Enable(t.tpsCanvas, shown);
    Enable(t.hitMarkerEffect, shown);
    Enable(t.tpsCameraAudioSource, shown);
    if (t.tpsCharacter) t.tpsCharacter->gameObject()->SetActive(shown);
}

// Point 2's markers come with the fake bomb's marker.
void GameManager::ShowPointMarkers(int point, bool shown) {
    // An index outside the list is ignored. The size is cast to int so that a negative point
    // compares as negative rather than as a huge unsigned number.
    if (point < 0 || point >= static_cast<int>(lvl4InvestigationObjects.size())) return;
    if (MiniMapItem* item = lvl4InvestigationObjects[static_cast<std::size_t>(point)].get()) {
        item->SetEnabled(shown);
        if (auto* marker = item->GetComponent<HudNavigationElement>()) marker->SetEnabled(shown);
    }
    if (point != fakeBombPoint || !lvl4FakeBombInvestigation) return;
    if (auto* item = lvl4FakeBombInvestigation->GetComponent<MiniMapItem>()) item->SetEnabled(shown);
    if (auto* marker = lvl4FakeBombInvestigation->GetComponent<HudNavigationElement>()) marker->SetEnabled(shown);
}

// Kept apart from the markers because the two do not always change together: point 2's volume goes
// on at once, while its markers wait for the fake bomb's cutscene.
void GameManager::EnablePointVolume(int point, bool enabled) {
    if (point < 0 || point >= static_cast<int>(lvl4InvestigationObjects.size())) return;
    MiniMapItem* item = lvl4InvestigationObjects[static_cast<std::size_t>(point)].get();
    if (!item) return;
    if (auto* volume = item->GetComponent<BoxCollider>()) volume->SetEnabled(enabled);
}

// Plays the current point's cutscene and switches the point off. The index does not move here;
// NextPointToInvestigate advances it, so the two must alternate.
void GameManager::StartInvestigateBtonFn() {
    SetActive(lvl4InvestigateBton, false);
    if (decided || pointsDone) {
        Log::Info("GameManager: nothing is left to investigate");
        return;
    }
    SetActive(lvl4ShowCodeImage, false);
    ShowSoldier(false);
    if (GameObject* cutscene = ObjectLists::At(lvl4InvestigationAnimations, lvl4NextPointIndex)) {
        cutscene->SetActive(true);
    } else {
        Log::Warning("GameManager: investigation point " + std::to_string(lvl4NextPointIndex) + " has no cutscene");
    }
    // The point goes off as soon as its cutscene starts, so it cannot be triggered a second time.
    ShowPointMarkers(lvl4NextPointIndex, false);
    EnablePointVolume(lvl4NextPointIndex, false);
}

void GameManager::NextPointToInvestigate() {
    ShowSoldier(true);
    SetActive(lvl4InvestigateBton, false);
    // Works on the point just visited, so it has to run before the index moves on.
    ShowPointMarkers(lvl4NextPointIndex, false);
    EnablePointVolume(lvl4NextPointIndex, false);
    if (pointsDone) return;
    const int last = static_cast<int>(lvl4InvestigationObjects.size()) - 1;
    // With four points, last is 3: the index goes 1, 2, 3, and the next call sets it to 0 and
    // marks the search done. An empty list gives last = -1, so the first call already finishes.
    if (lvl4NextPointIndex >= last) {
        lvl4NextPointIndex = 0;
        pointsDone = true;
        Log::Info("GameManager: the bank's investigation points are done");
        return;
    }
    ++lvl4NextPointIndex;
    EnablePointVolume(lvl4NextPointIndex, true);
    if (lvl4NextPointIndex == fakeBombPoint) {
        // The fake bomb's cutscene shows this point's markers at its end.
        SetActive(lvl4FriendSearching, false);
        SetActive(lvl4FakeBombAnimation, true);
    } else {
        ShowPointMarkers(lvl4NextPointIndex, true);
    }
}

void GameManager::Lvl4FakeBombAnimationEnd() {
    SetActive(lvl4FriendSearching, true);
    // Must go off before ChangeItemIcons below, which refuses to show markers while this
    // cutscene's object is active.
    SetActive(lvl4FakeBombAnimation, false);
    TpsCharacterThings& t = tpsCharacterThings;
    Enable(t.tpsCanvas, true);
    Enable(t.tpsCamera, true);
    Enable(t.tpsCameraAudioSource, true);
    if (animationsHandler) SetActive(animationsHandler->blackPanel, false);
    if (t.tpsCharacter) t.tpsCharacter->gameObject()->SetActive(true);
    if (!pointsDone) ChangeItemIcons(true);
}

// Swaps the entrance cutscene for the friend's searching animation.
void GameManager::Lvl4BankEnteringAnimatinEnd() {
    SetActive(lvl4FriendSearching, true);
    SetActive(lvl4BankEnteringAnimationFolder, false);
}

void GameManager::DisableInvestigationAnimationFolders() { ObjectLists::SetAllActive(lvl4InvestigationAnimations, false); }

// Hiding always goes through; showing is refused in the two states below. Either way only the
// current point is affected.
void GameManager::ChangeItemIcons(bool visible) {
    // Once done, the index points back at a visited point: its markers stay off.
    if (visible && pointsDone) return;
    // Point 2's markers wait for the end of the fake bomb's cutscene.
    if (visible && IsActive(lvl4FakeBombAnimation)) return;
    ShowPointMarkers(lvl4NextPointIndex, visible);
}

// The soldier's camera and canvas go off along with him. Nothing in this method brings them back,
// so whatever ends the defusing must call for that.
void GameManager::BombDefuseStart() {
    SetActive(lvl4InvestigateBton, false);
    ShowSoldier(false);
}

// Through the placement layer's switches: with rewarded ads off, or no ads at
// all, the code comes at once.
void GameManager::ShowCodeWithADFn() {
    if (decided) return;
    AdmobAdManager* facade = AdmobAdManager::instance;
    if (!CallAds::instance || !CallAds::AllAds || !CallAds::rewards || !facade) {
        ShowCodeReward();
        return;
    }
    // The reward arrives whenever the ad ends, so the callback carries a Ref and tests it before
    // calling, in case this manager is gone by then.
    Ref<GameManager> self = this;
    facade->Show_RewardedVideoAd_RewardedIntersitialAd(
        [self] {
            if (self) self->ShowCodeReward();
        },
        Ref<Object>(this));
}

void GameManager::ShowCodeReward() {
    // Tested again here because a result can arrive between the button press and the end of the
    // ad.
    if (decided) {
        Log::Info("GameManager: the level already has its result; the code is not shown");
        return;
    }
    if (showCodeText) showCodeText->SetText(bombCode);
    SetActive(lvl4ShowCodeImage, true);
    // The offer to watch an ad goes once the code is on screen. Nothing in this file puts the
    // button back when the code is hidden.
    SetActive(showCodeWithAdBton, false);
    // A second reward while it shows gives it its full time again.
    CancelInvoke("DisableShowCodeWithAdPanel");
    Invoke("DisableShowCodeWithAdPanel", showCodeSeconds);
}

void GameManager::DisableShowCodeWithAdPanel() { SetActive(lvl4ShowCodeImage, false); }

}  // namespace fc
