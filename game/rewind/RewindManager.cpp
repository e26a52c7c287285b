/*
 * Drives recording and replay for the tracked objects from one pass after each physics step.
 * Outside a rewind the pass calls Track on them and grows the count of available seconds up to the
 * tracked span; during one it has them show the moment shownSeconds back instead. Starting or
 * moving a rewind only sets that number, so the objects change at the next pass, while stopping it
 * cuts the history, moves the buffers back by the same amount and then notifies the objects.
 * Start-up objects and later-added ones sit in two lists, and Awake fixes the span before their
 * buffers are built.
 */
#include "game/rewind/RewindManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "game/rewind/RewindAbstract.h"

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

constexpr const char* notEnoughHistory =
    "Not enough stored tracked value!!! Reaching on wrong index. Called rewind should be less than "
    "HowManySecondsAvailableForRewind property";

// Hundredths of a second, halves to even, as the range check compares.
double Hundredths(float seconds) { return std::nearbyint(static_cast<double>(seconds) * 100.0) / 100.0; }

}  // namespace

BuffersRestoreBroadcast& RewindManager::BuffersRestore() {
    // Built on the first call and shared by every manager, so it does not depend on one being
    // awake.
    static BuffersRestoreBroadcast broadcast;
    return broadcast;
}

void RewindManager::SetHowManySecondsToTrack(float seconds) {
    // Set in Awake and not cleared again, so disabling the manager does not reopen the span for
    // changes.
    if (awake) {
        Log::Warning("RewindManager: HowManySecondsToTrack sizes the buffers and cannot change once tracking runs");
        return;
    }
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with zero and negatives.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        Log::Warning("RewindManager: HowManySecondsToTrack must be above 0; keeping " + std::to_string(secondsToTrack));
        return;
    }
    secondsToTrack = seconds;
}

// ---------------------------------------------------------------- lifecycle

void RewindManager::Awake() {
    if (instance != nullptr && instance != this) Destroy(instance);
    instance = this;
    awake = true;
    for (RewindAbstract* tracked : GameObject::FindObjectsOfType<RewindAbstract>()) {
        // An object added by hand before Awake is found by the search too; listing it twice would
        // record it twice per step.
        if (!IsLateAdded(tracked)) _rewindedObjects.emplace_back(tracked);
    }
    for (const Ref<RewindAbstract>& tracked : _rewindedObjects) tracked->MainInit();
    // Added before the manager woke (a scene builder wiring it): their buffers
    // could not be built until now.
    for (const LateAdded& pair : _lateAddedRewindedObjects) {
        if (RewindAbstract* object = pair.object.get()) object->MainInit();
    }
}

bool RewindManager::IsLateAdded(const RewindAbstract* object) const {
    for (const LateAdded& pair : _lateAddedRewindedObjects) {
        if (pair.object == object) return true;
    }
    return false;
}

void RewindManager::OnEnable() {
    // Counting restarts from zero, so records from before the manager was disabled cannot be asked
    // for.
    secondsAvailable = 0.0f;
    StartCoroutine("AfterEachPhysicsStep", AfterEachPhysicsStep());
}

// A rewind cannot outlive its manager: held bodies go back under physics.
void RewindManager::OnDisable() {
    StopCoroutine("AfterEachPhysicsStep");
    if (rewinding) StopRewindTimeBySeconds();
}

void RewindManager::OnDestroy() {
    // A manager replaced in Awake is no longer the instance, so its destruction must not clear the
    // pointer to its successor.
    if (instance == this) instance = nullptr;
}

Routine RewindManager::AfterEachPhysicsStep() {
    for (;;) {
        co_await WaitForFixedUpdate{};
        PhysicsStepPass();
    }
}

// ---------------------------------------------------------------- the pass

