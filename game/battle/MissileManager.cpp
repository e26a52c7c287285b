#include "game/battle/MissileManager.h"

#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/common/SaveKeys.h"

#include <string>

namespace fc {

MissileManager::MissileManager() {
    RegisterMethod("AddMissiles", &MissileManager::AddMissiles);
    RegisterMethod("UpdateText", &MissileManager::UpdateText);
}

int MissileManager::StoredMissiles() {
    return PlayerPrefs::GetInt(SaveKeys::TotalMissiles, SaveKeys::TotalMissilesDefault);
}

void MissileManager::Awake() {
    missiles = StoredMissiles();
    UpdateText();
}

void MissileManager::AddMissiles(int amount) {
    missiles += amount;
    PlayerPrefs::SetInt(SaveKeys::TotalMissiles, StoredMissiles() + amount);
    Log::Info(Format("Added {0} Missile. Total: {1}", amount, missiles));
    UpdateText();
}

void MissileManager::UpdateText() {
    if (missileCountText) missileCountText->SetText(std::to_string(missiles));
}

}  // namespace fc
