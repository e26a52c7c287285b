#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace fc {

class AudioSource;
class Rigidbody;

// The hold-to-rewind button: while it is held, time winds back by
// `rewindIntensity` seconds per physics step (at 0.02 s per 0.02 s step, as
// fast as it was played) and stops at the end of the history; on release the
// rewind stops and the player's vehicle is settled: its drag is raised for
// 0.2 s and its velocity zeroed, so it does not drive off with the speed it
// had at the moment rewound to.
//
// Bind the button's press to Startrewind and its release to Stoprewind. It
// never starts while another control rewinds.
class RewindByKeyPress : public Behaviour {
public:
    static constexpr float settlingDrag = 100.0f;
    static constexpr float settlingSeconds = 0.2f;

    // ---- scene-configured ----
    float rewindIntensity = 0.02f;  // seconds back per physics step
    Ref<AudioSource> rewindSound;
    // The active player vehicle's body; settling is skipped without one (or
    // while its object is switched off).
    Ref<Rigidbody> playerVehicle;

    bool isRewinding = false;
    float rewindValue = 0.0f;
    bool rewind = false;

    RewindByKeyPress();

    void Startrewind();
    void Stoprewind();

    void OnEnable() override;
    void OnDisable() override;
    // Its work of one physics step (run after each step, as the manager's
    // pass is: a rewind it stops ends exactly at the moment shown, whatever
    // order the behaviours' FixedUpdates run in).
    void PhysicsStep();

    bool settling() const { return settlingBody.get() != nullptr; }

private:
    Routine AfterEachPhysicsStep();
    void StopRewinding();
    Routine VehicleSettling();
    void EndSettling();

    Ref<Rigidbody> settlingBody;
    Ref<Rigidbody> cutShort;  // a settling the HUD's going cut short, its drag left on the vehicle
    float dragBeforeSettling = 0.0f;
};

}  // namespace fc