void RewindManager::PhysicsStepPass() {
    // Returning here keeps the history unchanged for as long as the rewind lasts.
    if (rewinding) {
        RewindPass();
        return;
    }
    TrackPass();
    TrackLateAdded();
    // Grows by one step per pass and stops at the span: with 0.02 s steps and a 12 s span, it is
    // full after about 600 passes.
    if (trackingEnabled) secondsAvailable = std::min(secondsAvailable + Time::fixedDeltaTime, secondsToTrack);
}

void RewindManager::RewindPass() {
    for (const Ref<RewindAbstract>& tracked : _rewindedObjects) {
        if (RewindAbstract* object = tracked.get()) object->Rewind(shownSeconds);
    }
    for (const LateAdded& pair : _lateAddedRewindedObjects) {
        RewindAbstract* object = pair.object.get();
        if (object == nullptr) continue;
        object->Rewind(shownSeconds);
        // Only for objects whose active state the manager records; the others are left to their
        // own Rewind.
        if (object->IsManagerTrackingActiveState()) object->RestoreObjectActiveState(shownSeconds);
    }
}

// Objects of the start-up scene are held by Ref: one destroyed since is dropped
// here, in place (no allocation).
void RewindManager::TrackPass() {
    std::erase_if(_rewindedObjects, [](const Ref<RewindAbstract>& tracked) { return !tracked; });
    for (const Ref<RewindAbstract>& tracked : _rewindedObjects) tracked->Track();
}

void RewindManager::TrackLateAdded() {
    // Compacts the list in place: survivors move down to index `kept` in their old order, and
    // entries skipped by `continue` fall off at the final resize.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _lateAddedRewindedObjects.size(); ++i) {
        LateAdded& pair = _lateAddedRewindedObjects[i];
        RewindAbstract* object = pair.object.get();
        if (object == nullptr) continue;
        if (!object->isActiveAndEnabled() && pair.behaviour == OutOfBoundsBehaviour::DisableDestroy) {
            Destroy(object->gameObject());
            continue;
        }
        object->Track();
        if (object->IsManagerTrackingActiveState()) {
            object->TrackObjectActiveState();
        } else if (!object->IsActiveStateTracked()) {
            // Nobody records this object's active state yet, so the manager takes it over on the
            // first pass, and later passes use the branch above.
            object->SetIsManagerTrackingActiveState(true);
            object->TrackObjectActiveState();
        }
        // The index test avoids moving an entry onto itself while nothing has been dropped.
        if (kept != i) _lateAddedRewindedObjects[kept] = std::move(pair);
        ++kept;
    }
    _lateAddedRewindedObjects.resize(kept);
}

// ---------------------------------------------------------------- rewinding

bool RewindManager::CheckReachingOutOfBounds(float seconds) const {
    // With 5.00 s available, 5.004 rounds to 5.00 and passes, while 5.006 rounds to 5.01 and is
    // reported. The rounded values serve only this test; the caller still clamps the exact one.
    if (Hundredths(seconds) > Hundredths(secondsAvailable)) {
        Log::Error(notEnoughHistory);
        return false;
    }
    if (seconds < 0.0f) {
        Log::Error("Parameter in StartRewindTimeBySeconds() must have positive value!!!");
        return false;
    }
    return true;
}

// A request beyond the history (or below 0) shows its nearest end: reading
// outside the records would show a moment that is not there.
float RewindManager::ClampToHistory(float seconds) const {
    // std::clamp would hand NaN back unchanged, since its comparisons are all false.
    if (std::isnan(seconds)) return 0.0f;
    return std::clamp(seconds, 0.0f, secondsAvailable);
}

void RewindManager::StartRewindTimeBySeconds(float seconds) {
    if (rewinding) {
        Log::Error("The previous rewind must be stopped by calling StopRewindTimeBySeconds() before you start "
                   "another rewind");
    }
    CheckReachingOutOfBounds(seconds);
    shownSeconds = ClampToHistory(seconds);
    rewinding = true;
}

void RewindManager::SetTimeSecondsInRewind(float seconds) {
    CheckReachingOutOfBounds(seconds);
    shownSeconds = ClampToHistory(seconds);
}

