/*
 * Drives the windscreen shader every frame and turns the truck's entry into tagged volumes into
 * story steps. A trigger does the immediate part itself, such as hiding UI and holding the truck,
 * and leaves the timed part to a routine. The routines share the manager's state and look again
 * after each wait whether the level is still undecided, because a result can arrive while they
 * sleep. Reaching the end of a drive leads to the complete flow, to an on-foot section or to a
 * cutscene, depending on the level and the volume.
 */
#include "game/campaign/Player.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/LookAtExample.h"
#include "game/common/ObjectLists.h"
#include "kits/hudnav/HudNavigationElement.h"
#include "kits/minimap/MiniMapItem.h"
#include "kits/vehicle/VehicleController.h"

namespace fc {
namespace {

void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

// Where blur and distortion head under each wiper setting, and how fast.
constexpr RainTargets dry{0.0f, 0.0015f, 0.0f, 1.2f};
// With the wipers off in rain, blur climbs from 0 to 0.002 at 0.001 a second, so it takes 2
// seconds, while distortion needs about 4.2 seconds to get from 0 to -5.
constexpr RainTargets wipersOff{0.002f, 0.001f, -5.0f, 1.2f};
constexpr RainTargets wipersSlow{0.0007f, 0.0028f, 1.0f, 1.5f};
constexpr RainTargets wipersFast{0.0002f, 0.0026f, 0.2f, 1.45f};

}  // namespace

// Rain is tested first, so the wiper setting has no effect in the dry. An intensity other than 0
// or 1 gets the fast set.
RainTargets RainTargets::For(bool raining, int intensity) {
    if (!raining) return dry;
    if (intensity == 0) return wipersOff;
    if (intensity == 1) return wipersSlow;
    return wipersFast;
}

Player::Player() {
    RegisterMethod("StopRouteRoutines", &Player::StopRouteRoutines);
}

void Player::Awake() {
    controller = GetComponent<VehicleController>();
    body = GetComponent<Rigidbody>();
}

// ---- the windscreen's rain (every frame: two steps, two writes) ----

void Player::Update() {
    blurSpeed = 0.0015f;
    distortionSpeed = 1.2f;
    const bool raining = Gm && Gm->CanShowRain;
    const RainTargets targets = RainTargets::For(raining, Gm ? Gm->rainShaderIntensity : 0);
    blurTarget = targets.blurTarget;
    blurSpeed = targets.blurSpeed;
    distortionTarget = targets.distortionTarget;
    distortionSpeed = targets.distortionSpeed;
    // The step is scaled by frame time, so the pace doesn't depend on frame rate. Targets may jump
    // when rain or wipers change, but the shown value glides from where it is: switching from a
    // full 0.002 to slow wipers reaches 0.0007 in about half a second.
    currentBlur = Mathf::MoveTowards(currentBlur, blurTarget, blurSpeed * Time::deltaTime);
    currentDistortion = Mathf::MoveTowards(currentDistortion, distortionTarget, distortionSpeed * Time::deltaTime);
    if (CarWindowMaterial) {
        CarWindowMaterial->SetFloat("_Blur", currentBlur);
        CarWindowMaterial->SetFloat("_Distortion", currentDistortion);
    }
}

// ---- route volumes ----

void Player::OnTriggerEnter(Collider& other) {
    GameManager* gm = Gm.get();
    GameObject* volume = other.gameObject();
    // A decided level takes no more from the road.
    if (!gm || !volume || gm->levelDecided()) return;
    // Volumes that start a step are switched off as they are used, so driving back through them
    // can't start it twice.
    if (volume->CompareTag("ToolGate")) {
        SetActive(gm->UI, false);
        volume->SetActive(false);
        SetActive(gm->toolGateEntryPanel, true);
        gm->HoldTruck(CampaignRules::heldDrag);
    }
    if (volume->CompareTag("MissileDetectWarning")) {
        SetActive(gm->bgm, false);
        volume->SetActive(false);
        SetActive(gm->changeControllerBton, false);
        SetActive(gm->lvl2MissileDetectSoundsFolder, true);
    }
    if (volume->CompareTag("Parking Point")) {
        volume->SetActive(false);
        gm->HoldTruck(CampaignRules::parkedDrag);
        // Started under a name because StopRouteRoutines stops it by that same string; the two
        // must stay in step.
        StartCoroutine("EndingDely", EndingDely());
    }
    if (volume->CompareTag("Lvl3Ending")) {
        volume->SetActive(false);
        gm->HoldTruck(CampaignRules::parkedDrag);
        StartCoroutine("Lvl4EndingDely", Lvl4EndingDely());
    }
    if (volume->CompareTag("Lvl3MidAnimation")) {
        SetActive(gm->UI, false);
        SetActive(gm->bgm, false);
        volume->SetActive(false);
        gm->HoldTruck(CampaignRules::heldDrag);
        SetActive(gm->changeControllerBton, false);
        SetActive(gm->mapSettings.minimapRenderFolder, false);
        StartCoroutine("Lvl3MidAnimationDely", Lvl3MidAnimationDely());
    }
    if (volume->CompareTag("TorqInc")) {
        gm->lvl3End = true;
        volume->SetActive(false);
        // The arguments are constants, so the climb's values don't depend on the level being
        // played. They are written straight to the controller to act at once.
        const CampaignRules::Speed climb = CampaignRules::SpeedMode(4, 2, true);
        if (controller) {
            controller->topSpeed = climb.topSpeed;
            controller->maxEngineTorque = climb.torque;
        }
    }
    if (volume->CompareTag("LvlFail")) {
        gm->FailFn();
        SetActive(gm->UI, false);
        if (gm->tpsCharacterThings.tpsCanvas) gm->tpsCharacterThings.tpsCanvas->SetEnabled(false);
    }
}

// Also false when the manager is gone. The routines keep a raw pointer to it across their waits,
// so this check has to come before they touch it again.
bool Player::OnRoute() const { return Gm && !Gm->levelDecided(); }

// Needs a manager: it is used here without a check. The trigger handler has already returned if
// there is none.
void Player::StopTheDrive() {
    GameManager* gm = Gm.get();
    SetActive(gm->UI, false);
    SetActive(driver, false);
    SetActive(gm->bgm, false);
    if (controller) controller->KillEngine();
}

void Player::PlayAirBrake() {
    if (airBrakeSound && airBrakeSound->isActiveAndEnabled()) airBrakeSound->Play();
}

// A new routine started from a trigger needs its name added here, or it would be left running
// after a result.
void Player::StopRouteRoutines() {
    StopCoroutine("EndingDely");
    StopCoroutine("Lvl4EndingDely");
    StopCoroutine("Lvl3MidAnimationDely");
}

// ---- the routines that hand the level over ----

Routine Player::EndingDely() {
    // The half second lets the held truck settle on screen before the chase camera goes. On levels
    // 0 and 1 the complete flow therefore starts about 6.5 seconds after the parking point is
    // entered.
    GameManager* gm = Gm.get();
    StopTheDrive();
    co_await GetWaitDelay::GetWait(0.5f);
    if (!OnRoute()) co_return;
    SetActive(gm->rccCamera, false);
    const int level = gm->levelNumber();
    if (level == 0 || level == 1) {
        SetActive(endingAnimation, true);
        co_await GetWaitDelay::GetWait(endingSeconds);
        if (!OnRoute()) co_return;
        gm->CompleteFn();
    } else if (level == 2) {
        // The on-foot fight: its end is the story's (the kills it counts).
        SetActive(gm->bgm, false);
        gm->reachedFighting = true;
        gm->ToogleTpsController(true);
        // The flag is set even with music off, since it records which track is current; only the
        // sound itself depends on the setting.
        gm->lvl3Music = true;
        if (gm->musicOn()) SetActive(gm->lvl3FightBgm, true);
        SetActive(gm->lvl5EnemiesAndFriends, true);
        SetActive(gm->tpsCharacterThings.shootingBtons, true);
        if (gm->lvl5PlayerStartPos) gm->PlaceSoldier(*gm->lvl5PlayerStartPos);
    } else if (level == 4) {
        gm->Level3MidTrigger();
        gm->reachedFighting = true;
        // Without a ring at index 5 the target becomes null, and the arrow then stops turning.
        if (lookAtExample) {
            GameObject* ring = ObjectLists::At(lookAtExample->allParkingRings, 5);
            lookAtExample->currentTarget = ring ? ring->transform() : nullptr;
        }
    }
    // Level 3 ends its drive at the bank, not here: the truck stays held.
}

Routine Player::Lvl4EndingDely() {
    GameManager* gm = Gm.get();
    StopTheDrive();
    co_await GetWaitDelay::GetWait(0.5f);
    if (!OnRoute()) co_return;
    SetActive(gm->rccCamera, false);
    // The same volume tag serves two endings: on level 4 it finishes the level, on other levels it
    // opens the bank section.
    if (gm->levelNumber() == 4) {
        SetActive(endingAnimation, true);
        co_await GetWaitDelay::GetWait(endingSeconds);
        if (!OnRoute()) co_return;
        gm->CompleteFn();
        co_return;
    }
    // The bank: out of the truck and on foot to the first investigation point.
    if (gm->lvl4TruckEndPos) gm->PlaceTruck(*gm->lvl4TruckEndPos);
    if (gm->lvl4PlayerBankPos) gm->PlaceSoldier(*gm->lvl4PlayerBankPos);
    gm->ToogleTpsController(true);
    SetActive(lvl3Friends, false);
    gm->lvl4Music = true;
    gm->reachedFighting = true;
    if (gm->musicOn()) SetActive(gm->lvl4BankBgm, true);
    SetActive(gm->lvl4FootStepBank, true);
    SetActive(gm->lvl4ObjectivePanel, true);
    SetActive(gm->changeControllerBton, false);
    // The check matters because front() on an empty vector is undefined.
    if (!gm->lvl4InvestigationObjects.empty()) {
        if (MiniMapItem* first = gm->lvl4InvestigationObjects.front().get()) {
            first->SetEnabled(true);
            if (auto* marker = first->GetComponent<HudNavigationElement>()) marker->SetEnabled(true);
        }
    }
    SetActive(gm->lvl4BankEnteringAnimationFolder, true);
    // The objective shows for 3 seconds, then the wall sign for 4, so the sequence ends about 7.5
    // seconds after the volume was entered.
    co_await GetWaitDelay::GetWait(3.0f);
    if (!OnRoute()) co_return;
    SetActive(gm->lvl4ObjectivePanel, false);
    SetActive(gm->lvl4SignOnWallPanel, true);
    SetActive(gm->tpsCharacterThings.weaponSwitch, false);
    SetActive(gm->tpsCharacterThings.shootingBtons, true);
    co_await GetWaitDelay::GetWait(4.0f);
    if (!OnRoute()) co_return;
    SetActive(gm->lvl4SignOnWallPanel, false);
}

Routine Player::Lvl3MidAnimationDely() {
    GameManager* gm = Gm.get();
    co_await GetWaitDelay::GetWait(0.5f);
    if (!OnRoute()) co_return;
    SetActive(gm->rccCamera, false);
    SetActive(gm->lvl3MidAnimation, true);
    if (gm->lvl3PlayerAniamtionPos) gm->PlaceTruck(*gm->lvl3PlayerAniamtionPos);
    co_await GetWaitDelay::GetWait(0.5f);
    if (!OnRoute()) co_return;
    // The truck was already held on entering the volume; the hold is applied again once it has
    // stood at the cutscene's pose for half a second.
    gm->HoldTruck(CampaignRules::heldDrag);
}

}  // namespace fc
