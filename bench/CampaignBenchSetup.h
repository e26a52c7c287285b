#pragma once

// The set-up the campaign benchmarks share: a fresh store and seed, a
// 1280x720 screen, the chosen level and device tier, then the real
// "Campaign" scene loaded on the engine.

#include "content/campaign/CampaignScene.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/ui/ScreenSubsystems.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/Splash.h"

#include <memory>

namespace fc {

// Before the engine exists: what the scene reads when it is built.
inline void PrepareCampaignBench(int level, int tier) {
    AllocationStats::Enable();
    PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    Random::InitState(1);
    Screen::SetSize(1280, 720);
    LevelSelection::LevelNo = level;
    Splash::Device = tier;
}

inline void LoadCampaignBenchScene(Engine& engine) {
    InstallScreenSubsystems(engine, nullptr);
    SceneManager::RegisterScene("Campaign", [](Scene& s) { BuildCampaignScene(s); });
    SceneManager::LoadScene("Campaign");
}

}  // namespace fc
