/*
 * Works the contest as a tug between two forces, both scaled by pullForceMultiplier. Each Update
 * reads the player's pull, moves ropePosition by the difference, then places the marker and sets
 * the hauling animations from the same two forces. The computer's force changes on a repeating
 * call instead, started by OnEnable and cancelled by OnDisable. ropePosition is clamped at exactly
 * -1 and 1, the values TugOfWarReferee tests for.
 */
#include "game/tugofwar/TugOfWarController.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/ui/Slider.h"
#include "kits/character/SoldierController.h"

#include <algorithm>
#include <cmath>

namespace fc {

TugOfWarController::TugOfWarController() {
    RegisterMethod("UpdateAIPullForce", &TugOfWarController::UpdateAIPullForce);
}

float TugOfWarController::Interval() {
    if (aiPullInterval > 0.0f && std::isfinite(aiPullInterval)) return aiPullInterval;
    // A zero interval would re-roll without end; a negative one never.
    Log::Warning("TugOfWarController on '" + gameObject()->name() + "': aiPullInterval " +
                 std::to_string(aiPullInterval) + " is not above 0; re-rolling every 1 s");
    // Written back to the field, so the warning is not repeated at the next enable.
    aiPullInterval = 1.0f;
    return aiPullInterval;
}

void TugOfWarController::OnEnable() {
    const float interval = Interval();
    // Rolled at once, because the repeating call first fires a full interval later.
    UpdateAIPullForce();
    InvokeRepeating("UpdateAIPullForce", interval, interval);
}

// Delayed calls outlive a disabled component: a stopped contest rolls no more.
void TugOfWarController::OnDisable() {
    CancelInvoke("UpdateAIPullForce");
    // Update does not run while the component is disabled, so the hauling animations have to be
    // stopped here.
    SetPulling(playerAnimators, false);
    SetPulling(aiAnimators, false);
}

void TugOfWarController::UpdateAIPullForce() {
    const Slider* slider = playerPullSlider.get();
    const float input = slider ? slider->value() : 0.0f;
    // The slider is judged only at a re-roll, so a hard pull can take up to one interval to weaken
    // the computer.
    aiPullForce = input <= hardPull ? Random::Range(aiPullStrengthMin, aiPullStrengthMax) : tokenPull;
}

void TugOfWarController::Update() {
    const float dt = Time::deltaTime;
    ReadPlayerPull(dt);
    const float p = playerForce();
    const float a = aiForce();
    // With a multiplier of 1, a pull of 0.6 against 0.1 moves the rope 0.5 per second: 2 s from
    // the middle to the player's end.
    ropePosition = std::clamp(ropePosition + (p - a) * dt, -1.0f, 1.0f);
    PlaceRope();
    SetPulling(playerAnimators, p > pullingThreshold);
    SetPulling(aiAnimators, a > pullingThreshold);
}

void TugOfWarController::ReadPlayerPull(float dt) {
    Slider* slider = playerPullSlider.get();
    const bool touching = Input::GetMouseButton(0) || Input::touchCount() > 0;
    if (touching) {
        lastPlayerInput = slider ? slider->value() : 0.0f;
        return;
    }
    // Let go: the pull springs back to rest.
    lastPlayerInput = Mathf::MoveTowards(lastPlayerInput, 0.0f, autoResetSpeed * dt);
    if (slider) slider->SetValue(lastPlayerInput);
}

float TugOfWarController::ropeFraction() const { return std::clamp((ropePosition + 1.0f) * 0.5f, 0.0f, 1.0f); }

void TugOfWarController::PlaceRope() {
    Transform* marker = rope.get();
    const Transform* player = playerFinishPoint.get();
    const Transform* ai = aiFinishPoint.get();
    if (!marker || !player || !ai) return;
    marker->SetPosition(ai->position() + (player->position() - ai->position()) * ropeFraction());
}

void TugOfWarController::SetPulling(const std::vector<Ref<Animator>>& team, bool pulling) {
    for (const Ref<Animator>& animator : team) {
        if (Animator* a = animator.get()) a->SetBool(SoldierParameters::IsPulling, pulling);
    }
}

void TugOfWarController::ResetContest() {
    ropePosition = 0.0f;
    lastPlayerInput = 0.0f;
    aiPullForce = 0.0f;
    if (Slider* slider = playerPullSlider.get()) slider->SetValue(0.0f);
    PlaceRope();
}

}  // namespace fc
