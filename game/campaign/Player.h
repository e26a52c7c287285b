#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <memory>

namespace fc {

class AnimationsHandler;
class Animator;
class AudioSource;
class Collider;
class GameManager;
class GameObject;
class LookAtExample;
class Material;
class Rigidbody;
class Transform;
class VehicleController;

// One step of the windscreen's rain: where blur and distortion head and how
// fast, for the rain (or none) and the wiper intensity 0, 1 or 2.
struct RainTargets {
    float blurTarget;
    float blurSpeed;
    float distortionTarget;
    float distortionSpeed;
    static RainTargets For(bool raining, int intensity);
};

// The truck's part in the campaign, on each level's truck. Every frame it
// moves the windscreen's rain towards what the weather and the wipers make
// of it; when the truck enters a tagged volume along the route it reacts by
// the tag: the toll panel, the missile warning, a parking point or the bank
// ending the drive, the mid-route cutscene, the climb's pulling power, or a
// failed level. Its routines hand the level over to the ending cutscene and
// the complete flow, the on-foot fight, the mid stop or the bank.
class Player : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<GameManager> Gm;
    Ref<AnimationsHandler> animationsHandler;  // nothing reads it
    Ref<LookAtExample> lookAtExample;
    Ref<Transform> fpsCameraPos;
    std::shared_ptr<Material> CarWindowMaterial;  // "_Blur", "_Distortion"
    Ref<Animator> wipers;                          // float "speed"
    Ref<GameObject> trailerAttachAnimation;
    Ref<GameObject> endingAnimation;
    Ref<GameObject> attachPoint;
    Ref<GameObject> driver;
    Ref<GameObject> lvl3Friends;
    Ref<GameObject> lvl3MidAnimationFolder;
    Ref<AudioSource> airBrakeSound;  // hisses when a step holds the truck

    // ---- the windscreen's rain ----
    float blurSpeed = 0.0015f;
    float blurTarget = 0.0f;
    float distortionTarget = 0.0f;
    float distortionSpeed = 1.2f;
    float currentBlur = 0.0f;
    float currentDistortion = 0.0f;

    static constexpr float endingSeconds = 6.0f;

    Player();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    Routine EndingDely();
    Routine Lvl4EndingDely();
    Routine Lvl3MidAnimationDely();
    // Ends the three routines above (a result has been given).
    void StopRouteRoutines();
    void PlayAirBrake();

    VehicleController* vehicle() const { return controller.get(); }

private:
    void StopTheDrive();
    // The level is still being played: the routines give up once it has a result.
    bool OnRoute() const;

    Ref<VehicleController> controller;
    Ref<Rigidbody> body;
};

}  // namespace fc
