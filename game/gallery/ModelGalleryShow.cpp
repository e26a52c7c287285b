/*
 * Runs the gallery from Update on accumulated frame time: one timer advances the soldier's tour,
 * another sets off the blasts, a third brings the drum back, and a running clock feeds the turret
 * sweep. Awake has to come first, because it hashes the animator names and records the turret rest
 * rotations that the other methods look up by index. Arrow and number keys go through
 * ShowViewpoint, which wraps its index just as ApplyStep does.
 */
#include "game/gallery/ModelGalleryShow.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"
#include "kits/character/SoldierController.h"

#include <algorithm>
#include <cmath>

namespace fc {
namespace {

using P = SoldierParameters;

}  // namespace

const std::vector<ModelGalleryShow::Step>& ModelGalleryShow::Steps() {
    static const std::vector<Step> steps = {
        {SoldierStates::Idle, {}, {}},
        {SoldierStates::Walk, {P::Walk}, {}},
        {SoldierStates::Run, {P::Run}, {}},
        {SoldierStates::Jump, {P::Walk}, P::Jump},
        {SoldierStates::March, {P::Move}, {}},
        {SoldierStates::Crawl, {P::Prone}, {}},
        {SoldierStates::Pull, {P::IsPulling}, {}},
        {SoldierStates::Aim, {P::IsInCombat}, {}},
        {SoldierStates::Fire, {P::IsInCombat, P::IsFiring}, {}},
        {"WalkAndFire", {P::IsMoving, P::IsInCombat, P::IsFiring}, {}},
        {SoldierStates::Death, {}, P::Death},
    };
    return steps;
}

void ModelGalleryShow::Awake() {
    // ApplyStep sets and clears only the bools listed here, so a bool used by a new step must be
    // added to this list too.
    const std::string_view all[] = {P::Walk, P::Run, P::Prone, P::Sit, P::Aim, P::Move, P::Idle,
                                    P::IsMoving, P::IsRunning, P::IsInCombat, P::IsFiring, P::IsPulling};
    for (std::string_view b : all) boolHashes.push_back(Animator::StringToHash(b));
    for (const Step& s : Steps()) {
        std::vector<int> hashes;
        for (std::string_view b : s.bools) hashes.push_back(Animator::StringToHash(b));
        stepBools.push_back(std::move(hashes));
        stepTriggers.push_back(s.trigger.empty() ? 0 : Animator::StringToHash(s.trigger));
    }
    // An unset turret still gets an entry, which keeps both lists aligned by index.
    for (const Ref<Transform>& t : turrets) turretRest.push_back(t ? t->localRotation() : Quaternion::identity);
}

void ModelGalleryShow::OnEnable() {
    // A gallery shown again starts its tour again.
    stepTimer = 0.0f;
    // The clock and the view are not reset, so the sweep goes on from its last phase and the
    // camera returns to the viewpoint shown last.
    blastTimer = 0.0f;
    drumTimer = -1.0f;
    nextBlast = 0;
    if (drum) drum->SetEnabled(true);
    ApplyStep(0);
    ShowViewpoint(view);
}

void ModelGalleryShow::ApplyStep(int index) {
    const int count = static_cast<int>(Steps().size());
    // Wraps in both directions: with 11 steps, 11 becomes 0 and -1 becomes 10. The second addition
    // is needed because % keeps the sign of a negative index.
    step = ((index % count) + count) % count;
    Animator* a = cyclingSoldier.get();
    if (!a) return;
    if (step == 0) {
        // Back from the death: stand up where the tour begins.
        a->ResetTrigger(P::Death);
        // Dead is not among boolHashes, so the loop below would leave it as it is.
        a->SetBool(P::Dead, false);
        a->Play(SoldierStates::Idle, SoldierStates::BaseLayer);
        a->Play(SoldierStates::Empty, SoldierStates::UpperBodyLayer);
    }
    const std::vector<int>& wanted = stepBools[static_cast<std::size_t>(step)];
    for (int hash : boolHashes) a->SetBool(hash, std::find(wanted.begin(), wanted.end(), hash) != wanted.end());
    if (const int trigger = stepTriggers[static_cast<std::size_t>(step)]) a->SetTrigger(trigger);
}

void ModelGalleryShow::ShowViewpoint(int index) {
    const int count = static_cast<int>(viewpoints.size());
    if (count == 0) return;
    view = ((index % count) + count) % count;
    Transform* target = viewpoints[static_cast<std::size_t>(view)].get();
    if (viewCamera && target) viewCamera->SetPositionAndRotation(target->position(), target->rotation());
}

void ModelGalleryShow::Update() {
    const float dt = Time::deltaTime;
    clock += dt;
    ReadKeys();
    stepTimer += dt;
    if (stepTimer >= stepSeconds) {
        // Subtracting keeps the overshoot, so the pace holds: a timer at 2.6 with a step of 2.5
        // starts the next one at 0.1. At most one step is taken per frame.
        stepTimer -= stepSeconds;
        ApplyStep(step + 1);
    }
    SpinAndSweep(dt);
    blastTimer += dt;
    if (blastTimer >= blastInterval) {
        blastTimer -= blastInterval;
        NextBlast();
    }
    // A negative timer means that the drum is not waiting to return.
    if (drumTimer >= 0.0f) {
        drumTimer -= dt;
        if (drumTimer < 0.0f && drum) drum->SetEnabled(true);
    }
}

void ModelGalleryShow::SpinAndSweep(float dt) {
    for (const Ref<Transform>& r : mainRotors)
        if (r) r->Rotate(Vector3::up, mainRotorSpeed * dt, Space::Self);
    for (const Ref<Transform>& r : tailRotors)
        if (r) r->Rotate(Vector3::forward, tailRotorSpeed * dt, Space::Self);
    // With the default 6 s period and 35 degrees, the sweep peaks at 1.5 s, is back at 0 at 3 s
    // and reaches -35 at 4.5 s. The lower bound on the period prevents a division by zero.
    const float sweep = sweepDegrees * std::sin(clock * 2.0f * Mathf::PI / std::max(sweepPeriod, 0.1f));
    for (std::size_t i = 0; i < turrets.size() && i < turretRest.size(); ++i) {
        // Each frame starts from the rest rotation instead of the current one, so the sweep does
        // not build up.
        if (Transform* t = turrets[i].get()) t->SetLocalRotation(turretRest[i] * Quaternion::Euler(0.0f, sweep, 0.0f));
    }
}

// The explosions and the drum take turns.
void ModelGalleryShow::NextBlast() {
    // The drum takes the last turn: with two explosions, turns 0 and 1 are theirs and turn 2 is
    // the drum's.
    const int count = static_cast<int>(explosions.size()) + (drumBlast ? 1 : 0);
    if (count == 0) return;
    const int which = nextBlast % count;
    nextBlast = (nextBlast + 1) % count;
    if (which < static_cast<int>(explosions.size())) {
        GameObject* effect = explosions[static_cast<std::size_t>(which)].get();
        if (effect) {
            // Shown again, an effect plays from the start (particles and sound).
            effect->SetActive(false);
            effect->SetActive(true);
        }
        return;
    }
    // Only reached when drumBlast is set, since otherwise the count leaves no turn beyond the
    // explosions.
    drumBlast->SetActive(false);
    drumBlast->SetActive(true);
    if (drum) drum->SetEnabled(false);
    drumTimer = drumHiddenSeconds;
}

void ModelGalleryShow::ReadKeys() {
    if (Input::GetKeyDown(KeyCode::RightArrow)) ShowViewpoint(view + 1);
    if (Input::GetKeyDown(KeyCode::LeftArrow)) ShowViewpoint(view - 1);
    for (int i = 0; i < 9; ++i) {
        // Digits beyond the last viewpoint wrap: with four viewpoints, key 6 passes index 5 and
        // shows the second one.
        if (Input::GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + i))) ShowViewpoint(i);
    }
}

}  // namespace fc
