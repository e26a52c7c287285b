#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/rewind/RewindBuffers.h"

#include <vector>

namespace fc {

class RewindAbstract;

// The one clock of time rewind in a scene. It keeps the tracked objects, has
// them record their state after every physics step, counts the history
// available, and while a rewind is in progress has them show the state of
// `rewindSeconds` ago; when the rewind stops, every ring buffer makes that
// moment its newest record, so recording goes on from there.
//
// Its pass runs after each physics step (not in FixedUpdate), so a record is
// the whole state at the end of a step whatever order the other behaviours'
// FixedUpdates run in, and a rewind stopped during a step goes on from the
// shown moment exactly as the game did from it.
class RewindManager : public Behaviour {
public:
    enum class OutOfBoundsBehaviour {
        Disable = 0,         // a later-added object switched off stays tracked
        DisableDestroy = 1,  // switched off while not rewinding: dropped and its object destroyed
    };

    static RewindManager* Instance() { return instance; }
    // Every live ring buffer; Invoke(seconds) moves them all back.
    static BuffersRestoreBroadcast& BuffersRestore();

    // The span of history kept (and every buffer's size); set it before the
    // manager wakes.
    float HowManySecondsToTrack() const { return secondsToTrack; }
    void SetHowManySecondsToTrack(float seconds);
    float HowManySecondsAvailableForRewind() const { return secondsAvailable; }
    bool IsBeingRewinded() const { return rewinding; }
    // While false the buffers take no records and the history does not grow.
    bool TrackingEnabled() const { return trackingEnabled; }
    void SetTrackingEnabled(bool value) { trackingEnabled = value; }
    // How far back the rewind in progress shows.
    float rewindSeconds() const { return shownSeconds; }

    // ---- a rewind over several steps ----
    void StartRewindTimeBySeconds(float seconds);
    void SetTimeSecondsInRewind(float seconds);
    void StopRewindTimeBySeconds();
    // ---- at once ----
    void InstantRewindTimeBySeconds(float seconds);
    // Forgets the history and records again.
    void RestartTracking();
    // Logs a request outside 0..HowManySecondsAvailableForRewind; true when in range.
    bool CheckReachingOutOfBounds(float seconds) const;
    // Tracks an object made after start-up (pooled or spawned); one added
    // before the manager wakes is initialised when it does.
    void AddObjectForTracking(RewindAbstract* objectToRewind, OutOfBoundsBehaviour outOfBoundsBehaviour);

    // ---- for tests and the benchmark ----
    int trackedCount() const;
    // One pass as after a physics step (the routine calls it).
    void PhysicsStepPass();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct LateAdded {
        Ref<RewindAbstract> object;
        OutOfBoundsBehaviour behaviour;
    };

    Routine AfterEachPhysicsStep();
    bool IsLateAdded(const RewindAbstract* object) const;
    void RewindPass();
    void TrackPass();
    void TrackLateAdded();
    // Rounded to hundredths, both ways, as the range check compares.
    float ClampToHistory(float seconds) const;
    void EndHolds();

    static inline RewindManager* instance = nullptr;

    float secondsToTrack = 12.0f;
    float secondsAvailable = 0.0f;
    bool rewinding = false;
    bool trackingEnabled = true;
    float shownSeconds = 0.0f;
    bool awake = false;
    std::vector<Ref<RewindAbstract>> _rewindedObjects;
    std::vector<LateAdded> _lateAddedRewindedObjects;
};

}  // namespace fc
