#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace fc {

// Reading a kind's own settings from its level-file entry. Checks say what
// is wrong ("health: a number from 1 to 10000"); readers fall back to the
// default when the field is absent (a checked file has nothing else wrong).
struct BattleFields {
    static std::string CheckNumber(const nlohmann::json& entry, const char* key, double min, double max);
    static std::string CheckFlag(const nlohmann::json& entry, const char* key);
    static float Number(const nlohmann::json& entry, const char* key, float fallback);
    static bool Flag(const nlohmann::json& entry, const char* key, bool fallback);
    // The first non-empty of the checks.
    template <typename... Checks>
    static std::string First(const Checks&... checks) {
        std::string found;
        ((found.empty() ? (void)(found = checks) : (void)0), ...);
        return found;
    }
};

}  // namespace fc
