#pragma once

#include "engine/math/Vector3.h"

namespace fc {

class Transform;

// Where to aim at something: the middle of its first collider (its own, else
// the first below it), else its position. Soldiers, tanks and vehicles have
// their origin at their feet or wheels; their middle is what a shot or a
// line of sight is meant for. Allocates nothing.
Vector3 TargetPoint(const Transform& target);

}  // namespace fc
