#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"

#include <string>
#include <vector>

namespace fc {

class Animator;
class Button;
class Camera;
class CameraDragController;
class Collider;
class GameObject;
class Health;
class Image;
class Manager;
class MissileManager;
class ScreenCursorAnimation;
class Slider;
class Text;
class WeaponManager;

// The battle soldier's hub: it stands where the level put it, and wires the
// HUD to the held gun and to the health kits. At death it plays the camera's
// death animation, switches itself off and fades the sound out over 4 s
// before telling the manager the level is lost.
class FirstPersonController : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<Health> health;
    Ref<Manager> manager;
    Ref<Camera> mainCamera;          // its field of view is the zoom; it carries the CameraShake
    Ref<Animator> cameraAnimator;    // the death animation (on the camera's mount)
    Ref<MissileManager> missileManager;
    Ref<CameraDragController> dragController;
    Ref<ScreenCursorAnimation> cursorAnimation;
    std::vector<Ref<WeaponManager>> weaponManagers;
    std::string deathAnimationName = "Death";
    Ref<GameObject> fireButton;
    Ref<GameObject> uiAim;
    Ref<GameObject> reloadTimerTextFolder;
    Ref<GameObject> autoFireOnImage;
    Ref<GameObject> autoFireOffImage;
    Ref<GameObject> healthAdButton;
    Ref<Text> currentBulletsShowText;
    Ref<Text> maxBulletsShowText;
    Ref<Text> reloadTimerText;
    Ref<Text> totalKitsShowText;
    Ref<Slider> zoomSlider;
    Ref<Image> reloadProgressBar;
    Ref<Button> zoomButton;
    Ref<Button> useHealthKitButton;
    Ref<Collider> ownCollider;  // the soldier's body, switched off with the controller
    Color fullColor{0.0f, 1.0f, 0.0f, 1.0f};
    Color mediumColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    Color lowColor{1.0f, 0.0f, 0.0f, 1.0f};
    AudioClipPtr defaultHitSound, sandHitSound, metalHitSound, woodHitSound, concreteHitSound, bodyHitSound,
        glassHitSound, waterHitSound;

    // ---- run time ----
    Ref<WeaponManager> currentWeaponManager;

    static constexpr float deathFadeSeconds = 4.0f;

    FirstPersonController();

    void Awake() override;
    void Update() override;

    // ---- HUD bindings ----
    void StartFiring();
    void StopFiring();
    void ToogleAutoFire();
    void StartReloading();
    void DisableController();
    void UpdateText();

    void OnDeath();
    Routine DeathSoundLower();
    bool deathFadeRunning() const { return deathFade.IsRunning(); }

private:
    void ChooseWeapon();
    void WireHud();
    Coroutine deathFade;
};

}  // namespace fc
