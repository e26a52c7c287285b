/*
 * Picks the light that acts as the sun, evaluates the sky gradient and restores the scene-wide
 * defaults.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Light.h"
#include "engine/render/RenderRegistry.h"

namespace fc {

Light* RenderSettings::ActiveSun() {
    if (Light* chosen = sun.get(); chosen && chosen->isActiveAndEnabled() && chosen->type == LightType::Directional)
        return chosen;
    Light* best = nullptr;
    for (Light* l : RenderRegistry::lights()) {
        if (l->type != LightType::Directional) continue;
        // Brightness is intensity times the colour's grey value. The strict comparison lets the
        // light enabled first win a tie.
        if (!best || l->intensity * l->color.grayscale() > best->intensity * best->color.grayscale()) best = l;
    }
    return best;
}

Color RenderSettings::SkyColor(float y) { return SkyGradient(skyTopColor, skyHorizonColor, skyBottomColor, y); }

Color RenderSettings::SkyGradient(const Color& top, const Color& horizon, const Color& bottom, float y) {
    // Powers below 1 keep the horizon band narrow and the zenith broad.
    if (y >= 0.0f) return Color::Lerp(horizon, top, Mathf::Pow(Mathf::Clamp01(y), 0.6f));
    return Color::Lerp(horizon, bottom, Mathf::Pow(Mathf::Clamp01(-y), 0.4f));
}

// Repeats the initial values in the header, so a changed default must be changed in both places.
void RenderSettings::Reset() {
    ambientLight = {0.32f, 0.34f, 0.40f, 1.0f};
    fog = false;
    fogMode = FogMode::ExponentialSquared;
    fogColor = {0.62f, 0.68f, 0.74f, 1.0f};
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    skyTopColor = {0.22f, 0.42f, 0.72f, 1.0f};
    skyHorizonColor = {0.70f, 0.78f, 0.86f, 1.0f};
    skyBottomColor = {0.35f, 0.33f, 0.30f, 1.0f};
    sun.Reset();
}

}  // namespace fc
