#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace fc {

class Light;

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Scene-wide look: ambient light, fog, the sky gradient and the sun. Scene
// builders set these; Reset() returns to the defaults.
class RenderSettings {
public:
    static inline Color ambientLight{0.32f, 0.34f, 0.40f, 1.0f};

    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor{0.62f, 0.68f, 0.74f, 1.0f};
    static inline float fogDensity = 0.01f;       // exponential modes
    static inline float fogStartDistance = 0.0f;  // linear mode
    static inline float fogEndDistance = 300.0f;

    // Vertical gradient used by cameras that clear to the sky.
    static inline Color skyTopColor{0.22f, 0.42f, 0.72f, 1.0f};
    static inline Color skyHorizonColor{0.70f, 0.78f, 0.86f, 1.0f};
    static inline Color skyBottomColor{0.35f, 0.33f, 0.30f, 1.0f};

    // The directional light that acts as the sun; when empty (or disabled),
    // the brightest live directional light is used.
    static inline Ref<Light> sun;

    // The light used as the sun this frame, or null.
    static Light* ActiveSun();
    // The sky colour seen along a direction with this vertical component (-1..1).
    static Color SkyColor(float directionY);
    // The same gradient with explicit colours (the GL sky shader mirrors it).
    static Color SkyGradient(const Color& top, const Color& horizon, const Color& bottom, float directionY);
    static void Reset();
};

}  // namespace fc
