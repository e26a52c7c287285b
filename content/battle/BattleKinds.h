#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

class GameObject;
struct BattleBuild;
struct BattlePlacement;

// What can stand on a battlefield, by the names the level files use. Units
// (the waves' enemies and the vehicles of their schedules) count towards the
// kill targets; props are the scenery and the pickups. A new kind of enemy
// registers itself here with the fields it reads; the level files can then
// name it.
struct BattleKind {
    // Kills the unit is worth towards a wave's target (0 for props).
    int kills = 0;
    // Checks the entry's own fields: empty when fine, else "field: problem".
    std::function<std::string(const nlohmann::json& entry)> check;
    // Builds it under `parent` at the placement.
    std::function<GameObject*(BattleBuild& build, const BattlePlacement& placement, GameObject* parent)> make;
    // When its worth depends on its entry (a vehicle and the riders it
    // carries); otherwise `kills`.
    std::function<int(const nlohmann::json& entry)> killsOf;

    int KillsOf(const nlohmann::json& entry) const { return killsOf ? killsOf(entry) : kills; }
};

class BattleKinds {
public:
    static void RegisterUnit(std::string name, BattleKind kind);
    static void RegisterProp(std::string name, BattleKind kind);
    static const BattleKind* Unit(std::string_view name);
    static const BattleKind* Prop(std::string_view name);
    // Sorted, for messages.
    static std::vector<std::string> UnitNames();
    static std::vector<std::string> PropNames();
    // The kinds the game ships, registered on first use.
    static void EnsureBuiltIns();
};

// Built-in kinds (BattleUnits.cpp, BattleProps.cpp, BattleEnemies.cpp).
void RegisterPracticeTargets();
void RegisterBattleProps();
void RegisterBattleEnemies();

}  // namespace fc
