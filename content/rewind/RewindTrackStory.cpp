/*
 * Compares the trailer's hitch with the last frame's and restarts the slider's tracking on a
 * change, and sets the dust from the truck's speed.
 */
#include "content/rewind/RewindTrackStory.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/rewind/RewindBySlider.h"
#include "kits/vehicle/Trailer.h"

namespace fc {

// Starts from the present state, so a trailer already hitched causes no restart.
void RewindTrackStory::OnEnable() { wasAttached = trailer && trailer->attached(); }

void RewindTrackStory::Update() {
    const bool attached = trailer && trailer->attached();
    if (attached != wasAttached) {
        wasAttached = attached;
        if (slider) {
            slider->RestartTracking();
            ++restartCount;
        }
    }
    // With 6 particles per metre, a speed of 10 gives 60 a second.
    if (ParticleSystem* d = dust.get(); d && truck) d->emission.rateOverTime = dustPerMetre * truck->velocity().magnitude();
}

}  // namespace fc
