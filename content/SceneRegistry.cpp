#include "content/SceneRegistry.h"

#include "engine/core/SceneManager.h"

namespace fc {

void RegisterGameScenes() {
    // Build order matters: index 0 is where the game starts.
}

}  // namespace fc
