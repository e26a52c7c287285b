#include "content/SceneRegistry.h"

#include "content/demo/DemoScene.h"
#include "engine/core/SceneManager.h"

namespace fc {

void RegisterGameScenes() {
    // Build order matters: index 0 is where the game starts.
    SceneManager::RegisterScene("Demo", BuildDemoScene);
}

}  // namespace fc
