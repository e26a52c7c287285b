/*
 * Forwards scripted controller actions to InputSystem's queue and keeps no state of its own.
 */
#include "engine/input/ScriptedGamepad.h"

#include "engine/input/InputSystem.h"

namespace fc {

void ScriptedGamepad::Connect() { InputSystem::PushPadDevice(device, true); }

void ScriptedGamepad::Disconnect() { InputSystem::PushPadDevice(device, false); }

void ScriptedGamepad::Press(GamepadButton button) { InputSystem::PushPadButton(button, true); }

void ScriptedGamepad::Release(GamepadButton button) { InputSystem::PushPadButton(button, false); }

// Both events are queued together; the feed's limit of one transition a frame spreads them over
// two.
void ScriptedGamepad::Tap(GamepadButton button) {
    Press(button);
    Release(button);
}

void ScriptedGamepad::SetAxis(GamepadAxis axis, float value) { InputSystem::PushPadAxis(axis, value); }

}  // namespace fc
