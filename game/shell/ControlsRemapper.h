#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class Button;
class Text;
class UiNavigator;

// The settings' controls panel: one row per action (InputBindings) with its
// key and its controller button. Picking a cell waits for the next key (or
// controller button) and binds it; a key another action of the same group
// had moves to that action in exchange. Escape (or a finger elsewhere)
// cancels the wait; Reset puts every default back. Each change is saved at
// once, the whole mapping in one store transaction.
class ControlsRemapper : public Behaviour {
public:
    struct Row {
        int action = -1;
        Ref<Text> keyText;
        Ref<Text> padText;
    };

    // ---- scene-configured ----
    std::vector<Row> rows;
    Ref<Text> hintText;
    // Paused while a cell waits, so the press that binds does not also move
    // or cancel in the menu.
    Ref<UiNavigator> navigator;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Waits for a key (pad: a controller button) for row `row`.
    void StartKey(int row);
    void StartPad(int row);
    void CancelWait();
    void ResetToDefaults();
    bool waiting() const { return waitRow >= 0; }

private:
    void Start(int row, bool pad);
    void Finish();
    void ShowRows();
    bool TakeKey();
    bool TakeButton();

    int waitRow = -1;
    bool waitPad = false;
    int waitFrom = 0;  // the frame the wait began: its own press does not count
    int unpauseAfter = -1;
    int shownRevision = -1;
};

}  // namespace fc
