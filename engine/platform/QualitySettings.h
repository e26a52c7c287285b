#pragma once

#include "engine/platform/Signal.h"

#include <string>
#include <vector>

namespace fc {

// What a renderer, particle system and camera read from the active preset.
struct QualityPreset {
    std::string name;
    int shadowResolution = 0;     // shadow map size in texels; 0 = no shadows
    float shadowDistance = 0.0f;  // metres from the camera that cast shadows
    float drawDistance = 0.0f;    // camera far clip, metres
    int msaaSamples = 0;          // 0 = off, else 2/4/8
    int textureQuality = 0;       // mip levels skipped: 0 full, 1 half, 2 quarter
    int particleBudget = 0;       // live particles across all systems
};

class QualitySettings {
public:
    // The built-in presets, lowest first: "Low", "Medium", "High".
    static std::vector<QualityPreset> DefaultPresets();

    static int GetQualityLevel();
    // An index outside the presets is clamped and logged. Raises
    // `qualityLevelChanged` only when the level really changes.
    static void SetQualityLevel(int index);
    static std::vector<std::string> names();
    static int count();
    static const QualityPreset& current();
    static const QualityPreset& Preset(int index);  // clamped like SetQualityLevel

    // Replaces the presets (an empty list is refused); the level is clamped to fit.
    static void SetPresets(std::vector<QualityPreset> presets);
    // Built-in presets, level "Medium", no listeners.
    static void Reset();

    static Signal<int>& qualityLevelChanged();
};

}  // namespace fc
