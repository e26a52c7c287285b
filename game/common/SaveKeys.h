#pragma once

#include <string>
#include <string_view>

namespace fc {

// Every key the game keeps in the preference store, in one place. Readers and
// writers use these names instead of literals, so a typo cannot split a value
// into two keys. Composed keys are a prefix followed directly by a number or
// an id, without a separator: Composed(UnlockLevel, 3) is "UnlockLevel3".
struct SaveKeys {
    // ---- settings ----
    static constexpr std::string_view Music = "Music";      // float 0..1, seeded to 1
    static constexpr std::string_view Sound = "Sound";      // float 0..1, seeded to 1
    static constexpr std::string_view Control = "Control";  // int: 0 wheel, 1 touch buttons, 2 tilt
    static constexpr std::string_view Bg = "Bg";            // int: campaign music 0 on, 1 off

    // ---- onboarding and cash ----
    static constexpr std::string_view PP = "PP";  // int: 0 privacy, 1 profile, else done
    static constexpr std::string_view TotalCash = "TotalCash";

    // ---- progress ----
    static constexpr std::string_view CurrentLevelIndex = "CurrentLevelIndex";  // a campaign position
    static constexpr std::string_view UnlockLevel = "UnlockLevel";              // + campaign level number
    static constexpr std::string_view WorldWarLevels = "WorldWarLevels";        // + battle level number

    // ---- outfit: the equipped index under the bare name, ownership under name + item ----
    static constexpr std::string_view helmet = "helmet";
    static constexpr std::string_view vest = "vest";
    static constexpr std::string_view shirt = "shirt";
    static constexpr std::string_view pant = "pant";
    static constexpr std::string_view knee = "knee";
    static constexpr std::string_view shoes = "shoes";

    // ---- profile ----
    static constexpr std::string_view name = "name";  // string
    static constexpr std::string_view gender = "gender";
    static constexpr std::string_view avatar = "avatar";
    static constexpr std::string_view country = "country";

    // ---- battle stocks (read with their own defaults) ----
    static constexpr std::string_view TotalHealthKits = "TotalHealthKits";
    static constexpr int TotalHealthKitsDefault = 2;
    static constexpr std::string_view TotalMissiles = "TotalMissiles";
    static constexpr int TotalMissilesDefault = 3;

    // ---- photos, rewards, daily spin ----
    static constexpr std::string_view GalleryClear = "GalleryClear";
    static constexpr std::string_view AdReward_ = "AdReward_";  // + the reward button's id
    static constexpr std::string_view DailySpinCooldown = "DailySpinCooldown";
    static constexpr std::string_view TIMER_KEY = "TIMER_KEY";

    // ---- values ----
    // The balance the menu seeds while the privacy consent is still missing.
    static constexpr int startingCash = 500;
    static constexpr float volumeSeed = 1.0f;

    // prefix + the number in plain decimal ("UnlockLevel" and 3 give "UnlockLevel3").
    static std::string Composed(std::string_view prefix, int number);
    // prefix + the id unchanged ("AdReward_" and "daily" give "AdReward_daily").
    static std::string Composed(std::string_view prefix, std::string_view id);
};

}  // namespace fc
