#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class Button;

// HUD buttons pressed by their action's key or controller button
// (InputBindings): each frame, an action that went down presses the first
// of its buttons that is shown and usable, exactly as a tap on it would.
class ActionButtons : public Behaviour {
public:
    struct Entry {
        int action = -1;
        Ref<Button> button;
    };
    std::vector<Entry> entries;

    void Update() override;
};

}  // namespace fc
