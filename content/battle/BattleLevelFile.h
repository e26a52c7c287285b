#pragma once

#include "engine/math/Vector3.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

// One thing placed on a battlefield: a unit of a wave, a vehicle of its
// schedule or a prop of the scenery. Its kind reads its own settings from
// `fields` (the whole entry of the file).
struct BattlePlacement {
    std::string kind;
    std::string name;   // optional; scripts and tests find the object by it
    Vector3 position;
    float yaw = 0.0f;   // degrees about up; 0 faces +z
    float delay = 0.0f; // vehicles: seconds after the previous one of the wave
    std::shared_ptr<const nlohmann::json> fields;
    std::string where;  // "waves[1].units[2]", for messages
};

struct BattleWaveData {
    int killTarget = 1;
    std::vector<BattlePlacement> units;
    std::vector<BattlePlacement> vehicles;
};

// A battle level as its file describes it (content/battle/levels/README.md).
struct BattleLevelData {
    std::string file;
    std::string name;
    std::string briefing;
    Vector3 startPosition;
    float startYaw = 0.0f;
    bool reward = false;
    std::vector<BattlePlacement> props;
    std::vector<BattleWaveData> waves;
};

struct BattleLevelLoad {
    std::optional<BattleLevelData> level;
    // "level1.json: waves[0].killTarget: ..." when the file was refused.
    std::string error;
};

// Reads and checks one level; a bad file is refused with its name and the
// field at fault, never half-read.
BattleLevelLoad ParseBattleLevel(std::string_view text, std::string_view fileName);
BattleLevelLoad LoadBattleLevel(const std::filesystem::path& path);

// content/battle/levels/level<N>.json beside the executable, else in the
// source tree.
std::filesystem::path BattleLevelPath(int levelNo);

}  // namespace fc
