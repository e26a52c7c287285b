#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

#include <vector>

namespace fc {

class Button;
class GameObject;

// Menus played with a controller: the d-pad or the left stick moves a visible
// focus frame from button to button of this canvas (to the nearest one in
// that direction), A presses the focused button as a tap would, B (or
// Escape) presses the way back of the panel shown (`cancels`). Only buttons a
// finger could press now count: active, interactable and not covered by
// anything drawn over them. A direction held repeats after `repeatDelay`.
class UiNavigator : public Behaviour {
public:
    struct Cancel {
        Ref<GameObject> panel;  // while this is active in the hierarchy...
        Ref<Button> button;     // ...B and Escape press this
    };

    // ---- scene-configured ----
    std::vector<Cancel> cancels;        // the first whose panel is shown wins
    std::vector<Ref<Button>> preferred;  // focused first when the pad starts
    float repeatDelay = 0.4f;            // unscaled seconds
    float repeatInterval = 0.15f;
    // While set, the navigator ignores the controller (a panel that takes
    // the next press for itself, such as the controls panel).
    bool paused = false;

    void Awake() override;
    void OnDisable() override;
    void Update() override;

    Button* focused() const { return focus.get(); }
    // Moves the focus (and its frame) onto `button`; null hides it.
    void Focus(Button* button);
    // The frame drawn over the focused button.
    GameObject* focusFrame() const { return frame.get(); }

private:
    bool Usable(Button* button) const;
    void Collect();
    Button* FirstFocus();
    Button* Neighbour(Vector2 direction);
    Vector2 HeldDirection() const;
    void Move(Vector2 direction);
    bool Cancel();
    void EnsureFrame();

    Ref<Button> focus;
    Ref<GameObject> frame;
    std::vector<Button*> candidates;  // reused, so steady frames allocate nothing
    Vector2 heldDirection;
    float heldFor = 0.0f;
    float nextRepeat = 0.0f;
};

}  // namespace fc
