#include "content/SceneRegistry.h"

#include "content/ControlActions.h"

#include "content/battle/BattleScene.h"
#include "content/battle/StressBattle.h"
#include "content/battle/models/ModelGalleryScene.h"
#include "content/campaign/CampaignScene.h"
#include "content/bomb/BombDrillScene.h"
#include "content/demo/DemoScene.h"
#include "content/menu/MainMenuScene.h"
#include "content/photo/PhotoRangeScene.h"
#include "content/splash/SplashScene.h"
#include "content/rewind/RewindTrackScene.h"
#include "content/testtrack/TestTrackScene.h"
#include "content/tugofwar/TugOfWarScene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputBindings.h"

namespace fc {

void RegisterGameScenes() {
    // Build order matters: index 0 is where the game starts.
    SceneManager::RegisterScene("Splash", BuildSplashScene);
    SceneManager::RegisterScene("MainMenu", BuildMainMenuScene);
    SceneManager::RegisterScene("Campaign", [](Scene& scene) { BuildCampaignScene(scene); });
    SceneManager::RegisterScene("Battle", BuildBattleScene);
    // The engine's showcase: every kind of drawable and widget in one view.
    SceneManager::RegisterScene("Demo", BuildDemoScene);
    // Every battle model and the soldier's states, to look at (--scene ModelGallery).
    SceneManager::RegisterScene("ModelGallery", BuildModelGalleryScene);
    // The vehicle and on-foot test ground: the truck, its trailer, the soldier, the kits' HUDs.
    SceneManager::RegisterScene("TestTrack", [](Scene& scene) { BuildTestTrackScene(scene); });
    // The tug-of-war field, from the menu's mode panel.
    SceneManager::RegisterScene("TugOfWar", BuildTugOfWarScene);
    // The photo mode on a camp yard, as the campaign builds it (--scene PhotoRange).
    SceneManager::RegisterScene("PhotoRange", BuildPhotoRangeScene);
    // The last level's bomb at a training bank (--scene BombDrill).
    SceneManager::RegisterScene("BombDrill", BuildBombDrillScene);
    // The same ground with time rewind in the driving HUD, wired as a level does.
    SceneManager::RegisterScene("RewindTrack", BuildRewindTrackScene);
    // The benchmark's busiest battle, to watch (--scene StressBattle).
    SceneManager::RegisterScene("StressBattle", BuildStressBattleScene);
    // The player's controls, from the store (opened before the scenes).
    DefineGameActions();
    InputBindings::Load();
}

}  // namespace fc
