/*
 * Carries a campaign level from load, through an optional intro, to the truck drive, and handles
 * the cutscenes that interrupt the drive. Awake either activates the level's intro folder or
 * schedules AnimationEndFn; from there control runs through the coroutine EndAnimationDely to
 * EndIntroNow, which sets up the drive. On level 0, drill operations switch the soldier's pose,
 * buttons and camera before that end. The mid-route cutscenes work as pairs: one operation holds
 * the truck and a later one must release it. The operations share the level number from Gm, the
 * global time scale and the endRequested flag, which closes the skips once the end has been asked
 * for.
 */
#include "game/campaign/AnimationsHandler.h"

#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Canvas.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/ads/AdmobAdManager.h"
#include "game/ads/CallAds.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Player.h"
#include "game/common/ObjectLists.h"
#include "game/common/SaveKeys.h"
#include "kits/character/StarterController.h"
#include "kits/character/ThirdPersonCamera.h"
#include "kits/hudnav/HudNavigationSystem.h"
#include "kits/minimap/MiniMapRoute.h"
#include "kits/waypoints/WaypointFollower.h"

namespace fc {
namespace {

void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

void SetActiveAt(const std::vector<Ref<GameObject>>& list, int index, bool active) {
    if (GameObject* go = ObjectLists::At(list, index)) go->SetActive(active);
}

// Null for an index outside the list: with three start positions, level 4 gets null and the caller
// leaves the vehicle where it stands.
Transform* At(const std::vector<Ref<Transform>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

// Both switches must be on for a skip to ask for an ad. With either one off the skips act at once
// and Awake hides the first two ad badges.
bool AdSwitchesOn() { return CallAds::AllAds && CallAds::rewards; }

PlayableDirector* DirectorOf(GameObject* folder) {
    return folder ? folder->GetComponentInChildren<PlayableDirector>(true) : nullptr;
}

}  // namespace

// The strings must match those given to Invoke and CancelInvoke below ("AnimationEndFn",
// "UpdateTimeChangeBool", "MakeArmyIdle", "ChangeAnimation") as well as the names used by signals
// and buttons, so a rename has to reach them all.
AnimationsHandler::AnimationsHandler() {
    RegisterMethod("AnimationEndFn", &AnimationsHandler::AnimationEndFn);
    RegisterMethod("AnimationSkipOrFastFarWordFn", &AnimationsHandler::AnimationSkipOrFastFarWordFn);
    RegisterMethod("SkipReward", &AnimationsHandler::SkipReward);
    RegisterMethod("SkipTutoriad", &AnimationsHandler::SkipTutoriad);
    RegisterMethod("UpdateTimeChangeBool", &AnimationsHandler::UpdateTimeChangeBool);
    RegisterMethod("Lvl2WarningSoundFolder", &AnimationsHandler::Lvl2WarningSoundFolder);
    RegisterMethod("Lvl2MidAnimationEndDely", &AnimationsHandler::Lvl2MidAnimationEndDely);
    RegisterMethod("Lvl3MidAnimationEndDely", &AnimationsHandler::Lvl3MidAnimationEndDely);
    // The boot-camp drills.
    RegisterMethod("WeaponSwitchReset", &AnimationsHandler::WeaponSwitchReset);
    RegisterMethod("ToogleArmyCandidates", &AnimationsHandler::ToogleArmyCandidates);
    RegisterMethod("MakeArmyIdle", &AnimationsHandler::MakeArmyIdle);
    RegisterMethod("ToogleCharacterCollider", &AnimationsHandler::ToogleCharacterCollider);
    RegisterMethod("ChangeAnimation", &AnimationsHandler::ChangeAnimation);
    RegisterMethod("PauseLvl1Animation", &AnimationsHandler::PauseLvl1Animation);
    RegisterMethod("ToogleTpsController", &AnimationsHandler::ToogleTpsController);
    RegisterMethod("ProneBtonSet", &AnimationsHandler::ProneBtonSet);
}

// Without a manager this gives 0, the same as the boot camp's number, so code that must tell the
// two apart checks Gm itself.
int AnimationsHandler::Level() const { return Gm ? Gm->levelNumber() : 0; }

// ---- creation ----

void AnimationsHandler::Awake() {
    GameManager* gm = Gm.get();
    if (!gm) {
        Log::Error("AnimationsHandler: no GameManager; the level has no intro and no drive");
        return;
    }
    const int level = Level();
    if (!AdSwitchesOn()) {
        for (int i = 0; i < 2; ++i) SetActiveAt(AdsImages, i, false);
    }
    // Level 0 keeps weather changes off until EndIntroNow turns them on. Level 2 starts with them
    // on and the delayed call turns them off a second later.
    gm->canChangeWeather = level != 0;
    if (level == 2) Invoke("UpdateTimeChangeBool", 1.0f);
    // The drill soldier is hidden on every level first, and shown again below only when level 0's
    // cutscene really starts.
    if (Transform* drillSoldier = tpsCharacterForCutScene.get()) drillSoldier->gameObject()->SetActive(false);
    // Level 0 waits for AfterIntroBlack to make its environment.
    if (level != 0) CreateEnv();

    GameObject* intro = ObjectLists::At(animationFolders, level);
    // SkipPhaseOpen and SkipReward read the director through this field, so an unset one is filled
    // from the folder. Level 0 needs both the folder and the director to count as having an intro.
    if (level == 0 && !lvl1AnimationFolder) lvl1AnimationFolder = DirectorOf(intro);
    const bool hasIntro = level == 0 || level == 2 || level == 3;
    const bool introThere = level == 0 ? intro && lvl1AnimationFolder : DirectorOf(intro) != nullptr;
    if (hasIntro && !introThere) {
        // A scene without the level's cutscene still reaches its drive.
        Log::Warning("AnimationsHandler: level " + std::to_string(level) +
                     " has no intro cutscene; it starts the way levels 1 and 4 do");
    }
    if (hasIntro && introThere) {
        if (level == 0) {
            if (Transform* drillSoldier = tpsCharacterForCutScene.get()) drillSoldier->gameObject()->SetActive(true);
            if (Transform* onFoot = gm->tpsCharacterThings.tpsCharacter.get()) onFoot->gameObject()->SetActive(false);
        }
        // Set only when a cutscene starts. EndAnimationDely reads it to decide whether level 0's
        // end needs the black pause.
        playingIntro = true;
        intro->SetActive(true);
    } else {
        SetActive(skipBton, false);
        SetActive(fastFarwardBton, false);
        // With no cutscene there is no timeline to signal the end, so a timer does it. The skip
        // buttons go because there is nothing to skip.
        Invoke("AnimationEndFn", introSeconds);
    }
    if (AdmobAdManager::instance) AdmobAdManager::instance->HideAdmobBottomLeftBanner();
}

// The HUD navigation's markers are drawn through the camera the cutscenes cut to.
void AnimationsHandler::Start() {
    for (const Ref<GameObject>& folder : animationFolders) {
        if (PlayableDirector* d = DirectorOf(folder.get())) FollowCuts(*d);
    }
    if (Gm) {
        // This cutscene belongs to the manager and not to animationFolders, so it has to be hooked
        // up separately.
        if (PlayableDirector* d = DirectorOf(Gm->lvl3MidAnimation.get())) FollowCuts(*d);
    }
}

// The listener holds a Ref and tests it on each cut, so a cut that finds the handler gone does
// nothing.
void AnimationsHandler::FollowCuts(PlayableDirector& director) {
    Ref<AnimationsHandler> self(this);
    director.cameraCut.AddListener([self](Camera* camera) {
        if (self) self->OnCameraCut(camera);
    });
}

// A camera means the cutscene has cut to it, and markers are drawn through it while still being
// measured from the truck's player. Null means no cutscene camera, so the pair for the current
// control mode comes back: first person when isFpsControl is set, the truck otherwise.
void AnimationsHandler::OnCameraCut(Camera* camera) {
    GameManager* gm = Gm.get();
    if (!gm) return;
    const HudNavigationSettings& hud = gm->hudNavigationSettings;
    HudNavigationSystem* system = hud.navigationSystem.get();
    if (!system) return;
    if (camera) {
        system->ChangePlayer(camera, hud.rccHnsPlayer.get());
    } else if (gm->isFpsControl) {
        system->ChangePlayer(hud.fpsHnsCamera.get(), hud.fpsHnsPlayer.get());
    } else {
        system->ChangePlayer(hud.rccHnsCamera.get(), hud.rccHnsPlayer.get());
    }
}

void AnimationsHandler::UpdateTimeChangeBool() {
    if (Gm) Gm->canChangeWeather = false;
}

void AnimationsHandler::CreateEnv() {
    // The count is tested as well as the reference, so an environment destroyed later is not made
    // again. A failed Instantiate leaves the count at 0, and a later call may try again.
    if (env || envCount > 0) return;  // one environment per run
    if (!Env) return;
    env = Instantiate(Env);
    if (env) ++envCount;
}

// ---- skip and fast-forward ----

// A skip is offered while the intro's cutscene part runs: not once the intro
// has ended, nor on level 0 once the drills have begun (at the skip's time).
bool AnimationsHandler::SkipPhaseOpen() const {
    if (endRequested) return false;
    if (Level() != 0) return true;
    // Level 0 compares the timeline with the 70 s mark: at 42 s a skip is open, at 70.0 it is
    // closed. Since a skip lands exactly on 70.0, a second one is refused too.
    const PlayableDirector* intro = lvl1AnimationFolder.get();
    return intro && !intro->isStopped() && intro->time() < lvl1SkipTime;
}

// The reward runs when the ad layer calls back, and by then the intro may have moved on. Any
// method passed here must therefore check the state again itself, as SkipReward does with
// SkipPhaseOpen and AnimationEndFn with endRequested.
void AnimationsHandler::AskRewardedAd(void (AnimationsHandler::*reward)()) {
    CallAds* ads = CallAds::instance;
    if (!ads) {
        Log::Warning("AnimationsHandler: no ad placement layer; the skip acts at once");
        (this->*reward)();
        return;
    }
    Ref<AnimationsHandler> self(this);
    ads->ShowAdmobRewardedVideoAd(
        [self, reward] {
            if (self) (self.get()->*reward)();
        },
        self);
}

void AnimationsHandler::AnimationSkipOrFastFarWordFn(bool useSkip) {
    if (endRequested) return;
    if (!useSkip) {
        // The scale is global and stays at 6 until something resets it: PauseLvl1Animation when a
        // drill begins, SkipReward on levels other than 0, or EndIntroNow.
        Time::timeScale = fastForwardScale;
        SetActive(fastFarwardBton, false);
        return;
    }
    if (!AdSwitchesOn()) {
        SkipReward();
        return;
    }
    AskRewardedAd(&AnimationsHandler::SkipReward);
}

void AnimationsHandler::SkipReward() {
    if (!SkipPhaseOpen()) {
        Log::Info("AnimationsHandler: a skip after its part of the intro; nothing to skip");
        return;
    }
    // Level 0 jumps ahead instead of ending, because its drills follow the cutscene. Landing on
    // 70.0 leaves the drill signal at 70.05 still ahead. SkipPhaseOpen has already shown that the
    // director is not null.
    if (Level() == 0) {
        PlayableDirector* intro = lvl1AnimationFolder.get();
        intro->initialTime = lvl1SkipTime;
        intro->SetTime(lvl1SkipTime);
    } else {
        AnimationEndFn();
        Time::timeScale = 1.0f;
    }
    SetActive(skipBton, false);
    SetActive(fastFarwardBton, false);
    SetActive(cutSceneTextsFolder, false);
}

// Ends the whole of level 0's intro, drills included. It does not ask SkipPhaseOpen, which is
// already closed while the drills run.
void AnimationsHandler::SkipTutoriad() {
    if (endRequested) return;
    if (!AdSwitchesOn()) {
        AnimationEndFn();
        return;
    }
    AskRewardedAd(&AnimationsHandler::AnimationEndFn);
}

// ---- end of an intro ----

void AnimationsHandler::AnimationEndFn() {
    if (endRequested) {
        Log::Info("AnimationsHandler: the intro has already ended");
        return;
    }
    // Raised before the coroutine starts, so a second request during the 2.2 s black pause is
    // turned away instead of setting up the drive twice.
    endRequested = true;
    // Drops the timer set in Awake in case the end was asked for before it fired.
    CancelInvoke("AnimationEndFn");
    StartCoroutine("EndAnimationDely", EndAnimationDely());
}

Routine AnimationsHandler::EndAnimationDely() {
    GameManager* gm = Gm.get();
    if (!gm) co_return;
    // Only a level 0 whose cutscene played gets the black pause; other cases go on without
    // waiting.
    if (Level() == 0 && playingIntro) {
        SetActive(blackPanel, true);
        SetActive(tutorialSkipButton, false);
        co_await GetWaitDelay::GetWait(lvl1EndBlackSeconds);
    }
    if (Level() == 0) AfterIntroBlack();
    EndIntroNow();
}

// Runs on level 0 even when its cutscene was absent, because Awake left the environment to this
// step and the level would otherwise have none.
void AnimationsHandler::AfterIntroBlack() {
    EndDrills();
    SetActive(blackPanel, false);
    CreateEnv();
    SetActive(tutorialSkipButton, false);
    SetActiveAt(animationFolders, 0, false);
}

// Vehicle mode, the music by the setting, the level's content and
// instructions, the route on the minimap, the truck (and the trailer) at their start.
void AnimationsHandler::EndIntroNow() {
    GameManager* gm = Gm.get();
    if (!gm) return;
    ++endCount;
    const int level = Level();
    // Clears any fast-forward still in force, so the drive starts at normal speed.
    Time::timeScale = 1.0f;

    gm->cameraToogleInt = 1;
    SetActive(jumpBton, true);
    gm->ToogleControllersFn();

    // CampaignRewindStory takes this UI as the sign that the player is driving, so while it is off
    // and the instructions are up no rewind history is recorded.
    SetActive(gm->UI, false);
    // A stored 1 means music off; a missing key reads as 0 and leaves it on.
    if (PlayerPrefs::GetInt(SaveKeys::Bg, 0) == 1) {
        gm->MusicOffFn();
    } else {
        gm->MusicOnFn();
    }

    ObjectLists::SetAllActive(allCutSceneTexts, false);
    gm->canChangeWeather = true;

    for (const Ref<GameObject>* off : {&blackPanel, &triggerJumping, &triggerCrawling, &tpsCharacterMain,
                                       &cutSceneTextsFolder, &cutSceneInstructionFolder}) {
        SetActive(*off, false);
    }
    SetActive(gm->hudNavigationCanvas, true);
    SetActive(gm->changeControllerBton, true);
    SetActive(gm->tpsCharacterThings.tpsMesh, false);

    SetActiveAt(gm->levels, level, true);
    SetActive(gm->mapSettings.minimapRenderFolder, true);
    SetActiveAt(gm->insPanels, level, true);
    // On level 1 this entry is the missile cutscene, which has to be off now so that Dely can
    // start it later by activating it.
    SetActiveAt(animationFolders, level, false);
    SetActive(gm->tpsCharacterThings.healthImagesFolder, false);
    if (gm->tpsCharacterThings.tpsCameraController) gm->tpsCharacterThings.tpsCameraController->autoRotate = false;

    MiniMapRoute* route = gm->mapSettings.minimapRoutes.get();
    GameObject* truck = ObjectLists::At(gm->players, level);
    if (route) {
        // The route first leads to the trailer. A level without one has this replaced by its
        // parking ring below.
        route->SetDestination(gm->trailer ? gm->trailer->transform() : nullptr);
        route->SetStart(truck ? truck->transform() : nullptr);
    }
    if (truck) {
        // Placed before it is activated, so a truck that was off does not appear at its old spot
        // first. Without a start position it stays where the scene put it.
        if (Transform* start = At(gm->truckStartPos, level)) GameManager::PlaceAtRest(*truck, *start);
        truck->SetActive(true);
    }
    if (CampaignRules::HasTrailer(level)) {
        SetActive(gm->trailer, true);
        SetActiveAt(gm->insideTrailerCargoThings, level, true);
        Transform* start = At(gm->trailerStartPos, level);
        if (gm->trailer && start) GameManager::PlaceAtRest(*gm->trailer, *start);
    } else if (route) {
        GameObject* ring = ObjectLists::At(gm->parkingRing, level);
        route->SetDestination(ring ? ring->transform() : nullptr);
    }
    if (level == 2 && gm->mountainBaseGate) gm->mountainBaseGate->SetEnabled(true);
    // Comes last, once truck and trailer stand at their starts, so that the rewind history begins
    // after these moves and cannot wind back across them.
    gm->TruckPlacedByStory();
}

// ---- the missile cutscene (level 1) ----

void AnimationsHandler::Lvl2WarningSoundFolder() {
    GameManager* gm = Gm.get();
    if (!gm || gm->levelDecided()) return;
    SetActive(gm->UI, false);
    SetActive(gm->lvl2MissileDetectSoundsFolder, false);
    // The truck stays held until Lvl2MidAnimationEndDely releases it, so a cutscene started from
    // here has to end in that call.
    gm->HoldTruck(CampaignRules::heldDrag);
    StartCoroutine("Dely", Dely());
}

Routine AnimationsHandler::Dely() {
    co_await GetWaitDelay::GetWait(missileCutsceneDelay);
    GameManager* gm = Gm.get();
    // Checked again because the level may have been decided during the half-second wait.
    if (!gm || gm->levelDecided()) co_return;
    SetActive(gm->rccCamera, false);
    SetActive(gm->changeControllerBton, false);
    SetActive(gm->mapSettings.minimapRenderFolder, false);
    // With no cutscene nothing would signal its end, and the truck would stay held with its camera
    // off, so the end operation is called directly.
    if (!ObjectLists::At(animationFolders, Level())) {
        Log::Warning("AnimationsHandler: level " + std::to_string(Level()) + " has no missile cutscene; back to the road");
        Lvl2MidAnimationEndDely();
        co_return;
    }
    SetActiveAt(animationFolders, Level(), true);
}

// Undoes what Lvl2WarningSoundFolder and Dely switched off, except the detection sounds. The
// background music returns only if the player has music on. The route starts afresh from the
// truck.
void AnimationsHandler::Lvl2MidAnimationEndDely() {
    GameManager* gm = Gm.get();
    if (!gm) return;
    SetActive(gm->UI, true);
    if (gm->musicOn()) SetActive(gm->bgm, true);
    SetActive(blackPanel, false);
    SetActive(gm->rccCamera, true);
    SetActive(gm->changeControllerBton, true);
    SetActive(gm->mapSettings.minimapRenderFolder, true);
    gm->ReleaseTruck();
    if (MiniMapRoute* route = gm->mapSettings.minimapRoutes.get()) {
        GameObject* truck = gm->currentPlayer.get();
        route->SetStart(truck ? truck->transform() : nullptr);
    }
}

// ---- the end of the mid-route cutscene (level 4) ----

void AnimationsHandler::Lvl3MidAnimationEndDely() {
    // Gives the view, HUD and truck back as the missile cutscene's end does, but also stops the
    // fight music, switches its own cutscene off and brings out the current player's friends.
    GameManager* gm = Gm.get();
    if (!gm) return;
    SetActive(gm->UI, true);
    if (gm->musicOn()) SetActive(gm->bgm, true);
    SetActive(gm->rccCamera, true);
    SetActive(gm->lvl3FightBgm, false);
    SetActive(gm->lvl3MidAnimation, false);
    SetActive(gm->changeControllerBton, true);
    SetActive(gm->mapSettings.minimapRenderFolder, true);
    gm->ReleaseTruck();
    if (Player* player = gm->currentPlayerScript.get()) SetActive(player->lvl3Friends, true);
}

// ---- boot-camp drills (level 0) ----

namespace {

Animator* AnimatorOf(const Ref<GameObject>& go) { return go ? go->GetComponentInChildren<Animator>(true) : nullptr; }

// Looks for the animator on the object itself, while AnimatorOf also searches its children; the
// buttons use this one and the soldiers the other.
void EnableAnimator(const Ref<GameObject>& go, bool on) {
    if (Animator* a = go ? go->GetComponent<Animator>() : nullptr) a->SetEnabled(on);
}

void Scale(const Ref<GameObject>& go, float scale) {
    if (go) go->transform()->SetLocalScale(Vector3(scale, scale, scale));
}

}  // namespace

void AnimationsHandler::WeaponSwitchReset() { Scale(weaponSwitchBton, 1.0f); }

void AnimationsHandler::ToogleArmyCandidates(bool march) {
    for (const Ref<GameObject>& candidate : Lvl1ArmyCandidates) {
        Animator* a = AnimatorOf(candidate);
        if (a == nullptr) continue;
        a->SetBool("move", march);
        // Marching again: at ease is over, whatever a halt had scheduled.
        if (march) a->SetBool("idle", false);
    }
    // A separate pass, because the loop above skips a candidate without an animator and its
    // follower must still start or stop.
    for (const Ref<GameObject>& candidate : Lvl1ArmyCandidates) {
        if (auto* follower = candidate ? candidate->GetComponent<WaypointFollower>() : nullptr) {
            follower->SetEnabled(march);
        }
    }
    // Cancelled on both orders: marching again within 1.2 s of a halt drops the pending idle, and
    // a repeated halt restarts the delay instead of queuing a second call.
    CancelInvoke("MakeArmyIdle");
    if (!march) Invoke("MakeArmyIdle", armyIdleDelay);
}

void AnimationsHandler::MakeArmyIdle() {
    for (const Ref<GameObject>& candidate : Lvl1ArmyCandidates) {
        if (Animator* a = AnimatorOf(candidate)) a->SetBool("idle", true);
    }
}

void AnimationsHandler::ToogleCharacterCollider() {
    StarterController* legs = thirdPersonController.get();
    Animator* a = legs ? legs->animator.get() : nullptr;
    // This is the pose being entered, not the current one. From colliderCount 0 the soldier goes
    // down: height 1.9 to 0.2, centre 0.93 to 0.01, speed 7 to 1.5. The next call reverses it.
    const bool prone = colliderCount == 0;
    const float height = prone ? proneHeight : standingHeight;
    const Vector3 centre(0.0f, prone ? proneCenterY : standingCenterY, 0.0f);
    // The capsule and the character controller get the same shape, so the two keep agreeing on the
    // soldier's size.
    if (tpsCapsuleCollider) {
        tpsCapsuleCollider->SetHeight(height);
        tpsCapsuleCollider->SetCenter(centre);
    }
    if (characterController) {
        characterController->SetHeight(height);
        characterController->SetCenter(centre);
    }
    if (legs) legs->moveSpeed = prone ? proneSpeed : standingSpeed;
    SetActive(jumpBton, !prone);
    if (prone) {
        // Down again before the legs were to walk: they crawl.
        CancelInvoke("ChangeAnimation");
        if (a) {
            a->SetBool("Walk", false);
            a->SetBool("Prone", true);
        }
        colliderCount = 1;
    } else {
        if (a) a->SetBool("Prone", false);
        // "Walk" waits 0.7 s after "Prone" is cleared, giving the soldier time to stand up before
        // the legs walk.
        Invoke("ChangeAnimation", walkAgainDelay);
        colliderCount = 0;
    }
}

void AnimationsHandler::ChangeAnimation() {
    StarterController* legs = thirdPersonController.get();
    if (Animator* a = legs ? legs->animator.get() : nullptr) a->SetBool("Walk", true);
}

void AnimationsHandler::PauseLvl1Animation() {
    // A fast-forward must not carry over into a drill the player controls.
    Time::timeScale = 1.0f;
    if (lvl1AnimationFolder) lvl1AnimationFolder->Pause();
    SetActive(tutorialSkipButton, true);
}

void AnimationsHandler::ToogleTpsController(bool enabled) {
    SetActive(skipBton, false);
    SetActive(fastFarwardBton, false);
    SetActive(cutSceneInstructionFolder, false);  // its hint too: the briefing is over
    SetActive(traningProbs, true);
    GameManager* gm = Gm.get();
    // The drill's camera (and its listener) in tpsCharacterMain is the view: the truck's
    // waits, so one camera draws and one ear hears (the end of the intro brings it back).
    if (gm && enabled) SetActive(gm->rccCamera, false);
    SetActive(tpsCharacterMain, enabled);
    if (gm) {
        SetActive(gm->tpsCharacterThings.healthImagesFolder, enabled);
        // The reverse of the order above: the truck's camera returns only after the drill's own
        // has gone off.
        if (!enabled) SetActive(gm->rccCamera, true);
    }
    SetActive(blackPanel, false);
    // The first call finds counter at 0, picks the jumping drill and sets it to 1; later calls
    // then pick crawling. The triggers, instructions and start position all follow this one
    // choice.
    const bool jumping = counter == 0;
    if (jumping) counter = 1;
    SetActive(triggerJumping, jumping);
    SetActive(jumpOverObstacleInstruction, jumping);
    SetActive(triggerCrawling, !jumping);
    SetActive(crawlingInstruction, !jumping);
    // The instruction's button hands the controls over.
    if (gm && gm->tpsCharacterThings.tpsCanvas) gm->tpsCharacterThings.tpsCanvas->SetEnabled(false);
    EnableAnimator(jumpBton, jumping);
    if (!jumping) {
        // The animator was stopped just above, so a fixed size is written and the button does not
        // depend on where the animation left off.
        Scale(jumpBton, 1.1f);
        if (gm) EnableAnimator(gm->tpsCharacterThings.proneBton, true);
    }
    const Ref<Transform>& start = jumping ? jumpingStartPos : crawlingStartPos;
    if (start) {
        // The controller moves its own soldier when there is one; otherwise the transform is set
        // directly. Without a start position the soldier stays where he is.
        if (StarterController* legs = thirdPersonController.get()) {
            legs->Warp(start->position(), start->rotation());
        } else if (tpsCharacterForCutScene) {
            tpsCharacterForCutScene->SetPositionAndRotation(start->position(), start->rotation());
        }
    }
    SetActive(blackPanel, false);
}

// The drive takes over from the drills, however they ended (the crawling
// drill's finish, the tutorial skip): their HUD, notices and soldier stop.
void AnimationsHandler::EndDrills() {
    for (const Ref<GameObject>* off : {&jumpOverObstacleInstruction, &crawlingInstruction, &redPanel, &stayInLinePanel}) {
        SetActive(*off, false);
    }
    // Only the canvas component is disabled; its object stays active.
    if (GameManager* gm = Gm.get(); gm && gm->tpsCharacterThings.tpsCanvas) gm->tpsCharacterThings.tpsCanvas->SetEnabled(false);
    if (StarterController* legs = thirdPersonController.get()) legs->SetEnabled(false);
}

void AnimationsHandler::ProneBtonSet() {
    if (!Gm) return;
    const Ref<GameObject>& prone = Gm->tpsCharacterThings.proneBton;
    // Stopped before scaling, so the animation cannot write over the fixed size.
    EnableAnimator(prone, false);
    Scale(prone, 1.1f);
}

}  // namespace fc
