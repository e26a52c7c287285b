#include "game/campaign/AnimationsHandler.h"

#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Canvas.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/ads/AdmobAdManager.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/GameManager.h"
#include "game/common/ObjectLists.h"
#include "game/common/SaveKeys.h"
#include "kits/character/StarterController.h"
#include "kits/character/ThirdPersonCamera.h"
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

Transform* At(const std::vector<Ref<Transform>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

}  // namespace

AnimationsHandler::AnimationsHandler() {
    RegisterMethod("AnimationEndFn", &AnimationsHandler::AnimationEndFn);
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

void AnimationsHandler::Awake() {
    if (Gm) Gm->canChangeWeather = true;
    // The intros are cutscenes still to come: every level starts the way
    // the levels without an intro do.
    Invoke("AnimationEndFn", introSeconds);
    if (AdmobAdManager::instance) AdmobAdManager::instance->HideAdmobBottomLeftBanner();
}

void AnimationsHandler::AnimationEndFn() { StartCoroutine("EndAnimationDely", EndAnimationDely()); }

// The end of an intro: vehicle mode, the music by the setting, the level's
// content and instructions, the route on the minimap, the truck (and the
// trailer) at their start.
Routine AnimationsHandler::EndAnimationDely() {
    GameManager* gm = Gm.get();
    if (!gm) co_return;
    ++endCount;
    const int level = gm->levelNumber();
    Time::timeScale = 1.0f;

    gm->cameraToogleInt = 1;
    SetActive(jumpBton, true);
    gm->ToogleControllersFn();

    SetActive(gm->UI, false);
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
    SetActiveAt(animationFolders, level, false);
    SetActive(gm->tpsCharacterThings.healthImagesFolder, false);
    if (gm->tpsCharacterThings.tpsCameraController) gm->tpsCharacterThings.tpsCameraController->autoRotate = false;

    MiniMapRoute* route = gm->mapSettings.minimapRoutes.get();
    GameObject* truck = ObjectLists::At(gm->players, level);
    if (route) {
        route->SetDestination(gm->trailer ? gm->trailer->transform() : nullptr);
        route->SetStart(truck ? truck->transform() : nullptr);
    }
    if (truck) {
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
}

// ---- boot-camp drills (level 0) ----

namespace {

Animator* AnimatorOf(const Ref<GameObject>& go) { return go ? go->GetComponentInChildren<Animator>(true) : nullptr; }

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
    for (const Ref<GameObject>& candidate : Lvl1ArmyCandidates) {
        if (auto* follower = candidate ? candidate->GetComponent<WaypointFollower>() : nullptr) {
            follower->SetEnabled(march);
        }
    }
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
    const bool prone = colliderCount == 0;
    const float height = prone ? proneHeight : standingHeight;
    const Vector3 centre(0.0f, prone ? proneCenterY : standingCenterY, 0.0f);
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
        Invoke("ChangeAnimation", walkAgainDelay);
        colliderCount = 0;
    }
}

void AnimationsHandler::ChangeAnimation() {
    StarterController* legs = thirdPersonController.get();
    if (Animator* a = legs ? legs->animator.get() : nullptr) a->SetBool("Walk", true);
}

void AnimationsHandler::PauseLvl1Animation() {
    Time::timeScale = 1.0f;
    if (lvl1AnimationFolder) lvl1AnimationFolder->Pause();
    SetActive(tutorialSkipButton, true);
}

void AnimationsHandler::ToogleTpsController(bool enabled) {
    SetActive(skipBton, false);
    SetActive(fastFarwardBton, false);
    SetActive(traningProbs, true);
    SetActive(tpsCharacterMain, enabled);
    GameManager* gm = Gm.get();
    if (gm) SetActive(gm->tpsCharacterThings.healthImagesFolder, enabled);
    SetActive(blackPanel, false);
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
        Scale(jumpBton, 1.1f);
        if (gm) EnableAnimator(gm->tpsCharacterThings.proneBton, true);
    }
    const Ref<Transform>& start = jumping ? jumpingStartPos : crawlingStartPos;
    if (start) {
        if (StarterController* legs = thirdPersonController.get()) {
            legs->Warp(start->position(), start->rotation());
        } else if (tpsCharacterForCutScene) {
            tpsCharacterForCutScene->SetPositionAndRotation(start->position(), start->rotation());
        }
    }
    SetActive(blackPanel, false);
}

void AnimationsHandler::ProneBtonSet() {
    if (!Gm) return;
    const Ref<GameObject>& prone = Gm->tpsCharacterThings.proneBton;
    EnableAnimator(prone, false);
    Scale(prone, 1.1f);
}

}  // namespace fc
