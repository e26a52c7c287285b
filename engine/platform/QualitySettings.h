#pragma once

#include "engine/platform/Signal.h"

#include <optional>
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

// The level in use comes from three sources, strongest first: the player's
// own choice (a launch option), a ceiling the renderer sets for a weak device
// (a software rasteriser), and the game's choice (SetQualityLevel, the
// splash's device tier). GetQualityLevel and current() give the result.
class QualitySettings {
public:
    // The built-in presets, lowest first: "Low", "Medium", "High".
    static std::vector<QualityPreset> DefaultPresets();

    // The level in use.
    static int GetQualityLevel();
    // The game's choice. An index outside the presets is clamped and logged.
    // Raises `qualityLevelChanged` only when the level in use changes.
    static void SetQualityLevel(int index);
    // The player's choice wins over the game's and over the ceiling; nullopt
    // gives the choice back to them. Clamped like SetQualityLevel.
    static void SetPlayerQualityLevel(std::optional<int> index);
    static std::optional<int> playerQualityLevel();
    // The game's choice is lowered to at most `index`; nullopt lifts it.
    static void SetQualityCeiling(std::optional<int> index);
    static std::optional<int> qualityCeiling();
    static std::vector<std::string> names();
    static int count();
    static const QualityPreset& current();
    static const QualityPreset& Preset(int index);  // clamped like SetQualityLevel

    // Replaces the presets (an empty list is refused); the level is clamped to fit.
    static void SetPresets(std::vector<QualityPreset> presets);
    // Built-in presets, level "Medium", no player choice or ceiling, no listeners.
    static void Reset();

    static Signal<int>& qualityLevelChanged();
};

}  // namespace fc
