#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Transform;

// The TestTrack's gate, on its trigger volume: two wings on hinges that swing
// away from a vehicle ("Player" or "Trailer") entering or staying in the
// volume, over `duration` on the tween kit, and close when one leaves. Every
// enter and stay re-starts the tween towards open, which the tween kit turns
// into one smooth swing.
class TestTrackGate : public Behaviour {
public:
    Ref<Transform> leftWing;
    Ref<Transform> rightWing;
    float openAngle = 90.0f;
    float duration = 0.8f;

    void OnTriggerEnter(Collider& other) override { Open(other); }
    void OnTriggerStay(Collider& other) override { Open(other); }
    void OnTriggerExit(Collider& other) override;

    bool opening() const { return open; }

private:
    static bool Opens(const Collider& other);
    void Open(const Collider& other);

    bool open = false;
};

}  // namespace fc
