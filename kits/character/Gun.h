#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace fc {

class AudioSource;
class GameObject;
class ProjectilePool;
class Transform;

// The third-person kit's gun: fires pooled physical projectiles ("Bullet")
// from `muzzle` along its forward axis at `fireRate` shots a second while
// the trigger is held (or one per Fire call once the gun is ready), with a
// little random spread from the house random stream, so a seeded run fires
// the same shots.
class Gun : public Behaviour {
public:
    Ref<ProjectilePool> pool;
    Ref<Transform> muzzle;        // this object's transform when not set
    Ref<GameObject> owner;        // never hit by its own shots
    Ref<AudioSource> shotSound;   // plays a synthesised gunshot per shot when set
    // A third-person view the shots follow: set, each shot leaves the muzzle
    // for what lies under the middle of that view (past the owner), so the
    // player aims with the camera; unset, along the muzzle.
    Ref<Transform> aimCamera;
    int aimMask = ~0;             // what the view's aim ray can stop at
    float fireRate = 8.0f;        // shots per second
    float muzzleSpeed = 120.0f;   // m/s
    float damage = 20.0f;
    float spread = 0.6f;          // degrees, half-angle

    Event<> onFire;

    // One shot if the gun is ready; true when it fired.
    bool Fire();
    // One shot at `point` (an AI's aim) if the gun is ready.
    bool FireAt(const Vector3& point);
    void SetTriggerHeld(bool held) { triggerHeld = held; }
    bool isTriggerHeld() const { return triggerHeld; }
    int shotsFired() const { return shots; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    bool Shoot(const Vector3& direction);
    Vector3 AimDirection() const;

    bool triggerHeld = false;
    float cooldown = 0.0f;
    int shots = 0;
};

}  // namespace fc
