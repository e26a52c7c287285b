#include "game/rewind/RewindByKeyPress.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "game/rewind/RewindManager.h"

#include <algorithm>

namespace fc {

RewindByKeyPress::RewindByKeyPress() {
    RegisterMethod("Startrewind", &RewindByKeyPress::Startrewind);
    RegisterMethod("Stoprewind", &RewindByKeyPress::Stoprewind);
}

void RewindByKeyPress::Startrewind() { rewind = true; }

void RewindByKeyPress::Stoprewind() {
    rewind = false;
    if (!gameObject()->activeInHierarchy()) return;
    StopCoroutine("VehicleSettling");
    StartCoroutine("VehicleSettling", VehicleSettling());
}

void RewindByKeyPress::OnEnable() {
    StartCoroutine("AfterEachPhysicsStep", AfterEachPhysicsStep());
    // A settling cut short when the HUD went left its drag to whoever hid the
    // HUD; if nobody changed it meanwhile, the drag from before comes back.
    if (Rigidbody* vehicle = cutShort.get(); vehicle && vehicle->drag() == settlingDrag) vehicle->SetDrag(dragBeforeSettling);
    cutShort.Reset();
}

Routine RewindByKeyPress::AfterEachPhysicsStep() {
    for (;;) {
        co_await WaitForFixedUpdate{};
        PhysicsStep();
    }
}

void RewindByKeyPress::PhysicsStep() {
    RewindManager* manager = RewindManager::Instance();
    if (manager == nullptr) return;
    if (rewind) {
        if (!isRewinding) {
            if (manager->IsBeingRewinded()) return;  // the slider has it
            rewindValue = rewindIntensity;
            manager->StartRewindTimeBySeconds(std::min(rewindValue, manager->HowManySecondsAvailableForRewind()));
            if (rewindSound && rewindSound->isActiveAndEnabled()) rewindSound->Play();
            isRewinding = true;
            return;
        }
        rewindValue += rewindIntensity;
        // At the end of the history the moment shown stays there.
        manager->SetTimeSecondsInRewind(std::min(rewindValue, manager->HowManySecondsAvailableForRewind()));
        return;
    }
    if (isRewinding) StopRewinding();
}

void RewindByKeyPress::StopRewinding() {
    RewindManager* manager = RewindManager::Instance();
    if (manager && manager->IsBeingRewinded()) manager->StopRewindTimeBySeconds();
    if (rewindSound) rewindSound->Stop();
    rewindValue = 0.0f;
    isRewinding = false;
}

// Hidden while held (the HUD goes in a cutscene or when the truck is held):
// the release never comes, so the rewind ends here. A settling cut short
// leaves the vehicle's drag as it is: what hid the HUD (a step holding the
// truck, a parking point, the pause) sets the drag it wants, often in the
// same moment, and giving back the drag from before would undo its hold.
void RewindByKeyPress::OnDisable() {
    StopCoroutine("AfterEachPhysicsStep");
    rewind = false;
    if (isRewinding) StopRewinding();
    StopCoroutine("VehicleSettling");
    if (settlingBody) cutShort = settlingBody;
    settlingBody.Reset();
}

Routine RewindByKeyPress::VehicleSettling() {
    Rigidbody* vehicle = playerVehicle.get();
    if (vehicle == nullptr || !vehicle->gameObject()->activeInHierarchy()) co_return;
    if (!settlingBody) dragBeforeSettling = vehicle->drag();  // a second release keeps the first one's drag
    cutShort.Reset();
    settlingBody = vehicle;
    vehicle->SetDrag(settlingDrag);
    co_await GetWaitDelay::GetWait(settlingSeconds);
    EndSettling();
}

// The drag from before comes back unless something else set one meanwhile.
void RewindByKeyPress::EndSettling() {
    Rigidbody* vehicle = settlingBody.get();
    settlingBody.Reset();
    if (vehicle == nullptr) return;
    if (vehicle->drag() == settlingDrag) vehicle->SetDrag(dragBeforeSettling);
    vehicle->SetVelocity(Vector3::zero);
}

}  // namespace fc
