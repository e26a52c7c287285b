#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class Animator;
class Slider;
class Transform;

// The tug-of-war contest. The player pulls by holding the slider (its value
// is the pull, about 0..1) and it springs back to 0 when every finger is
// off the screen; the computer pulls with a strength it re-rolls every
// `aiPullInterval` seconds, and only a token 0.1 while the player pulls hard.
// The rope's marker moves between the two finish points by the difference of
// the pulls, and each team hauls ("isPulling") while its pull counts. The
// contest declares no winner: the rope stops at an end (TugOfWarReferee
// judges). The computer's re-rolls run while the component is enabled, so a
// contest disabled and enabled again (a rematch) rolls again at once.
class TugOfWarController : public Behaviour {
public:
    // ---- scene-configured ----
    std::vector<Ref<Animator>> playerAnimators;
    std::vector<Ref<Animator>> aiAnimators;
    Ref<Slider> playerPullSlider;
    float pullForceMultiplier = 1.0f;
    float autoResetSpeed = 3.0f;  // per second, back to 0 after release
    Ref<Transform> rope;          // the marker that moves
    Ref<Transform> playerFinishPoint;
    Ref<Transform> aiFinishPoint;
    float aiPullStrengthMin = 0.2f;
    float aiPullStrengthMax = 0.5f;
    float aiPullInterval = 1.0f;

    // ---- state ----
    float ropePosition = 0.0f;  // -1 at the computer's end, +1 at the player's
    float lastPlayerInput = 0.0f;
    float aiPullForce = 0.0f;

    // The player's pull above which the computer only holds on.
    static constexpr float hardPull = 0.1f;
    static constexpr float tokenPull = 0.1f;
    // A team hauls while its pull is above this.
    static constexpr float pullingThreshold = 0.05f;

    TugOfWarController();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Re-rolls the computer's pull (scheduled by the component itself).
    void UpdateAIPullForce();
    // Back to the start: the rope in the middle, nobody pulling, slider at 0.
    void ResetContest();

    // The rope's place between the finish points, 0 (computer) .. 1 (player).
    float ropeFraction() const;
    float playerForce() const { return lastPlayerInput * pullForceMultiplier; }
    float aiForce() const { return pullForceMultiplier * aiPullForce; }

private:
    void ReadPlayerPull(float dt);
    void PlaceRope();
    void SetPulling(const std::vector<Ref<Animator>>& team, bool pulling);
    float Interval();
};

}  // namespace fc
