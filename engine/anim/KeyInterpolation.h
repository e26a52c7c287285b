#pragma once

#include "engine/math/Mathf.h"

namespace fc {

// How a value moves between two keys of a pose track or a timeline track.
enum class KeyInterpolation {
    Linear,    // straight line
    Smooth,    // eases out of the first key and into the second
    Constant,  // holds the first key until the second is reached
};

// Maps the raw fraction between two keys (0..1) to the blend fraction.
inline float EaseKeyFraction(KeyInterpolation mode, float t) {
    t = Mathf::Clamp01(t);
    switch (mode) {
        case KeyInterpolation::Smooth:
            return t * t * (3.0f - 2.0f * t);
        case KeyInterpolation::Constant:
            return t < 1.0f ? 0.0f : 1.0f;
        case KeyInterpolation::Linear:
            break;
    }
    return t;
}

}  // namespace fc
