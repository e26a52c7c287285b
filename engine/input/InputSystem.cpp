/*
 * Turns the events that backends, scripts and replays push into one steady snapshot per frame.
 * Pushes only queue; BeginFrame clears last frame's edges, adds the steps of scripted drags,
 * applies the queue and then derives trigger buttons, touches and smoothed axes from the result.
 * Once a key, finger, pad button or the mouse has changed in a frame, its later events wait for
 * the next, so a quick press and release shows as both. Queue and snapshot are shared statics used
 * without locks, so pushes and BeginFrame must not overlap.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/InputState.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace fc {
namespace {

using EventKind = InputEvent::Kind;
using RawEvent = InputEvent;
// PushRecorded accepts ids from 0 up to Vertical, so Vertical must stay last.
enum class AxisId { Tilt, Horizontal, Vertical };

// One finger, real or played by the mouse. An ended contact stays listed until the next StartFrame
// so ReportTouches can show its last phase, but FindContact skips it.
struct Contact {
    int fingerId = 0;
    Vector2 position;
    Vector2 reportedPosition;  // what the previous frame showed
    bool began = false;
    bool ended = false;
    bool canceled = false;
    float sinceChange = 0.0f;
    int tapCount = 1;
};

struct Gesture {
    int fingerId = 0;
    Vector2 from;
    Vector2 to;
    float seconds = 0.0f;
    float elapsed = 0.0f;
    int stage = 0;  // 0 begin, 1 moving, 2 end
};

// Taps closer than this in time and space count up tapCount.
constexpr float multiTapSeconds = 0.5f;
constexpr float multiTapPixels = 40.0f;
constexpr float axisSensitivity = 3.0f;
constexpr float tiltRate = 4.0f;
constexpr int leftButton = 0;
constexpr int rightButton = 1;
// The mouse plays two touches: the left button is finger 0 and the right button finger 1.
constexpr int mouseFinger = 0;
constexpr int secondMouseFinger = 1;

struct Feed {
    std::vector<RawEvent> incoming;
    std::vector<RawEvent> carried;  // deferred: their channel already changed this frame
    std::vector<RawEvent> working;
    std::string textPool;
    std::vector<Contact> contacts;
    std::vector<Gesture> gestures;
    // Channels that already had their one transition this frame.
    std::array<bool, InputState::keyCount> keyClosed{};
    std::vector<int> fingersClosed;
    bool mouseClosed = false;
    std::array<bool, gamepadButtonCount> padClosed{};
    std::vector<int> padDevices;
    float clock = 0.0f;
    Vector2 lastTapPosition;
    // Far enough in the past that the first touch after a start or a Reset gets tapCount 1.
    float lastTapEnd = -1000.0f;
    int lastTapCount = 0;
    InputFrameTap* tap = nullptr;
    // While a replay feeds the frames, the live backends are not listened to.
    bool replaying = false;
};

Feed& TheFeed() {
    static Feed feed;
    return feed;
}

// Code 0 and Count are refused. ApplyKey indexes its arrays with the id unchecked, so every path
// that queues a key must pass this test.
bool ValidKey(KeyCode key) {
    const int k = static_cast<int>(key);
    return k > 0 && k < InputState::keyCount;
}

// Drops the event during a replay. PushRecorded appends to the queue directly instead, because it
// has to work while replaying.
void Push(const RawEvent& e) {
    if (!TheFeed().replaying) TheFeed().incoming.push_back(e);
}

Contact* FindContact(int fingerId) {
    for (Contact& c : TheFeed().contacts) {
        if (c.fingerId == fingerId && !c.ended) return &c;
    }
    return nullptr;
}

bool FingerClosed(int fingerId) {
    const auto& closed = TheFeed().fingersClosed;
    return std::find(closed.begin(), closed.end(), fingerId) != closed.end();
}

void BeginContact(int fingerId, Vector2 position) {
    Feed& f = TheFeed();
    Contact c;
    c.fingerId = fingerId;
    c.position = position;
    c.reportedPosition = position;
    c.began = true;
    const bool nearLastTap = Vector2::Distance(position, f.lastTapPosition) <= multiTapPixels;
    // After a tap that ended at clock 2.0, a touch at 2.3 and 10 pixels away gets the old count
    // plus 1; at 2.6, or 50 pixels away, it starts again at 1.
    c.tapCount = (f.clock - f.lastTapEnd <= multiTapSeconds && nearLastTap) ? f.lastTapCount + 1 : 1;
    f.contacts.push_back(c);
    // Closing the finger holds back its moves and its end until the next frame, so Began is
    // reported on its own.
    f.fingersClosed.push_back(fingerId);
}

void EndContact(Contact& c, Vector2 position, bool canceled) {
    Feed& f = TheFeed();
    c.position = position;
    c.ended = true;
    c.canceled = canceled;
    f.fingersClosed.push_back(c.fingerId);
    // A canceled touch leaves the tap history as it was, so it neither extends nor breaks a series
    // of taps.
    if (!canceled) {
        f.lastTapEnd = f.clock;
        f.lastTapPosition = position;
        f.lastTapCount = c.tapCount;
    }
}

// Every event belongs to one channel; a channel shows at most one transition a
// frame and keeps later events in order for the next frame.
bool ChannelClosed(const RawEvent& e) {
    const Feed& f = TheFeed();
    switch (e.kind) {
        case EventKind::MouseButton:
        // Motion shares the buttons' channel. Otherwise motion that follows a waiting release
        // would overtake it and drag the contact past the point where it was let go.
        case EventKind::MouseMotion: return f.mouseClosed;
        case EventKind::Key: return f.keyClosed[e.id];
        case EventKind::Touch: return FingerClosed(e.id);
        case EventKind::PadButton: return f.padClosed[static_cast<std::size_t>(e.id)];
        default: return false;
    }
}

void ApplyMouseMotion(InputState& s, Vector2 to) {
    const Vector2 delta = to - s.mousePosition;
    s.mousePosition = to;
    if (s.mouseHeld[leftButton]) {
        if (Contact* c = FindContact(mouseFinger)) c->position = to;
    }
    if (s.mouseHeld[rightButton]) {
        // Mirrored while the left finger is down too, so the two fingers pinch.
        if (Contact* c = FindContact(secondMouseFinger))
            c->position += s.mouseHeld[leftButton] ? -delta : delta;
    }
}

void ApplyMouseButton(InputState& s, const RawEvent& e) {
    // The event's own position is applied first, so a held finger reaches the release point before
    // it ends.
    ApplyMouseMotion(s, {e.x, e.y});
    if (e.id < 0 || e.id >= InputState::mouseButtonCount || s.mouseHeld[e.id] == e.down) return;
    s.mouseHeld[e.id] = e.down;
    (e.down ? s.mouseDown : s.mouseUp)[e.id] = true;
    TheFeed().mouseClosed = true;
    const int finger = e.id == leftButton ? mouseFinger : e.id == rightButton ? secondMouseFinger : -1;
    if (finger < 0) return;
    Contact* c = FindContact(finger);
    if (e.down && !c) BeginContact(finger, s.mousePosition);
    // Ends at the contact's own position, not the cursor's: finger 1 moves by mirrored deltas
    // while both buttons are down and can be far from the mouse.
    if (!e.down && c) EndContact(*c, c->position, false);
}

void AppendKeyText(InputState& s, KeyCode key) {
    if (key == KeyCode::Backspace) s.inputString += '\b';
    if (key == KeyCode::Return) s.inputString += '\n';
}

void ApplyKey(InputState& s, const RawEvent& e) {
    const auto key = static_cast<KeyCode>(e.id);
    if (e.down) {
        AppendKeyText(s, key);  // also for repeats while held
        // A repeat stops here, without a second keyDown and with the channel still open, so a
        // release in the same frame still applies.
        if (s.keyHeld[e.id]) return;
        s.keyHeld[e.id] = true;
        s.keyDown[e.id] = true;
    } else {
        if (!s.keyHeld[e.id]) return;
        s.keyHeld[e.id] = false;
        s.keyUp[e.id] = true;
    }
    TheFeed().keyClosed[e.id] = true;
}

void ApplyTouch(const RawEvent& e) {
    const Vector2 position{e.x, e.y};
    // A move from a finger without a contact starts one, so a missing Began still gives a complete
    // touch. An end from such a finger is ignored.
    Contact* c = FindContact(e.id);
    switch (e.phase) {
        case TouchPhase::Began:
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (c) c->position = position;
            else BeginContact(e.id, position);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (c) EndContact(*c, position, e.phase == TouchPhase::Canceled);
            break;
    }
}

void ApplyAxis(InputState& s, const RawEvent& e) {
    const float v = Mathf::Clamp(e.x, -1.0f, 1.0f);
    switch (static_cast<AxisId>(e.id)) {
        case AxisId::Tilt: s.pushedTilt = v; break;
        case AxisId::Horizontal: s.pushedHorizontal = v; break;
        case AxisId::Vertical: s.pushedVertical = v; break;
    }
}

// Trigger buttons hold past half way and let go below 0.4, so a trigger
// resting near the middle does not chatter.
constexpr float triggerPress = 0.5f;
constexpr float triggerRelease = 0.4f;

void SetPadButton(InputState& s, int button, bool down) {
    if (s.padHeld[button] == down) return;
    s.padHeld[button] = down;
    (down ? s.padDown : s.padUp)[button] = true;
    TheFeed().padClosed[static_cast<std::size_t>(button)] = true;
}

void ApplyPadAxis(InputState& s, const RawEvent& e) {
    const auto axis = static_cast<GamepadAxis>(e.id);
    const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    s.padAxis[e.id] = Mathf::Clamp(e.x, trigger ? 0.0f : -1.0f, 1.0f);
}

// After the frame's events: a trigger button follows its axis, one
// transition a frame like any button.
void UpdateTriggerButtons(InputState& s) {
    const struct {
        GamepadAxis axis;
        GamepadButton button;
    } pairs[2] = {{GamepadAxis::LeftTrigger, GamepadButton::LeftTrigger},
                  {GamepadAxis::RightTrigger, GamepadButton::RightTrigger}};
    for (const auto& p : pairs) {
        const int b = static_cast<int>(p.button);
        if (TheFeed().padClosed[static_cast<std::size_t>(b)]) continue;
        const float v = s.padAxis[static_cast<int>(p.axis)];
        // With the button up, 0.45 leaves it up and 0.5 presses it; from then on 0.45 keeps it
        // held and 0.39 lets go.
        if (!s.padHeld[b] && v >= triggerPress) SetPadButton(s, b, true);
        else if (s.padHeld[b] && v < triggerRelease) SetPadButton(s, b, false);
    }
}

// A controller that goes lets go of everything at once: nothing stays held
// or pushed with no device left to release it.
void ReleasePad(InputState& s) {
    for (int b = 0; b < gamepadButtonCount; ++b) {
        if (!s.padHeld[b]) continue;
        s.padHeld[b] = false;
        s.padUp[b] = true;
        // A press from this same frame is withdrawn, so the frame shows only the release.
        s.padDown[b] = false;
        TheFeed().padClosed[static_cast<std::size_t>(b)] = true;
    }
    s.padAxis.fill(0.0f);
}

void ApplyPadDevice(InputState& s, const RawEvent& e) {
    auto& devices = TheFeed().padDevices;
    const auto at = std::find(devices.begin(), devices.end(), e.id);
    if (e.down) {
        if (at == devices.end()) devices.push_back(e.id);
    } else if (at != devices.end()) {
        devices.erase(at);
        ReleasePad(s);
    }
    s.padsConnected = static_cast<int>(devices.size());
}

void Apply(InputState& s, const RawEvent& e) {
    switch (e.kind) {
        case EventKind::MouseButton: ApplyMouseButton(s, e); break;
        case EventKind::MouseMotion: ApplyMouseMotion(s, {e.x, e.y}); break;
        case EventKind::MouseWheel: s.mouseScroll += Vector2(e.x, e.y); break;
        case EventKind::Key: ApplyKey(s, e); break;
        case EventKind::Text: s.inputString.append(TheFeed().textPool, e.textBegin, e.textLength); break;
        case EventKind::Touch: ApplyTouch(e); break;
        case EventKind::Axis: ApplyAxis(s, e); break;
        case EventKind::PadButton: SetPadButton(s, e.id, e.down); break;
        case EventKind::PadAxis: ApplyPadAxis(s, e); break;
        case EventKind::PadDevice: ApplyPadDevice(s, e); break;
    }
}

// Queues one touch event per drag and frame. A drag of 0.1 s at 0.05 s a frame takes four frames:
// Began at the start point, Moved to the middle, Moved to the target, then Ended there. The first
// frame's time is not counted, and a drag of zero seconds still takes three frames. Stage 3 marks
// a finished drag for removal.
void AdvanceGestures(float deltaTime) {
    Feed& f = TheFeed();
    for (Gesture& g : f.gestures) {
        RawEvent e;
        e.kind = EventKind::Touch;
        e.id = g.fingerId;
        if (g.stage == 0) {
            e.phase = TouchPhase::Began;
            e.x = g.from.x;
            e.y = g.from.y;
            g.stage = 1;
        } else if (g.stage == 1) {
            g.elapsed += deltaTime;
            const float t = g.seconds > 0.0f ? Mathf::Clamp01(g.elapsed / g.seconds) : 1.0f;
            const Vector2 p = Vector2::LerpUnclamped(g.from, g.to, t);
            e.phase = TouchPhase::Moved;
            e.x = p.x;
            e.y = p.y;
            if (t >= 1.0f) g.stage = 2;
        } else {
            e.phase = TouchPhase::Ended;
            e.x = g.to.x;
            e.y = g.to.y;
            g.stage = 3;
        }
        f.incoming.push_back(e);
    }
    std::erase_if(f.gestures, [](const Gesture& g) { return g.stage == 3; });
}

// Clears only what lasts one frame: edges, text, scroll and closed channels. Held flags, axes,
// contacts still down and carried events go on.
void StartFrame(InputState& s) {
    Feed& f = TheFeed();
    std::erase_if(f.contacts, [](const Contact& c) { return c.ended; });
    for (Contact& c : f.contacts) c.began = false;
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    s.inputString.clear();
    s.mouseScroll = Vector2::zero;
    f.keyClosed.fill(false);
    s.padDown.fill(false);
    s.padUp.fill(false);
    f.padClosed.fill(false);
    f.fingersClosed.clear();
    f.mouseClosed = false;
}

void ProcessQueue(InputState& s, float deltaTime) {
    Feed& f = TheFeed();
    f.working.clear();
    // The tap gets only the new events. Carried ones were shown to it in the frame they arrived,
    // and showing them again would record them twice.
    if (f.tap) f.tap->OnInputFrame(deltaTime, f.incoming, f.textPool);
    // Carried events go first, so each channel keeps the order of its pushes and last frame's
    // waiting release comes before a new press.
    f.working.insert(f.working.end(), f.carried.begin(), f.carried.end());
    f.working.insert(f.working.end(), f.incoming.begin(), f.incoming.end());
    f.carried.clear();
    f.incoming.clear();
    for (const RawEvent& e : f.working) {
        // Press, release and press of one key, all queued at once, take three frames: each frame
        // applies one change, which closes the key and sends the rest back to carried.
        if (ChannelClosed(e)) f.carried.push_back(e);
        else Apply(s, e);
    }
    f.textPool.clear();  // text is never carried, so nothing points into it now
}

void ReportTouches(InputState& s, float deltaTime) {
    s.touches.clear();
    for (Contact& c : TheFeed().contacts) {
        Touch t;
        t.fingerId = c.fingerId;
        t.position = c.position;
        t.tapCount = c.tapCount;
        const bool moved = c.position.x != c.reportedPosition.x || c.position.y != c.reportedPosition.y;
        if (c.began) {
            t.phase = TouchPhase::Began;
            c.sinceChange = 0.0f;
        } else {
            c.sinceChange += deltaTime;
            t.deltaPosition = c.position - c.reportedPosition;
            if (c.ended) t.phase = c.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            else t.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        // Time since the last Began or Moved report: after two still frames of 0.02 s, a move in
        // the third reports 0.06 s.
        t.deltaTime = c.sinceChange;
        if (t.phase == TouchPhase::Moved) c.sinceChange = 0.0f;
        c.reportedPosition = c.position;
        s.touches.push_back(t);
    }
}

float KeyAxis(const InputState& s, KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) {
    auto held = [&s](KeyCode k) { return s.keyHeld[static_cast<int>(k)]; };
    return (held(posA) || held(posB) ? 1.0f : 0.0f) - (held(negA) || held(negB) ? 1.0f : 0.0f);
}

float SmoothAxis(float current, float raw, float deltaTime) {
    // A reversal restarts from 0: at 0.8 with raw -1 and a 0.1 s step, the axis goes straight to
    // -0.3 instead of 0.5.
    if (raw != 0.0f && current != 0.0f && Mathf::Sign(raw) != Mathf::Sign(current)) current = 0.0f;
    return Mathf::MoveTowards(current, raw, axisSensitivity * deltaTime);
}

void UpdateAxes(InputState& s, float deltaTime) {
    s.smoothHorizontal = SmoothAxis(
        s.smoothHorizontal, KeyAxis(s, KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow), deltaTime);
    s.smoothVertical = SmoothAxis(
        s.smoothVertical, KeyAxis(s, KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow), deltaTime);
    // KeyAxis takes two keys a side, so each arrow is passed twice; A and D do not tilt. There is
    // no restart from 0 here, so going from 1 to -1 takes half a second.
    const float tiltKeys = KeyAxis(s, KeyCode::LeftArrow, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::RightArrow);
    s.tiltX = Mathf::MoveTowards(s.tiltX, tiltKeys, tiltRate * deltaTime);
}

}  // namespace

InputState& CurrentInputState() {
    static InputState state;
    return state;
}

void InputSystem::PushMouseButton(int button, bool down, float x, float y) {
    if (button < 0 || button >= InputState::mouseButtonCount) return;  // extra buttons are not used
    RawEvent e;
    e.kind = EventKind::MouseButton;
    e.id = button;
    e.down = down;
    e.x = x;
    e.y = y;
    Push(e);
}

void InputSystem::PushMouseMotion(float x, float y) {
    RawEvent e;
    e.kind = EventKind::MouseMotion;
    e.x = x;
    e.y = y;
    Push(e);
}

void InputSystem::PushMouseWheel(float dx, float dy) {
    RawEvent e;
    e.kind = EventKind::MouseWheel;
    e.x = dx;
    e.y = dy;
    Push(e);
}

void InputSystem::PushKey(KeyCode key, bool down) {
    if (!ValidKey(key)) {
        Log::Warning("Input: ignoring an invalid key code");
        return;
    }
    RawEvent e;
    e.kind = EventKind::Key;
    e.id = static_cast<int>(key);
    e.down = down;
    Push(e);
}

void InputSystem::PushText(std::string_view utf8) {
    // During a replay Push would drop the event, so its text must not reach the pool either.
    if (utf8.empty() || TheFeed().replaying) return;
    Feed& f = TheFeed();
    RawEvent e;
    e.kind = EventKind::Text;
    e.textBegin = static_cast<std::uint32_t>(f.textPool.size());
    e.textLength = static_cast<std::uint32_t>(utf8.size());
    f.textPool.append(utf8);
    Push(e);
}

void InputSystem::PushTouch(int fingerId, TouchPhase phase, float x, float y) {
    RawEvent e;
    e.kind = EventKind::Touch;
    e.id = fingerId;
    e.phase = phase;
    e.x = x;
    e.y = y;
    Push(e);
}

void InputSystem::PushAxis(std::string_view name, float value) {
    RawEvent e;
    e.kind = EventKind::Axis;
    if (name == "tilt") e.id = static_cast<int>(AxisId::Tilt);
    else if (name == "Horizontal") e.id = static_cast<int>(AxisId::Horizontal);
    else if (name == "Vertical") e.id = static_cast<int>(AxisId::Vertical);
    else {
        Log::Warning("Input: unknown axis \"" + std::string(name) + "\" pushed; ignored");
        return;
    }
    e.x = std::isfinite(value) ? value : 0.0f;
    Push(e);
}

void InputSystem::PushPadButton(GamepadButton button, bool down) {
    const int b = static_cast<int>(button);
    if (b < 0 || b >= gamepadButtonCount) return;
    // The triggers' buttons follow their axes.
    if (button == GamepadButton::LeftTrigger || button == GamepadButton::RightTrigger) {
        // Goes through the axis because a bare button press would not last: with the axis still at
        // 0, UpdateTriggerButtons would release it in the next frame.
        PushPadAxis(button == GamepadButton::LeftTrigger ? GamepadAxis::LeftTrigger : GamepadAxis::RightTrigger,
                    down ? 1.0f : 0.0f);
        return;
    }
    RawEvent e;
    e.kind = EventKind::PadButton;
    e.id = b;
    e.down = down;
    Push(e);
}

void InputSystem::PushPadAxis(GamepadAxis axis, float value) {
    const int a = static_cast<int>(axis);
    if (a < 0 || a >= gamepadAxisCount) return;
    RawEvent e;
    e.kind = EventKind::PadAxis;
    e.id = a;
    e.x = std::isfinite(value) ? value : 0.0f;
    Push(e);
}

void InputSystem::PushPadDevice(int device, bool connected) {
    RawEvent e;
    e.kind = EventKind::PadDevice;
    e.id = device;
    e.down = connected;
    Push(e);
}

void InputSystem::InjectTouch(int fingerId, TouchPhase phase, float x, float y) { PushTouch(fingerId, phase, x, y); }

void InputSystem::InjectTouchDrag(float x1, float y1, float x2, float y2, float seconds, int fingerId) {
    Gesture g;
    g.fingerId = fingerId;
    g.from = {x1, y1};
    g.to = {x2, y2};
    g.seconds = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    if (TheFeed().replaying) return;
    TheFeed().gestures.push_back(g);
}

bool InputSystem::InjectKey(std::string_view name) {
    const auto key = ParseKeyCode(name);
    if (!key) {
        Log::Warning("Input: unknown key name \"" + std::string(name) + "\"");
        return false;
    }
    InjectKey(*key);
    return true;
}

// Both halves are queued together, yet readers see Down in one frame and Up in the next, as the
// press closes the key's channel.
void InputSystem::InjectKey(KeyCode key) {
    PushKey(key, true);
    PushKey(key, false);
}

void InputSystem::InjectText(std::string_view utf8) { PushText(utf8); }

void InputSystem::BeginFrame(float deltaTime) {
    // A bad step counts as no time, which keeps the clock from running backwards or turning NaN.
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    InputState& s = CurrentInputState();
    TheFeed().clock += deltaTime;
    // The order follows what each step reads: drags must be queued before the queue is processed,
    // trigger buttons need the final axis values, and touches and key axes need the events
    // applied.
    StartFrame(s);
    AdvanceGestures(deltaTime);
    ProcessQueue(s, deltaTime);
    UpdateTriggerButtons(s);
    ReportTouches(s, deltaTime);
    UpdateAxes(s, deltaTime);
}

// Also forgets the frame tap and the replay flag, so a recorder has to be set again afterwards.
void InputSystem::Reset() {
    Feed& f = TheFeed();
    f = Feed{};
    CurrentInputState() = InputState{};
}

// The tap is not owned: it must stay alive until it is replaced, cleared with nullptr or dropped
// by Reset.
void InputSystem::SetFrameTap(InputFrameTap* tap) { TheFeed().tap = tap; }

// Starting a replay throws away queued live events and unfinished drags. The text pool can go with
// them, as only events in incoming point into it.
void InputSystem::SetReplaying(bool replaying) {
    Feed& f = TheFeed();
    f.replaying = replaying;
    if (!replaying) return;
    f.incoming.clear();
    f.gestures.clear();
    f.textPool.clear();
}

void InputSystem::PushRecorded(const InputEvent& event, std::string_view text) {
    Feed& f = TheFeed();
    RawEvent e = event;
    if (e.kind == EventKind::Text) {
        if (text.empty()) return;
        // The old offset belongs to the pool of the recorded frame, so it is set anew: with 5
        // bytes already in the pool, a text of 3 gets begin 5 and length 3.
        e.textBegin = static_cast<std::uint32_t>(f.textPool.size());
        e.textLength = static_cast<std::uint32_t>(text.size());
        f.textPool.append(text);
    }
    // Appending directly skips the checks of the Push methods, so they are repeated here. Mouse
    // buttons are range checked in ApplyMouseButton.
    if (e.kind == EventKind::Key && !ValidKey(static_cast<KeyCode>(e.id))) return;
    // A damaged file's ids must not index past the pad's arrays.
    if (e.kind == EventKind::PadButton && (e.id < 0 || e.id >= gamepadButtonCount)) return;
    if (e.kind == EventKind::PadAxis && (e.id < 0 || e.id >= gamepadAxisCount)) return;
    if (e.kind == EventKind::Axis && (e.id < 0 || e.id > static_cast<int>(AxisId::Vertical))) return;
    f.incoming.push_back(e);
}

// Turns false in the same BeginFrame that queues the last drag's Ended event.
bool InputSystem::IsScriptedGestureActive() { return !TheFeed().gestures.empty(); }

}  // namespace fc
