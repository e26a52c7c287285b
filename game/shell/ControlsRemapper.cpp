/*
 * Rebinds actions by turning the next key or controller press into a binding for the picked row.
 * Start opens a wait and pauses the menu navigator; Update then polls input on later frames
 * through TakeKey or TakeButton, which bind and save or cancel. Both ways out go through Finish,
 * which closes the wait and leaves the navigator paused until a later frame. ShowRows repaints
 * when the bindings' revision differs from the one shown, and setting shownRevision to -1 forces a
 * repaint when just the prompts change.
 */
#include "game/shell/ControlsRemapper.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNavigator.h"

#include <string>

namespace fc {
namespace {

constexpr const char* pickText = "PICK AN ACTION'S KEY OR BUTTON TO CHANGE IT";

}  // namespace

void ControlsRemapper::OnEnable() {
    waitRow = -1;
    shownRevision = -1;
    ShowRows();
}

void ControlsRemapper::OnDisable() {
    // CancelWait may schedule a delayed unpause through Finish. The schedule is dropped and the
    // navigator released here, so the menu does not depend on a later Update of this panel.
    CancelWait();
    unpauseAfter = -1;
    if (UiNavigator* nav = navigator.get()) nav->paused = false;
}

void ControlsRemapper::StartKey(int row) { Start(row, false); }
void ControlsRemapper::StartPad(int row) { Start(row, true); }

void ControlsRemapper::Start(int row, bool pad) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    waitRow = row;
    waitPad = pad;
    waitFrom = Time::frameCount;
    // Drops an unpause still pending from a wait that has just ended; otherwise Update would wake
    // the navigator in the middle of this new wait.
    unpauseAfter = -1;
    if (UiNavigator* nav = navigator.get()) nav->paused = true;
    shownRevision = -1;
    ShowRows();
}

void ControlsRemapper::CancelWait() {
    // With no wait open, Finish must not run, as it would schedule an unpause.
    if (waitRow < 0) return;
    Finish();
}

void ControlsRemapper::Finish() {
    waitRow = -1;
    // The menu listens again from the next frame: the press that ended the
    // wait must not also move or go back there.
    unpauseAfter = Time::frameCount;
    shownRevision = -1;
    ShowRows();
}

void ControlsRemapper::ResetToDefaults() {
    // The wait ends first, so a later press cannot bind over the restored defaults.
    CancelWait();
    InputBindings::ResetToDefaults();
    InputBindings::Save();
}

void ControlsRemapper::ShowRows() {
    if (shownRevision == InputBindings::revision()) return;
    shownRevision = InputBindings::revision();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const Row& r = rows[static_cast<std::size_t>(i)];
        const bool waitingHere = i == waitRow;
        if (Text* t = r.keyText.get())
            t->SetText(waitingHere && !waitPad ? "PRESS A KEY" : InputBindings::KeyCaption(InputBindings::key(r.action)));
        if (Text* t = r.padText.get()) {
            const char* pad = GamepadButtonCaption(InputBindings::button(r.action));
            t->SetText(waitingHere && waitPad ? "PRESS A BUTTON" : std::string(*pad ? pad : "-"));
        }
    }
    if (Text* hint = hintText.get()) {
        if (waitRow < 0) hint->SetText(pickText);
        else
            hint->SetText(std::string(waitPad ? "PRESS A CONTROLLER BUTTON FOR " : "PRESS A KEY FOR ") +
                          InputBindings::label(rows[static_cast<std::size_t>(waitRow)].action) +
                          (waitPad ? "  (ESC CANCELS)" : "  (ESC OR B CANCELS)"));
    }
}

bool ControlsRemapper::TakeKey() {
    // Starts at 1, leaving out key value 0. When several keys go down in one frame, the
    // lowest-numbered one is taken.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
        const auto key = static_cast<KeyCode>(k);
        if (!Input::GetKeyDown(key)) continue;
        if (key == KeyCode::Escape) {
            CancelWait();
            return true;
        }
        InputBindings::BindKey(rows[static_cast<std::size_t>(waitRow)].action, key);
        InputBindings::Save();
        Finish();
        return true;
    }
    // B cancels just the wait for a key; in TakeButton it is a button like the others and can be
    // bound.
    if (Input::GetPadButtonDown(GamepadButton::B)) {
        CancelWait();
        return true;
    }
    return false;
}

bool ControlsRemapper::TakeButton() {
    if (Input::GetKeyDown(KeyCode::Escape)) {
        CancelWait();
        return true;
    }
    for (int b = 0; b < gamepadButtonCount; ++b) {
        const auto button = static_cast<GamepadButton>(b);
        if (!Input::GetPadButtonDown(button)) continue;
        InputBindings::BindButton(rows[static_cast<std::size_t>(waitRow)].action, button);
        InputBindings::Save();
        Finish();
        return true;
    }
    return false;
}

void ControlsRemapper::Update() {
    // A wait that ended on frame 120 keeps the navigator paused for that whole frame and releases
    // it on the first Update after it.
    if (unpauseAfter >= 0 && Time::frameCount > unpauseAfter) {
        unpauseAfter = -1;
        if (UiNavigator* nav = navigator.get()) nav->paused = false;
    }
    if (waitRow >= 0 && Time::frameCount > waitFrom) {
        // A finger elsewhere gives up the wait (a tap on another cell then starts its own).
        for (const Touch& t : Input::touches()) {
            if (t.phase == TouchPhase::Began) {
                CancelWait();
                break;
            }
        }
        // Checked again because the touch loop may have cancelled the wait, and TakeKey and
        // TakeButton index rows with waitRow, which would then be -1.
        if (waitRow >= 0) {
            if (waitPad) TakeButton();
            else TakeKey();
        }
    }
    ShowRows();
}

}  // namespace fc
