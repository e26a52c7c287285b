/*
 * Flies a camera along a list of shots each time it is enabled, then switches that camera off and
 * starts the level. Running out of time and an early Skip share one exit, and `finished` lets it
 * run once per enabling.
 */
#include "game/battle/BattleIntro.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "game/battle/Manager.h"

namespace fc {

BattleIntro::BattleIntro() { RegisterMethod("Skip", &BattleIntro::Skip); }

void BattleIntro::OnEnable() {
    elapsed = 0.0f;
    finished = false;
    if (introCamera) introCamera->gameObject()->SetActive(true);
    PlaceCamera();
}

void BattleIntro::Update() {
    if (finished) return;
    elapsed += Time::deltaTime;
    PlaceCamera();
    if (elapsed >= duration) Skip();
}

void BattleIntro::PlaceCamera() {
    if (!introCamera || shots.empty()) return;
    if (shots.size() == 1 || duration <= 0.0f) {
        introCamera->SetPositionAndRotation(shots.front().position, Quaternion::Euler(shots.front().eulerAngles));
        return;
    }
    const float legs = static_cast<float>(shots.size() - 1);
    // Progress counted in legs: with 4 shots and half the duration gone it is 1.5, halfway through
    // the second leg.
    const float along = Mathf::Clamp01(elapsed / duration) * legs;
    // At the very end `along` equals the number of legs; the cap keeps leg + 1 in range and lets t
    // reach 1 on the last shot.
    const int leg = Mathf::Min(static_cast<int>(along), static_cast<int>(shots.size()) - 2);
    const float t = Mathf::SmoothStep(0.0f, 1.0f, along - static_cast<float>(leg));
    const Shot& a = shots[static_cast<std::size_t>(leg)];
    const Shot& b = shots[static_cast<std::size_t>(leg) + 1];
    introCamera->SetPositionAndRotation(Vector3::Lerp(a.position, b.position, t),
                                        Quaternion::Slerp(Quaternion::Euler(a.eulerAngles), Quaternion::Euler(b.eulerAngles), t));
}

void BattleIntro::Skip() {
    if (finished) return;
    finished = true;
    // Its camera and ears go first, so the soldier's take over alone.
    if (introCamera) introCamera->gameObject()->SetActive(false);
    Manager* m = manager ? manager.get() : Manager::Instance;
    if (m) m->StartLevel(m->levelNo);
}

}  // namespace fc
