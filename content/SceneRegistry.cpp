#include "content/SceneRegistry.h"

#include "content/battle/BattleScene.h"
#include "content/battle/StressBattle.h"
#include "content/battle/models/ModelGalleryScene.h"
#include "content/demo/DemoScene.h"
#include "content/menu/GameSceneStandIns.h"
#include "content/menu/MainMenuScene.h"
#include "content/splash/SplashScene.h"
#include "engine/core/SceneManager.h"

namespace fc {

void RegisterGameScenes() {
    // Build order matters: index 0 is where the game starts.
    SceneManager::RegisterScene("Splash", BuildSplashScene);
    SceneManager::RegisterScene("MainMenu", BuildMainMenuScene);
    // Until the campaign is built, its scene shows its name and the way back.
    SceneManager::RegisterScene("Campaign", BuildCampaignStandInScene);
    SceneManager::RegisterScene("Battle", BuildBattleScene);
    // The engine's showcase: every kind of drawable and widget in one view.
    SceneManager::RegisterScene("Demo", BuildDemoScene);
    // Every battle model and the soldier's states, to look at (--scene ModelGallery).
    SceneManager::RegisterScene("ModelGallery", BuildModelGalleryScene);
    // The benchmark's busiest battle, to watch (--scene StressBattle).
    SceneManager::RegisterScene("StressBattle", BuildStressBattleScene);
}

}  // namespace fc
