/*
 * Links the player's health, held gun and HUD, and plays out the player's death. Awake loads the
 * stored kits, picks the held gun and then hooks up the buttons; the HUD handlers pass firing,
 * reloading and zoom on to that gun, while Update swaps the kit button with the ad button. When
 * the health reports death, OnDeath starts the camera animation and the sound fade, then switches
 * the controls off; the fade goes on and ends by calling FailFn on the manager.
 */
#include "game/battle/FirstPersonController.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/battle/CameraDragController.h"
#include "game/battle/Health.h"
#include "game/battle/Manager.h"
#include "game/battle/MissileManager.h"
#include "game/battle/ScreenCursorAnimation.h"
#include "game/battle/WeaponManager.h"
#include "game/common/CameraShake.h"

#include <string>

namespace fc {
namespace {

// Update calls this each frame, so SetActive is reached only when the state really changes.
void SetShown(const Ref<GameObject>& go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

}  // namespace

FirstPersonController::FirstPersonController() {
    RegisterMethod("StartFiring", &FirstPersonController::StartFiring);
    RegisterMethod("StopFiring", &FirstPersonController::StopFiring);
    RegisterMethod("ToogleAutoFire", &FirstPersonController::ToogleAutoFire);
    RegisterMethod("StartReloading", &FirstPersonController::StartReloading);
    RegisterMethod("DisableController", &FirstPersonController::DisableController);
    RegisterMethod("UpdateText", &FirstPersonController::UpdateText);
}

void FirstPersonController::Awake() {
    if (health) {
        const int kits = Health::StoredKits();
        health->totalKits = kits;
        health->reviveKits = kits;
    }
    // The order matters: the text shows the kit count set just above, and WireHud reads the gun
    // that ChooseWeapon picks.
    UpdateText();
    ChooseWeapon();
    WireHud();
}

// The first gun already active in the scene wins. If none is, the first in the list is switched
// on, and with an empty list or an empty first entry no gun is held.
void FirstPersonController::ChooseWeapon() {
    for (const Ref<WeaponManager>& gun : weaponManagers) {
        if (gun && gun->gameObject()->activeSelf()) {
            currentWeaponManager = gun;
            return;
        }
    }
    if (!weaponManagers.empty() && weaponManagers.front()) {
        weaponManagers.front()->gameObject()->SetActive(true);
        currentWeaponManager = weaponManagers.front();
    }
}

void FirstPersonController::WireHud() {
    Ref<FirstPersonController> self = this;
    if (useHealthKitButton) {
        useHealthKitButton->onClick.AddListener([self] {
            if (!self || !self->health) return;
            self->health->UseReviveKit();
            self->UpdateText();
        });
    }
    if (health) health->onDeath.AddListener([self] {
        if (self) self->OnDeath();
    });
    // Everything below is for zooming, so a gun that cannot zoom, or no gun, ends the wiring here.
    WeaponManager* gun = currentWeaponManager.get();
    if (!gun || !gun->canUseZoom) return;
    Ref<WeaponManager> held = gun;
    if (zoomButton) {
        zoomButton->gameObject()->SetActive(true);
        zoomButton->onClick.AddListener([held] {
            if (held) held->ToogleZoom();
        });
    }
    if (zoomSlider) {
        // The lower limit is set before the listener is added, so this call cannot itself reach
        // AdjustZoomValue.
        zoomSlider->SetMinValue(gun->zoomValue);
        zoomSlider->onValueChanged.AddListener([held](float value) {
            if (held) held->AdjustZoomValue(value);
        });
    }
}

void FirstPersonController::Update() {
    // Without a health the count is taken as 0, which shows the ad button and hides the kit
    // button.
    const int kits = health ? health->reviveKits : 0;
    SetShown(healthAdButton, kits <= 0);
    if (useHealthKitButton) SetShown(Ref<GameObject>(useHealthKitButton->gameObject()), kits > 0);
}

// ---- HUD bindings ----

void FirstPersonController::StartFiring() {
    if (cursorAnimation) cursorAnimation->isFiring = true;
    if (currentWeaponManager) currentWeaponManager->ToogleFiring(true);
}

void FirstPersonController::StopFiring() {
    if (cursorAnimation) cursorAnimation->isFiring = false;
    if (currentWeaponManager) currentWeaponManager->ToogleFiring(false);
}

void FirstPersonController::ToogleAutoFire() {
    if (!currentWeaponManager) return;
    currentWeaponManager->ToogleAutoFire();
    // Read back after the toggle, so the two images follow the gun's own state and exactly one of
    // them is meant to be on.
    const bool on = currentWeaponManager->autoFiring;
    SetShown(autoFireOnImage, on);
    SetShown(autoFireOffImage, !on);
}

void FirstPersonController::StartReloading() {
    if (currentWeaponManager) currentWeaponManager->StartReload();
}

void FirstPersonController::UpdateText() {
    if (totalKitsShowText && health) totalKitsShowText->SetText(std::to_string(health->reviveKits));
}

// Switches off looking around, missiles, gun, body and camera shake, each only if present, and
// this component last. The objects themselves stay active, which the running death fade depends
// on.
void FirstPersonController::DisableController() {
    if (dragController) dragController->SetEnabled(false);
    if (missileManager) missileManager->SetEnabled(false);
    if (currentWeaponManager) currentWeaponManager->SetEnabled(false);
    if (ownCollider) ownCollider->SetEnabled(false);
    if (mainCamera) {
        if (auto* shake = mainCamera->GetComponent<CameraShake>()) shake->SetEnabled(false);
    }
    SetEnabled(false);
}

// ---- death ----

void FirstPersonController::OnDeath() {
    if (cameraAnimator) {
        // Bound now, so the fall starts from the view the soldier had.
        cameraAnimator->SetEnabled(true);
        cameraAnimator->Play(deathAnimationName, -1, 0.0f);
    }
    deathFade = StartCoroutine("DeathSoundLower", DeathSoundLower());
    DisableController();
}

Routine FirstPersonController::DeathSoundLower() {
    // Runs on while the controller is disabled: only its object's
    // deactivation would end it.
    float elapsed = 0.0f;
    while (elapsed <= deathFadeSeconds) {
        co_await WaitForNextFrame{};
        elapsed += Time::deltaTime;
        // The volume falls in a straight line: 1 s into the 4 s fade it is 0.75, after 2 s 0.5.
        // The last pass usually overshoots 4 s, and the clamp keeps the volume from going below 0.
        AudioListener::volume = 1.0f - Mathf::Clamp01(elapsed / deathFadeSeconds);
    }
    if (manager) manager->FailFn();
}

}  // namespace fc
