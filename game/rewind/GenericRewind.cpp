/*
 * Records the switched-on kinds of state of one object in Track and puts them back in Rewind.
 * Particle data is set up by Start or the first Track, whichever comes first, with
 * `particleSystemsData` showing that it is done.
 */
#include "game/rewind/GenericRewind.h"

namespace fc {

void GenericRewind::Start() {
    if (trackParticles.Enabled() && !particleSystemsData) InitializeParticles(trackParticles.Value());
}

void GenericRewind::Track() {
    // An object added for tracking while switched off has not started yet.
    if (trackParticles.Enabled() && !particleSystemsData) InitializeParticles(trackParticles.Value());
    if (trackObjectActiveState) TrackObjectActiveState();
    if (trackTransform) TrackTransform();
    if (trackVelocity) TrackVelocity();
    if (trackAnimator) TrackAnimator();
    if (trackAudio) TrackAudio();
    if (trackParticles.Enabled()) TrackParticles();
}

void GenericRewind::Rewind(float seconds) {
    // Must mirror Track: a kind recorded there but left out here would never be restored.
    if (trackObjectActiveState) RestoreObjectActiveState(seconds);
    if (trackTransform) RestoreTransform(seconds);
    if (trackVelocity) RestoreVelocity(seconds);
    if (trackAnimator) RestoreAnimator(seconds);
    if (trackAudio) RestoreAudio(seconds);
    if (trackParticles.Enabled()) RestoreParticles(seconds);
}

}  // namespace fc
