/*
 * Records and restores a vehicle as one set: transform, velocity, drive state and wheel states,
 * with active state and audio when switched on. OnMainInit finds the parts and builds their
 * buffers, which Track then fills and Rewind reads at the same number of seconds back.
 */
#include "game/rewind/VehicleRewind.h"

#include "engine/core/GameObject.h"

namespace fc {

void VehicleRewind::OnMainInit() {
    if (!vehicle) vehicle = GetComponent<VehicleController>();
    if (wheels.empty()) {
        for (WheelCollider* w : gameObject()->GetComponentsInChildren<WheelCollider>(true)) wheels.emplace_back(w);
    }
    if (vehicle) trackedDrive = std::make_unique<CircularBuffer<VehicleControllerState>>();
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        // One buffer per wheel at the same index; Track and Rewind pair the two lists by position,
        // so the wheels must not be reordered or removed afterwards.
        trackedWheels.push_back(std::make_unique<CircularBuffer<WheelState>>());
    }
}

void VehicleRewind::Track() {
    if (trackObjectActiveState) TrackObjectActiveState();
    TrackTransform();
    TrackVelocity();
    if (const VehicleController* v = vehicle.get(); v && trackedDrive) trackedDrive->WriteLastValue(v->GetState());
    for (std::size_t i = 0; i < trackedWheels.size(); ++i) {
        if (const WheelCollider* w = wheels[i].get()) trackedWheels[i]->WriteLastValue(w->GetState());
    }
    if (trackAudio) TrackAudio();
}

// The wheels and the drive train are set after the physics step they took
// while the body was held, so the next step starts from the record itself.
void VehicleRewind::Rewind(float seconds) {
    if (trackObjectActiveState) RestoreObjectActiveState(seconds);
    RestoreTransform(seconds);
    RestoreVelocity(seconds);
    VehicleControllerState drive;
    // The state is applied only when the buffer yields a record; otherwise the drive stays as it
    // is.
    if (VehicleController* v = vehicle.get(); v && trackedDrive && trackedDrive->TryReadFromBuffer(seconds, drive)) {
        v->SetState(drive);
    }
    for (std::size_t i = 0; i < trackedWheels.size(); ++i) {
        WheelState state;
        WheelCollider* w = wheels[i].get();
        if (w != nullptr && trackedWheels[i]->TryReadFromBuffer(seconds, state)) w->SetState(state);
    }
    if (trackAudio) RestoreAudio(seconds);
}

}  // namespace fc