void RewindManager::StopRewindTimeBySeconds() {
    if (!rewinding) {
        // Nothing was shown: cutting the history by a stale span would shift
        // every buffer for nothing.
        Log::Error("Rewind must be started before you try to stop it. StartRewindTimeBySeconds() must be called first");
        return;
    }
    const float seconds = ClampToHistory(shownSeconds);
    // With 10 s available and 3 s shown, 7 s remain, and the buffers are moved back by the same 3
    // s so that count and records keep agreeing.
    secondsAvailable = std::max(0.0f, secondsAvailable - seconds);
    BuffersRestore().Invoke(seconds);
    rewinding = false;
    shownSeconds = 0.0f;
    // Comes last, so OnRewindStopped runs with the buffers already moved and IsBeingRewinded
    // already false.
    EndHolds();
}

void RewindManager::InstantRewindTimeBySeconds(float seconds) {
    // Unlike a rewind over several steps, an out-of-range request is refused here before any
    // object is touched.
    if (Hundredths(seconds) > Hundredths(secondsAvailable)) {
        Log::Error(notEnoughHistory);
        return;
    }
    if (seconds < 0.0f) {
        Log::Error("Parameter in RewindTimeBySeconds() must have positive value!!!");
        return;
    }
    seconds = ClampToHistory(seconds);
    for (const Ref<RewindAbstract>& tracked : _rewindedObjects) {
        if (RewindAbstract* object = tracked.get()) object->Rewind(seconds);
    }
    for (const LateAdded& pair : _lateAddedRewindedObjects) {
        RewindAbstract* object = pair.object.get();
        if (object == nullptr) continue;
        object->Rewind(seconds);
        if (object->IsManagerTrackingActiveState()) object->RestoreObjectActiveState(seconds);
    }
    secondsAvailable = std::max(0.0f, secondsAvailable - seconds);
    BuffersRestore().Invoke(seconds);
    // While a held rewind is also running, the objects get OnRewindStopped only when that one
    // stops.
    if (!rewinding) EndHolds();
}

void RewindManager::RestartTracking() {
    // Stopped first so that the objects are notified; zeroing the count alone would leave them in
    // the rewind.
    if (rewinding) StopRewindTimeBySeconds();
    secondsAvailable = 0.0f;
    trackingEnabled = true;
}

void RewindManager::EndHolds() {
    for (const Ref<RewindAbstract>& tracked : _rewindedObjects) {
        if (RewindAbstract* object = tracked.get()) object->OnRewindStopped();
    }
    for (const LateAdded& pair : _lateAddedRewindedObjects) {
        if (RewindAbstract* object = pair.object.get()) object->OnRewindStopped();
    }
}

void RewindManager::AddObjectForTracking(RewindAbstract* objectToRewind, OutOfBoundsBehaviour outOfBoundsBehaviour) {
    if (objectToRewind == nullptr) {
        Log::Warning("RewindManager: AddObjectForTracking without an object; ignored");
        return;
    }
    const auto same = [objectToRewind](const auto& entry) { return entry == objectToRewind; };
    // A second add is ignored, and the out-of-bounds behaviour given first stays in force.
    if (std::any_of(_rewindedObjects.begin(), _rewindedObjects.end(), same) || IsLateAdded(objectToRewind)) return;
    if (awake) objectToRewind->MainInit();
    _lateAddedRewindedObjects.push_back({objectToRewind, outOfBoundsBehaviour});
}

int RewindManager::trackedCount() const {
    int count = 0;
    // Destroyed objects can linger in both lists until the next recording pass, so the list sizes
    // would count too many.
    for (const Ref<RewindAbstract>& tracked : _rewindedObjects) count += tracked ? 1 : 0;
    for (const LateAdded& pair : _lateAddedRewindedObjects) count += pair.object ? 1 : 0;
    return count;
}

}  // namespace fc
