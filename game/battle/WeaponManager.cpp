/*
 * Runs the player's gun from trigger to HUD. The trigger bindings set the firing flags, or start a
 * reload on an empty magazine; Update then spends the flags on bullets. The reload wraps the base
 * routine: it drops the zoom, runs a countdown coroutine beside it and repaints the ammunition
 * display afterwards. Zooming keeps the camera, the slider and the gun's position in step, and the
 * slider's change event calls back into this class. Without fps the HUD steps are skipped.
 */
#include "game/battle/WeaponManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/audio/AudioSource.h"
#include "game/battle/FirstPersonController.h"
#include "game/battle/ScreenCursorAnimation.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace fc {
namespace {

constexpr Color reloadBlue{0.0f, 0.0f, 1.0f, 1.0f};

void SetShown(const Ref<GameObject>& go, bool shown) {
    // Skipping the call when the state already matches lets Update use this every frame.
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

void SetNumber(const Ref<Text>& label, int value) {
    if (!label) return;
    char buffer[16];
    // to_chars writes no terminating zero, so the length comes from end. The longest 32-bit int
    // takes 11 of the 16 characters.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    label->SetText(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

}  // namespace

WeaponManager::WeaponManager() {
    RegisterMethod("ToogleFiring", &WeaponManager::ToogleFiring);
    RegisterMethod("ToogleAutoFire", &WeaponManager::ToogleAutoFire);
    RegisterMethod("StartReloadCor", &WeaponManager::StartReloadCor);
    RegisterMethod("ToogleZoom", &WeaponManager::ToogleZoom);
    RegisterMethod("AdjustZoomValue", &WeaponManager::AdjustZoomValue);
}

std::string_view WeaponManager::ReloadText(float secondsLeft, std::span<char, 16> out) {
    // Never "-0.0s": a countdown a hair past its end reads zero.
    const double shown = secondsLeft > 0.0f && std::isfinite(secondsLeft) ? secondsLeft : 0.0;
    const int n = std::snprintf(out.data(), out.size(), "%.1fs", shown);
    // snprintf returns the length it wanted to write, which can exceed the buffer, or a negative
    // number on failure; the clamp makes these at most 15 characters or an empty view.
    return {out.data(), static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(out.size()) - 1))};
}

std::string_view WeaponManager::CountText(int a, int b, std::span<char, 24> out) {
    // A 32-bit int needs at most 11 characters, so two counts and the slash fit in 23 of the 24.
    char* end = std::to_chars(out.data(), out.data() + 11, a).ptr;
    *end++ = '/';
    end = std::to_chars(end, out.data() + out.size(), b).ptr;
    return {out.data(), static_cast<std::size_t>(end - out.data())};
}

Color WeaponManager::BarColor(float fraction, const Color& full, const Color& medium, const Color& low) {
    // Both limits are exclusive: 18 of 30 rounds is 0.6 and gives medium, 9 of 30 is 0.3 and gives
    // low.
    if (fraction > 0.6f) return full;
    if (fraction > 0.3f) return medium;
    return low;
}

void WeaponManager::Start() {
    BaseWeaponManager::Start();
    if (!fps) return;
    const FirstPersonController& soldier = *fps;
    // A clip the soldier leaves unset does not erase the gun's own.
    auto take = [](AudioClipPtr& mine, const AudioClipPtr& theirs) {
        if (theirs) mine = theirs;
    };
    take(defaultHitSound, soldier.defaultHitSound);
    take(sandHitSound, soldier.sandHitSound);
    take(metalHitSound, soldier.metalHitSound);
    take(woodHitSound, soldier.woodHitSound);
    take(concreteHitSound, soldier.concreteHitSound);
    take(bodyHitSound, soldier.bodyHitSound);
    take(glassHitSound, soldier.glassHitSound);
    take(waterHitSound, soldier.waterHitSound);
    OnAmmoChanged();
    if (soldier.reloadProgressBar) soldier.reloadProgressBar->gameObject()->SetActive(true);
}

void WeaponManager::Update() {
    BaseUpdate();
    // The flags stay set between shots, so a held trigger fires again as soon as nextFireTime is
    // reached; the wait counts from the shot just fired.
    if ((fireWithButton || isFiring) && currentMagazine >= 1 && !isReloading && Time::time >= nextFireTime) {
        FireBullet();
        nextFireTime = Time::time + fireRate;
    }
    if (fps) SetShown(fps->fireButton, !autoFiring);
}

// ---- trigger ----

void WeaponManager::ToogleFiring(bool value) {
    if (value) {
        StartFiringStep();
    } else {
        isFiring = fireWithButton = false;
    }
}

void WeaponManager::StartFiringStep() {
    // A pull during a reload is dropped, not remembered: the flags stay as they were.
    if (isReloading) return;
    if (currentMagazine <= 0) {
        if (gunAudioSource && emptySound) gunAudioSource->PlayOneShot(emptySound);
        StartReload();
        return;
    }
    isFiring = fireWithButton = true;
}

void WeaponManager::ToogleAutoFire() {
    autoFiring = !autoFiring;
    // A trigger that auto fire pulled must not stay pulled once it is off;
    // one the player holds on the fire button stays.
    const bool buttonHeld = fps && fps->cursorAnimation && fps->cursorAnimation->isFiring;
    if (!autoFiring && !buttonHeld) ToogleFiring(false);
}

// ---- HUD ----

