#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"

#include <string_view>
#include <vector>

namespace fc {

class Animator;
class GameObject;
class MeshRenderer;
class Transform;

// Runs the model gallery: walks one soldier through every state of the
// soldier's animator in turn, spins the rotors, sweeps the turrets, sets off
// the explosions and the drum one after another, and moves the camera
// between viewpoints (Right / Left arrow, or the number keys).
class ModelGalleryShow : public Behaviour {
public:
    // One step of the soldier's tour: the bools it sets (every other one is
    // cleared) and a trigger it pulls.
    struct Step {
        std::string_view name;
        std::vector<std::string_view> bools;
        std::string_view trigger;
    };
    static const std::vector<Step>& Steps();

    // ---- scene-configured ----
    Ref<Animator> cyclingSoldier;
    float stepSeconds = 2.5f;
    std::vector<Ref<Transform>> mainRotors;  // spun about their local Y
    std::vector<Ref<Transform>> tailRotors;  // spun about their local Z
    float mainRotorSpeed = 500.0f;           // degrees per second
    float tailRotorSpeed = 800.0f;
    std::vector<Ref<Transform>> turrets;     // swept left and right about their local Y
    float sweepDegrees = 35.0f;
    float sweepPeriod = 6.0f;
    std::vector<Ref<GameObject>> explosions;  // played in turn with the drum
    Ref<MeshRenderer> drum;                   // hidden while its blast shows
    Ref<GameObject> drumBlast;
    float blastInterval = 3.0f;
    float drumHiddenSeconds = 2.0f;
    std::vector<Ref<Transform>> viewpoints;
    Ref<Transform> viewCamera;

    // ---- state ----
    int stepIndex() const { return step; }
    int viewpoint() const { return view; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void ShowViewpoint(int index);
    void ApplyStep(int index);

private:
    void SpinAndSweep(float dt);
    void NextBlast();
    void ReadKeys();

    std::vector<int> boolHashes;              // every bool a step may set
    std::vector<std::vector<int>> stepBools;  // per step, hashes of its bools
    std::vector<int> stepTriggers;            // per step, 0 for none
    std::vector<Quaternion> turretRest;
    int step = 0;
    int view = 0;
    int nextBlast = 0;
    float stepTimer = 0.0f;
    float blastTimer = 0.0f;
    float drumTimer = -1.0f;
    float clock = 0.0f;
};

}  // namespace fc
