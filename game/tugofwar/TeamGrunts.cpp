/*
 * Counts down between grunts while the team's force is above the pulling threshold and drops the
 * countdown when it is not, so a new haul starts with a short wait of 0.05 to 0.2 s.
 */
#include "game/tugofwar/TeamGrunts.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "game/tugofwar/TugOfWarController.h"

namespace fc {

void TeamGrunts::Awake() { rng.InitState(seed); }

void TeamGrunts::Update() {
    const TugOfWarController* c = contest.get();
    AudioSource* source = voice.get();
    const bool pulling = c && c->isActiveAndEnabled() &&
                         (playerTeam ? c->playerForce() : c->aiForce()) > TugOfWarController::pullingThreshold;
    if (!pulling) {
        wasPulling = false;
        return;
    }
    if (!wasPulling) untilNext = rng.Range(0.05f, 0.2f);
    wasPulling = true;
    untilNext -= Time::deltaTime;
    if (untilNext > 0.0f) return;
    // Drawn before the checks below, so a missing or disabled voice skips this grunt instead of
    // trying again each frame.
    untilNext = rng.Range(minGap, maxGap);
    if (!source || !clip || !source->isActiveAndEnabled()) return;
    source->pitch = rng.Range(0.85f, 1.2f);
    source->PlayOneShot(clip, rng.Range(0.7f, 1.0f));
    ++grunts;
}

}  // namespace fc
