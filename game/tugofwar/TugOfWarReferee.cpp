/*
 * Judges the contest by polling ropePosition until it reaches an end. `decided` holds the state:
 * while it is None, Update watches the rope, and ShowPanels derives both panels and the pull HUD
 * from it. Decide disables the contest, and RematchFn resets and enables it again.
 */
#include "game/tugofwar/TugOfWarReferee.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "game/tugofwar/TugOfWarController.h"

namespace fc {

namespace {

void SetActive(const Ref<GameObject>& go, bool value) {
    if (GameObject* g = go.get()) g->SetActive(value);
}

}  // namespace

TugOfWarReferee::TugOfWarReferee() {
    RegisterMethod("RematchFn", &TugOfWarReferee::RematchFn);
    RegisterMethod("MenuFn", &TugOfWarReferee::MenuFn);
}

// Shown again, the referee shows what it has decided (or nothing yet).
void TugOfWarReferee::OnEnable() { ShowPanels(); }

void TugOfWarReferee::Update() {
    if (decided != Result::None) return;
    const TugOfWarController* c = contest.get();
    if (!c || !c->isActiveAndEnabled()) return;
    if (c->ropePosition >= 1.0f) {
        Decide(Result::Victory);
    } else if (c->ropePosition <= -1.0f) {
        Decide(Result::Defeat);
    }
}

void TugOfWarReferee::Decide(Result outcome) {
    decided = outcome;
    // Disabling runs the contest's OnDisable, which ends the computer's re-rolls and both teams'
    // hauling.
    if (TugOfWarController* c = contest.get()) c->SetEnabled(false);
    Log::Info(std::string("TugOfWar: ") + (outcome == Result::Victory ? "Victory" : "Defeat"));
    if (AudioSource* w = whistle.get(); w && w->isActiveAndEnabled()) w->Play();
    ShowPanels();
}

void TugOfWarReferee::ShowPanels() {
    SetActive(victoryPanel, decided == Result::Victory);
    SetActive(defeatPanel, decided == Result::Defeat);
    SetActive(pullHud, decided == Result::None);
}

void TugOfWarReferee::RematchFn() {
    decided = Result::None;
    ShowPanels();
    if (TugOfWarController* c = contest.get()) {
        // The reset comes first: it zeroes the computer's pull, which enabling then re-rolls, and
        // takes the rope off its end, where Update would decide again.
        c->ResetContest();
        c->SetEnabled(true);
    }
}

void TugOfWarReferee::MenuFn() { SceneManager::LoadScene(menuScene); }

}  // namespace fc
