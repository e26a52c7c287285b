#pragma once

#include "engine/input/Gamepad.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/TouchPhase.h"

#include <string_view>

namespace fc {

// The feed between a platform backend (the SDL window, a script driver, a test)
// and Input. Everything pushed is queued and becomes visible through Input at
// the next BeginFrame, which the engine calls at the start of each frame; so a
// frame sees one consistent snapshot whatever order the backend delivered in.
//
// Coordinates are window pixels with the origin at the BOTTOM-LEFT corner and y
// up (the same screen space as the render camera and the UI). A backend whose
// events are top-left based flips them: y = windowHeight - eventY.
//
// One frame shows at most one transition per finger, key or mouse: a press and
// a release that arrive in the same frame show as down in this frame and up in
// the next, so a quick tap or click is never lost. Main-thread only.
class InputSystem {
public:
    // Mouse buttons: 0 left, 1 right, 2 middle. The left button is touch 0; a
    // held right button is a second finger (touch 1), see Input.
    static void PushMouseButton(int button, bool down, float x, float y);
    static void PushMouseMotion(float x, float y);
    static void PushMouseWheel(float dx, float dy);
    // Repeated key-down events while held are fine: they repeat backspace and
    // enter in the typed text but do not re-trigger GetKeyDown.
    static void PushKey(KeyCode key, bool down);
    // Text typed (UTF-8), as delivered by the platform's text-input events.
    static void PushText(std::string_view utf8);
    // A real touch screen. Phases pushed are Began, Moved, Ended or Canceled;
    // Stationary is derived per frame. A Moved for an unknown finger begins it.
    static void PushTouch(int fingerId, TouchPhase phase, float x, float y);
    // Analog axes by name: "tilt" (-1..1, device tilt left/right), "Horizontal",
    // "Vertical". A value of 0 hands control back to the keyboard.
    static void PushAxis(std::string_view name, float value);

    // A game controller (the SDL window's, or ScriptedGamepad for tests and
    // scripts). A button shows one transition a frame like a key; an axis
    // value is clamped to its range (sticks -1..1 with y up, triggers 0..1);
    // a trigger past half way also holds its trigger button. `device` is the
    // backend's number for the controller; when one goes, every button is
    // released and every axis returns to rest.
    static void PushPadButton(GamepadButton button, bool down);
    static void PushPadAxis(GamepadAxis axis, float value);
    static void PushPadDevice(int device, bool connected);

    // Scripted input (tests, the script driver). Same queue as the feed above.
    static void InjectTouch(int fingerId, TouchPhase phase, float x, float y);
    // A drag from (x1,y1) to (x2,y2) over `seconds` of frame time: Began at the
    // start point in the next frame, then Moved along the line each frame until
    // the end point is reached, then Ended there one frame later.
    static void InjectTouchDrag(float x1, float y1, float x2, float y2, float seconds, int fingerId = 0);
    // Down in the next frame, up in the one after. False (and a log line) for
    // an unknown key name.
    static bool InjectKey(std::string_view name);
    static void InjectKey(KeyCode key);
    static void InjectText(std::string_view utf8);

    // Consumes the queue and advances touch phases by one frame. `deltaTime`
    // is unscaled: touches keep working while the game is paused.
    static void BeginFrame(float deltaTime);
    // Forgets all state and queued events (new engine, new test).
    static void Reset();
    // A recorder's tap sees each frame's new events; nullptr detaches it.
    static void SetFrameTap(InputFrameTap* tap);
    // While replaying, everything the backends, scripts and tests push is
    // dropped (queued events too); only PushRecorded feeds the frames.
    static void SetReplaying(bool replaying);
    // One recorded event for the next frame; a text event carries its text.
    static void PushRecorded(const InputEvent& event, std::string_view text = {});
    // True while a scripted drag is still running.
    static bool IsScriptedGestureActive();
};

}  // namespace fc
