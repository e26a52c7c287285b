#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace fc {

class GameManager;
class SkyTimeController;

// Turns the campaign's night look on at dusk and off at dawn (and sets it
// for the hour the level starts at): head lamps, lit windows, street lamps.
class DayNightSwitch : public Behaviour {
public:
    Ref<GameManager> Gm;
    Ref<SkyTimeController> sky;

    void Start() override;
    void OnDestroy() override;

private:
    void Apply(bool night);
    Event<>::ListenerId duskListener = 0;
    Event<>::ListenerId dawnListener = 0;
    bool listening = false;
};

}  // namespace fc
