/*
 * Checks and reads optional settings of a JSON entry: the checks return an empty string for an
 * absent or acceptable field, and the readers return the fallback for an absent or wrongly typed
 * one.
 */
#include "content/battle/BattleFields.h"

#include <cmath>
#include <sstream>

namespace fc {

std::string BattleFields::CheckNumber(const nlohmann::json& entry, const char* key, double min, double max) {
    const auto it = entry.find(key);
    if (it == entry.end()) return {};
    // Both limits are allowed: from 1 to 100, 100 passes and 100.5 is refused.
    if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= min && it->get<double>() <= max) {
        return {};
    }
    std::ostringstream what;
    what << key << ": a number from " << min << " to " << max;
    return what.str();
}

std::string BattleFields::CheckFlag(const nlohmann::json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || it->is_boolean()) return {};
    return std::string(key) + ": true or false";
}

// Applies no range, so limits hold only if CheckNumber ran first.
float BattleFields::Number(const nlohmann::json& entry, const char* key, float fallback) {
    const auto it = entry.find(key);
    return it != entry.end() && it->is_number() ? it->get<float>() : fallback;
}

bool BattleFields::Flag(const nlohmann::json& entry, const char* key, bool fallback) {
    const auto it = entry.find(key);
    return it != entry.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

}  // namespace fc
