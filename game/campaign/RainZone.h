#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Collider;
class GameManager;
class GameObject;

// A stretch of road under rain (a trigger volume): while the level's truck
// is inside, the controller's CanShowRain is on, so the windscreen wets, and
// `rainEffects` (the falling rain and its sound) runs. Zones do not overlap
// (the level file is checked for it), so leaving one means leaving the rain.
// The effects may be built on: the zone switches them off before its first
// frame, so the first rain of a level allocates nothing (its particles were
// made as the level loaded).
class RainZone : public Behaviour {
public:
    Ref<GameManager> Gm;
    Ref<GameObject> rainEffects;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnDisable() override;

    bool truckInside() const { return inside; }

private:
    bool IsTheTruck(const Collider& other) const;
    void SetRain(bool on);
    bool inside = false;
};

}  // namespace fc
