/*
 * Maps each of the six axis names to its unit vector with a switch, and falls through to up for
 * any other number.
 */
#include "game/battle/RotationAxis.h"

namespace fc {

Vector3 GetAxisVector(RotationAxis axis) {
    switch (axis) {
        case RotationAxis::X: return Vector3::right;
        case RotationAxis::Y: return Vector3::up;
        case RotationAxis::Z: return Vector3::forward;
        case RotationAxis::NegativeX: return Vector3::left;
        case RotationAxis::NegativeY: return Vector3::down;
        case RotationAxis::NegativeZ: return Vector3::back;
    }
    return Vector3::up;
}

}  // namespace fc
