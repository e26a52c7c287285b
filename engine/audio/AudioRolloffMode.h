#pragma once

namespace fc {

// How a 3D source fades between minDistance (full volume) and maxDistance (silent).
enum class AudioRolloffMode {
    // An inverse-distance curve (halved at twice minDistance), lowered so that
    // it lands on 0 at maxDistance instead of stepping there.
    Logarithmic,
    // A straight line from 1 to 0.
    Linear,
};

}  // namespace fc
