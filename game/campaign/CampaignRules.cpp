/*
 * Answers per-level questions from constant tables and short branches: camera framing, engine
 * settings, starting hour and kill goals. No state is kept, so calls can come in any order. A
 * level outside 0..4 isn't rejected: it gets the cargo truck's values and no kill goal.
 */
#include "game/campaign/CampaignRules.h"

#include <algorithm>
#include <array>

namespace fc {
namespace {

// By mode: levels 0 and 1 (the tractor and its trailer), then levels 2 to 4
// (the cargo truck).
constexpr std::array<CampaignRules::Speed, 3> tractorSpeeds = {{{260, 65}, {280, 75}, {320, 90}}};
constexpr std::array<CampaignRules::Speed, 3> cargoSpeeds = {{{240, 85}, {260, 90}, {300, 105}}};
constexpr CampaignRules::Speed climbSpeed{850, 55};

}  // namespace

CampaignRules::Framing CampaignRules::ChaseFraming(int level) {
    if (HasTrailer(level)) return {11.0f, 2.5f, 5.0f};
    return {10.0f, 3.5f, 1.0f};
}

CampaignRules::Speed CampaignRules::SpeedMode(int level, int mode, bool torqueRaised) {
    // A mode out of range goes to the nearest end: 5 reads entry 2, -1 reads entry 0.
    const std::size_t m = static_cast<std::size_t>(std::clamp(mode, 0, speedModeCount - 1));
    if (HasTrailer(level)) return tractorSpeeds[m];
    if (m == 2 && torqueRaised) return climbSpeed;
    return cargoSpeeds[m];
}

float CampaignRules::StartHour(int level) { return level == 2 ? 0.0f : 10.0f; }

int CampaignRules::KillTarget(int level, int tier) {
    // Tiers 0, 1 and 2 give 4, 6 and 8 kills here, but 4, 4 and 6 on level 2.
    if (level == 4) return tier <= 0 ? 4 : tier == 1 ? 6 : 8;
    if (level == 2) return tier >= 2 ? 6 : 4;
    return 0;
}

}  // namespace fc
