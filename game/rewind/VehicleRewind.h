#pragma once

#include "engine/physics/WheelCollider.h"
#include "game/rewind/RewindAbstract.h"
#include "kits/vehicle/VehicleController.h"

#include <memory>
#include <vector>

namespace fc {

// The rewind of a vehicle of the kit (the truck, or a trailer): beside the
// body's pose and velocities it records what the vehicle keeps from step to
// step, so a rewound vehicle drives on exactly as it did from that moment:
// every wheel's spin, steer, suspension, torques and slip, and the drive
// train's rpm, gear, shift timer, steering and pedals. Optionally its active
// flag and its engine sound.
class VehicleRewind : public RewindAbstract {
public:
    // ---- scene-configured ----
    // Found on this object when not set (a trailer has none).
    Ref<VehicleController> vehicle;
    // Found below this object, in order, when empty.
    std::vector<Ref<WheelCollider>> wheels;
    bool trackObjectActiveState = false;
    bool trackAudio = false;

    void Track() override;
    void Rewind(float seconds) override;

    // ---- for tests ----
    int trackedWheelCount() const { return static_cast<int>(trackedWheels.size()); }

protected:
    void OnMainInit() override;

private:
    std::unique_ptr<CircularBuffer<VehicleControllerState>> trackedDrive;
    std::vector<std::unique_ptr<CircularBuffer<WheelState>>> trackedWheels;
};

}  // namespace fc
