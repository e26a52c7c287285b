#pragma once

#include "engine/math/Color.h"
#include "game/battle/BaseWeaponManager.h"

#include <span>
#include <string>

namespace fc {

class FirstPersonController;

// The soldier's gun: fires while the trigger is held, at most once per
// fireRate, refreshes the ammunition HUD, counts the reload down on the HUD,
// zooms the camera, and can fire on its own (auto fire) while the crosshair
// finds a target.
class WeaponManager : public BaseWeaponManager {
public:
    // ---- scene-configured ----
    Ref<FirstPersonController> fps;
    bool canUseZoom = true;
    float zoomValue = 35.0f;
    float gunZoomZPos = 0.0f;

    // ---- run time ----
    bool usingZoom = false;
    bool isFiring = false;
    bool fireWithButton = false;
    bool autoFiring = false;

    static constexpr float zoomOnValue = 25.0f;
    static constexpr float zoomOffValue = 60.0f;

    WeaponManager();

    void Start() override;
    void Update() override;
    bool IsFiring() const override { return isFiring; }
    void OnAmmoChanged() override;
    Routine ReloadRoutine() override;
    virtual Routine ShowReloadTimer();

    // ---- bindings ----
    void ToogleFiring(bool value);
    void ToogleAutoFire();
    void StartReloadCor() { StartReload(); }
    void ToogleZoom();
    void AdjustZoomValue(float value);

    // The countdown text: the seconds left with one decimal and "s" ("1.5s").
    // Writes into `out` and returns the view of it (no allocation).
    static std::string_view ReloadText(float secondsLeft, std::span<char, 16> out);
    // "{0}/{1}" of two counts, into `out`.
    static std::string_view CountText(int a, int b, std::span<char, 24> out);
    // The bar colour of a magazine fraction: full above 0.6, medium above 0.3.
    static Color BarColor(float fraction, const Color& full, const Color& medium, const Color& low);

private:
    void StartFiringStep();
    void SetFieldOfView(float value) const;
    void SetGunZ(float z) const;
};

}  // namespace fc
