#include "content/SceneRegistry.h"

#include "content/demo/DemoScene.h"
#include "content/splash/MainMenuPlaceholder.h"
#include "content/splash/SplashScene.h"
#include "engine/core/SceneManager.h"

namespace fc {

void RegisterGameScenes() {
    // Build order matters: index 0 is where the game starts.
    SceneManager::RegisterScene("Splash", BuildSplashScene);
    SceneManager::RegisterScene("MainMenu", BuildMainMenuPlaceholderScene);
    // The engine's showcase: every kind of drawable and widget in one view.
    SceneManager::RegisterScene("Demo", BuildDemoScene);
}

}  // namespace fc
