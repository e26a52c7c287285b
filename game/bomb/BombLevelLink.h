#pragma once

#include "engine/core/Ref.h"

#include <functional>

namespace fc {

class GameObject;

// What the bomb reports to, and reads from, the level it stands in (the
// campaign's level controller): the level's end either way, whether the game
// is paused, and the button that shows the code for a rewarded ad. Unset
// parts are skipped.
struct BombLevelLink {
    std::function<void()> completeFn;
    std::function<void()> failFn;
    std::function<bool()> isPaused;
    Ref<GameObject> showCodeWithAdBton;

    bool paused() const { return isPaused && isPaused(); }
};

}  // namespace fc
