#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string_view>

namespace fc {

class GameObject;
class Text;

// The small "R / X" on a HUD button: the key and the controller button of an
// action (InputBindings), redrawn only when the mapping changes.
class BindingLabel : public Behaviour {
public:
    int action = -1;
    Ref<Text> text;

    void OnEnable() override;
    void Update() override;

    // A label at the bottom of `button` (inside its rect, `height` tall),
    // showing `action`.
    static BindingLabel* Add(GameObject* button, int action, int fontSize = 13, float height = 18.0f);

    // Makes an existing text show `action`.
    static BindingLabel* Bind(Text* text, int action);

private:
    void Show();
    int shownRevision = -1;
};

}  // namespace fc
