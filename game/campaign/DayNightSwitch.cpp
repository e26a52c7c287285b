/*
 * Reads the clock once in Start to set the night state, then lets the clock's dusk and dawn events
 * change it through the GameManager.
 */
#include "game/campaign/DayNightSwitch.h"

#include "game/campaign/GameManager.h"
#include "kits/sky/SkyTimeController.h"

namespace fc {

void DayNightSwitch::Apply(bool night) {
    if (Gm) Gm->AutoTooglePlayerHeadLights(night);
}

void DayNightSwitch::Start() {
    SkyTimeController* clock = sky.get();
    if (!clock) return;
    Apply(clock->isNight());
    Ref<DayNightSwitch> self = this;
    // The listener tests its Ref first, as the event may outlive this component.
    duskListener = clock->onDusk.AddListener([self] {
        if (self) self->Apply(true);
    });
    dawnListener = clock->onDawn.AddListener([self] {
        if (self) self->Apply(false);
    });
    listening = true;
}

void DayNightSwitch::OnDestroy() {
    // Without a clock Start added no listeners, so the ids name nothing to remove.
    if (!listening) return;
    if (SkyTimeController* clock = sky.get()) {
        clock->onDusk.RemoveListener(duskListener);
        clock->onDawn.RemoveListener(dawnListener);
    }
}

}  // namespace fc
