#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class GameObject;

// The TestTrack's destination ring, on its trigger volume: the truck (tagged
// "Player") driving in shows `reachedBanner` for `showFor` seconds.
class TestTrackRing : public Behaviour {
public:
    Ref<GameObject> reachedBanner;
    float showFor = 3.0f;
    int timesReached() const { return reached; }

    void OnTriggerEnter(Collider& other) override;
    void Update() override;

private:
    int reached = 0;
    float shownLeft = 0.0f;
};

}  // namespace fc
