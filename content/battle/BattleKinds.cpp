/*
 * Keeps two separate name tables, one for units and one for props, so a name may stand in both.
 * Lookups and name lists run EnsureBuiltIns first, which fills the tables on first use, while
 * registering only writes its entry.
 */
#include "content/battle/BattleKinds.h"

#include <map>

namespace fc {
namespace {

std::map<std::string, BattleKind, std::less<>>& Units() {
    static std::map<std::string, BattleKind, std::less<>> kinds;
    return kinds;
}

std::map<std::string, BattleKind, std::less<>>& Props() {
    static std::map<std::string, BattleKind, std::less<>> kinds;
    return kinds;
}

const BattleKind* Find(const std::map<std::string, BattleKind, std::less<>>& kinds, std::string_view name) {
    BattleKinds::EnsureBuiltIns();
    const auto it = kinds.find(name);
    // Stays valid when more kinds are added, since a map does not move its entries.
    return it == kinds.end() ? nullptr : &it->second;
}

std::vector<std::string> Names(const std::map<std::string, BattleKind, std::less<>>& kinds) {
    BattleKinds::EnsureBuiltIns();
    std::vector<std::string> names;
    for (const auto& [name, kind] : kinds) names.push_back(name);
    return names;
}

}  // namespace

// Registering a name again replaces the kind it had.
void BattleKinds::RegisterUnit(std::string name, BattleKind kind) { Units()[std::move(name)] = std::move(kind); }
void BattleKinds::RegisterProp(std::string name, BattleKind kind) { Props()[std::move(name)] = std::move(kind); }
const BattleKind* BattleKinds::Unit(std::string_view name) { return Find(Units(), name); }
const BattleKind* BattleKinds::Prop(std::string_view name) { return Find(Props(), name); }
std::vector<std::string> BattleKinds::UnitNames() { return Names(Units()); }
std::vector<std::string> BattleKinds::PropNames() { return Names(Props()); }

void BattleKinds::EnsureBuiltIns() {
    static bool done = false;
    if (done) return;
    // Set before registering, so a lookup made during these calls returns at once instead of
    // starting them again.
    done = true;
    RegisterPracticeTargets();
    RegisterBattleProps();
    RegisterBattleEnemies();
}

}  // namespace fc
