#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace fc {

// One live particle as the renderer sees it: a camera-facing billboard.
struct Particle {
    Vector3 position;   // world space, whatever the system's simulation space
    float size = 1.0f;  // world units across
    Color color = Color::white;
    float rotation = 0.0f;  // degrees about the view axis
};

}  // namespace fc
