#pragma once

#include "content/campaign/CampaignLevelFile.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace fc {

struct CampaignFightFault {
    std::string field;    // "fights[0].posts[3].position"
    std::string problem;
};

// Reads the level file's "fights" into `levelData` (after the rest of the file has
// been read and checked): levels 2 and 4 need one fight each, naming their
// route's `fight` item, with at least the enemies of the largest tier's kill
// target, cover and friends inside its area; the other levels have none.
std::optional<CampaignFightFault> ReadCampaignFights(const nlohmann::json& root, CampaignLevelData& levelData);

}  // namespace fc
