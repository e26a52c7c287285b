/*
 * Sorts the driver's renderer name into a GPU or a software tier and turns that into a quality
 * ceiling, a lighting mode and a stats line. For fills the struct, Apply hands the ceiling to
 * QualitySettings and Withdraw takes it back. Lighting and Describe ask for the player's chosen
 * preset on each call, so their answers can change after the tier was made.
 */
#include "engine/render/RenderTier.h"

#include "engine/platform/Log.h"
#include "engine/platform/QualitySettings.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace fc {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The lowest preset: the presets run from lowest to highest.
constexpr int lowestPreset = 0;

}  // namespace

bool RenderTier::IsSoftwareRasteriser(std::string_view rendererName) {
    const std::string name = Lower(rendererName);
    constexpr std::array<std::string_view, 4> markers = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};
    // A marker may sit anywhere in the name, so "llvmpipe (LLVM)" matches; an empty name matches
    // none and counts as a GPU.
    return std::any_of(markers.begin(), markers.end(),
                       [&name](std::string_view m) { return name.find(m) != std::string::npos; });
}

RenderTier RenderTier::For(std::string_view rendererName) {
    RenderTier tier;
    tier.renderer = std::string(rendererName);
    tier.softwareRasteriser = IsSoftwareRasteriser(rendererName);
    return tier;
}

LightingMode RenderTier::Lighting() const {
    return softwareRasteriser && !QualitySettings::playerQualityLevel() ? LightingMode::PerVertex
                                                                       : LightingMode::PerPixel;
}

void RenderTier::Apply() const {
    if (!softwareRasteriser) return;
    QualitySettings::SetQualityCeiling(lowestPreset);
    // Shared by the whole process: calling Apply again after Withdraw sets the ceiling again but
    // stays silent.
    static bool logged = false;
    if (logged) return;
    logged = true;
    if (const auto chosen = QualitySettings::playerQualityLevel()) {
        Log::Info("Renderer: '" + renderer + "' is a software rasteriser; the player's quality preset " +
                  QualitySettings::Preset(*chosen).name + " is kept, drawn as on a GPU");
    } else {
        Log::Info("Renderer: '" + renderer + "' is a software rasteriser: quality preset " +
                  QualitySettings::Preset(lowestPreset).name +
                  " (no shadows, no multisampling) and surfaces lit per vertex, to keep the frame rate up");
    }
}

void RenderTier::Withdraw() const {
    // A GPU tier set no ceiling in Apply, so it leaves QualitySettings alone here too.
    if (softwareRasteriser) QualitySettings::SetQualityCeiling(std::nullopt);
}

std::string RenderTier::Describe() const {
    std::string line = renderer;
    if (softwareRasteriser) {
        line += QualitySettings::playerQualityLevel()
                    ? std::string("; a software rasteriser, the player's preset kept: lit per pixel")
                    : "; software-rasteriser tier: lit per vertex, preset capped at " +
                          QualitySettings::Preset(lowestPreset).name;
    } else {
        line += "; lit per pixel";
    }
    line += "; quality in use " + QualitySettings::current().name;
    return line;
}

}  // namespace fc
