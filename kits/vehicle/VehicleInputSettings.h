#pragma once

namespace fc {

// How the truck is steered on a touch screen. The numbering is the kit's own
// (touch buttons first); the game's "Control" setting maps onto it.
enum class MobileController {
    TouchScreen = 0,    // on-screen buttons for steer, gas and brake
    Gyro = 1,           // tilt the device to steer
    SteeringWheel = 2,  // an on-screen wheel
};

// The vehicle kit's input settings, shared by every vehicle for the whole
// run: a truck built later reads the mode chosen in the menu.
class VehicleInputSettings {
public:
    static MobileController mobileController() { return mode; }
    static void SetMobileController(MobileController value) { mode = value; }
    // Back to the kit's default (tests, a new run).
    static void Reset() { mode = MobileController::SteeringWheel; }

private:
    static inline MobileController mode = MobileController::SteeringWheel;
};

}  // namespace fc
