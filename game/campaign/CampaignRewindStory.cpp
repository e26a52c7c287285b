#include "game/campaign/CampaignRewindStory.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/campaign/GameManager.h"
#include "game/rewind/RewindBySlider.h"
#include "game/rewind/RewindManager.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/VehicleController.h"

namespace fc {

void CampaignRewindStory::OnEnable() { wasAttached = trailer && trailer->attached(); }

void CampaignRewindStory::Update() {
    const bool attached = trailer && trailer->attached();
    if (attached != wasAttached) {
        wasAttached = attached;
        ++hitchRestartCount;
        if (Gm) Gm->TruckPlacedByStory();
    }
    FollowTheHud();
    if (ParticleSystem* d = dust.get(); d && truck) d->emission.rateOverTime = dustPerMetre * truck->velocity().magnitude();
    if (ParticleSystem* e = exhaust.get(); e && engine) e->emission.rateOverTime = engine->engineRunning() ? exhaustRate : 0.0f;
}

// Checked every frame, not on a change: a restart of the history turns
// recording back on wherever it happens (the end of the intro does it while
// the instructions are up).
void CampaignRewindStory::FollowTheHud() {
    RewindManager* manager = RewindManager::Instance();
    if (!manager || !Gm || manager->IsBeingRewinded()) return;
    const bool driving = Gm->UI && Gm->UI->activeInHierarchy();
    if (driving == manager->TrackingEnabled()) return;
    if (RewindBySlider* s = slider.get()) {
        if (driving) {
            s->ResumeTracking();
        } else {
            s->PauseTracking();
        }
        return;
    }
    manager->SetTrackingEnabled(driving);
}

}  // namespace fc
