#pragma once

#include "engine/math/Vector3.h"

namespace fc {

// A local spin axis chosen in the scene (the rotors of a helicopter).
enum class RotationAxis : int { X = 0, Y = 1, Z = 2, NegativeX = 3, NegativeY = 4, NegativeZ = 5 };

// The unit vector of an axis; a value outside the enumeration reads as up,
// so a bad number in level data still spins about something sensible.
Vector3 GetAxisVector(RotationAxis axis);

}  // namespace fc
