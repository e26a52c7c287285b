#pragma once

#include "engine/core/Behaviour.h"

namespace fc {

// A peg on the wheel's rim: passing the pointer makes the wheel tick.
class DotForSound : public Behaviour {
public:
    // The pointer touched this peg (reported by WheelPointer).
    void OnCollisionEnter2D();
};

}  // namespace fc