void WeaponManager::OnAmmoChanged() {
    if (!fps) return;
    const FirstPersonController& soldier = *fps;
    SetNumber(soldier.currentBulletsShowText, currentMagazine);
    SetNumber(soldier.maxBulletsShowText, currentAmmo);
    if (!soldier.reloadProgressBar) return;
    // A magazine size of 0 reads as empty instead of dividing by zero. With 12 of 30 rounds the
    // bar fills to 0.4 in the medium colour.
    const float fraction = magazineSize > 0 ? static_cast<float>(currentMagazine) / static_cast<float>(magazineSize) : 0.0f;
    soldier.reloadProgressBar->SetFillAmount(fraction);
    soldier.reloadProgressBar->SetColor(BarColor(fraction, soldier.fullColor, soldier.mediumColor, soldier.lowColor));
    if (soldier.reloadTimerText) {
        char buffer[24];
        soldier.reloadTimerText->SetText(CountText(currentMagazine, magazineSize, buffer));
    }
}

Routine WeaponManager::ReloadRoutine() {
    // ToogleZoom flips the state, so it may be called only while zoomed; otherwise a reload would
    // zoom in.
    if (usingZoom) ToogleZoom();
    if (fps) {
        SetShown(fps->uiAim, false);
        SetShown(fps->reloadTimerTextFolder, true);
        StartCoroutine("ShowReloadTimer", ShowReloadTimer());
    }
    // The countdown only draws; the reload itself is the base routine, and the lines below wait
    // until it has finished.
    co_await BaseWeaponManager::ReloadRoutine();
    if (!fps) co_return;
    // The countdown may still be due its last frame; the label goes back to
    // the magazine count now that the magazine is full.
    StopCoroutine("ShowReloadTimer");
    SetShown(fps->uiAim, true);
    SetShown(fps->reloadTimerTextFolder, false);
    // This also takes the bar back from the blue fill of the countdown to the magazine's share and
    // colour.
    OnAmmoChanged();
}

Routine WeaponManager::ShowReloadTimer() {
    if (!fps) co_return;
    Ref<FirstPersonController> soldier = fps;
    if (soldier->reloadProgressBar) {
        soldier->reloadProgressBar->gameObject()->SetActive(true);
        soldier->reloadProgressBar->SetColor(reloadBlue);
        soldier->reloadProgressBar->SetFillAmount(0.0f);
    }
    char buffer[16];
    if (soldier->reloadTimerText) soldier->reloadTimerText->SetText(ReloadText(reloadTime, buffer));
    float elapsed = 0.0f;
    while (true) {
        co_await WaitForNextFrame{};
        // The reference is tested again after the wait, before its widgets are touched in the new
        // frame.
        if (!soldier) co_return;
        elapsed += Time::deltaTime;
        // Leaving here first also means a reloadTime of 0 is never divided by below. With a
        // reloadTime of 2 and 0.5 elapsed, the bar stands at 0.25 and the label reads "1.5s".
        if (elapsed >= reloadTime) {
            if (soldier->reloadTimerText) soldier->reloadTimerText->SetText("0.0s");
            co_return;
        }
        if (soldier->reloadProgressBar) soldier->reloadProgressBar->SetFillAmount(elapsed / reloadTime);
        if (soldier->reloadTimerText) soldier->reloadTimerText->SetText(ReloadText(reloadTime - elapsed, buffer));
    }
}

// ---- zoom ----

void WeaponManager::SetFieldOfView(float value) const {
    if (fps && fps->mainCamera) fps->mainCamera->fieldOfView = value;
}

void WeaponManager::SetGunZ(float z) const {
    if (!gunTransform) return;
    Vector3 p = gunTransform->localPosition();
    p.z = z;
    gunTransform->SetLocalPosition(p);
}

void WeaponManager::ToogleZoom() {
    // The flag must flip before the slider moves: AdjustZoomValue tests it, and on the way out
    // would otherwise see a zoom still on at the slider's top and toggle again.
    usingZoom = !usingZoom;
    zoomValue = usingZoom ? zoomOnValue : zoomOffValue;
    Slider* slider = fps && fps->zoomSlider ? fps->zoomSlider.get() : nullptr;
    // Its change event (AdjustZoomValue) runs when the value moves.
    if (slider) slider->SetValue(zoomValue);
    if (slider) slider->gameObject()->SetActive(usingZoom);
    SetFieldOfView(usingZoom ? zoomValue : zoomOffValue);
    if (gunTransform) {
        // Starting from the original position, not the current one, keeps repeated toggles from
        // adding up.
        Vector3 p = originalGunPosition;
        if (usingZoom) p.z += gunZoomZPos;
        gunTransform->SetLocalPosition(p);
    }
}

void WeaponManager::AdjustZoomValue(float value) {
    zoomValue = value;
    SetFieldOfView(value);
    Slider* slider = fps && fps->zoomSlider ? fps->zoomSlider.get() : nullptr;
    if (slider) {
        const float range = slider->maxValue() - slider->minValue();
        // A slider without a range gives share 0 rather than a division by zero.
        const float share = range > 0.0f ? (value - slider->minValue()) / range : 0.0f;
        SetGunZ(originalGunPosition.z + gunZoomZPos * share);
        // Sliding to within 0.1 of the maximum ends the zoom. The usingZoom test stops the
        // recursion when ToogleZoom's own slider change comes back here.
        if (value >= slider->maxValue() - 0.1f && usingZoom) ToogleZoom();
    }
}

}  // namespace fc
