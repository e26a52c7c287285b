#pragma once

#include "engine/core/Behaviour.h"

namespace fc {

// Clips the drawing and the hit-testing of everything below this element to
// its screen rectangle. Nested masks intersect. ScrollRect adds one to its
// viewport.
class RectMask2D : public Behaviour {};

}  // namespace fc
