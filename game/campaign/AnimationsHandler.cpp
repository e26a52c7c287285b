#include "game/campaign/AnimationsHandler.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/ads/AdmobAdManager.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/GameManager.h"
#include "game/common/ObjectLists.h"
#include "game/common/SaveKeys.h"
#include "kits/character/ThirdPersonCamera.h"
#include "kits/minimap/MiniMapRoute.h"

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
    gm->TruckPlacedByStory();
}

}  // namespace fc
