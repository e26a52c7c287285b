#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class Animator;
class AudioSource;
class Collider;
class GameObject;
class Transform;

// A gate on the route (two wings and a trigger volume): it swings open for
// the truck and its trailer, away from the side the truck comes from, and
// closes once the last of them has left. The side is chosen as it opens and
// kept while anything is inside, so the wings never turn into a trailer still
// passing, and a wing on its way keeps its tween instead of starting a new
// one every physics step. With `isLocalDoor` the gate's own animator (bool
// "opn") moves it instead.
class SmartDoorController : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<Transform> leftDoor;
    Ref<Transform> rightDoor;
    float openAngle = 90.0f;  // degrees
    float duration = 0.5f;    // s
    Ref<Transform> player;    // set before the first frame to the level's truck
    float leftBaseX = -90.0f;
    float leftBaseY = 0.0f;
    float rightBaseX = -90.0f;
    float rightBaseY = 0.0f;
    bool isLocalDoor = false;
    Ref<AudioSource> gateSound;  // plays as the wings start to move

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void OpenDoor();
    void CloseDoor();

    // +1 or -1 while open (the sign of the swing), 0 while closed.
    int openSide() const { return side; }
    int occupants() const { return static_cast<int>(inside.size()); }

private:
    static bool Tagged(const Collider& other);
    void Enter(Collider& other);
    void PlaySound();

    Ref<Animator> animator;
    // The tagged colliders in the volume: a rig is several (cab, bed, trailer
    // box, drawbar), each leaving on its own.
    std::vector<Ref<Collider>> inside;
    int side = 0;
};

}  // namespace fc
