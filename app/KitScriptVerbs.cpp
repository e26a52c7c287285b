/*
 * Runs script commands that span several frames, by way of simulated keys, touches and autopilots.
 * A handler checks its arguments, starts any action at once and returns a poll for the script
 * driver: no value means still busy, an empty string means done, and other text is the failure to
 * report. Set-up errors travel the same way, as a poll that fails when first called. The polls
 * keep their timers in shared state and add the length of the last frame on each call, so they
 * count on being called once per frame. An autopilot is added to the controlled object when it has
 * none, and watched through a reference that may turn null.
 */
#include "app/KitScriptVerbs.h"

#include "app/ScriptDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiQuery.h"
#include "kits/character/StarterController.h"
#include "kits/character/ThirdPersonCamera.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/character/WalkAutopilot.h"
#include "kits/minimap/MiniMapRoads.h"
#include "kits/vehicle/VehicleAutopilot.h"
#include "kits/vehicle/VehicleController.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string>

namespace fc {
namespace {

// The finger a held HUD button is pressed with: clear of the mouse's 0 and 1.
constexpr int holdFinger = 9;
// Must differ from holdFinger: with one shared id, a look drag and a held button would be the same
// touch.
constexpr int aimFinger = 5;  // the look drag of aim-at, beside a held fire button
constexpr float defaultTimeout = 120.0f;

// Reads a leading number and ignores what follows it, so "5s" gives 5. Text without a number
// leaves `v` at the fallback, and "inf" or "nan" is replaced by it. Callers choose a fallback that
// is a sensible default or one that their own range check rejects.
float Number(const std::string& text, float fallback) {
    float v = fallback;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return std::isfinite(v) ? v : fallback;
}

// Game seconds of the frame that has just passed (real ones while paused, so a paused game cannot hang a script).
float FrameSeconds() { return Time::timeScale > 0.0f ? Time::deltaTime : Time::unscaledDeltaTime; }

// Lets a handler report a set-up error where it must return a poll. The message is copied into the
// closure, since the handler's strings are gone by the time it is called.
ScriptTaskPoll Failed(const std::string& message) {
    return [message]() -> std::optional<std::string> { return message; };
}

// Rounds to the nearest whole metre: 12.6 gives "13 m", and 0.4 gives "0 m".
std::string Metres(float m) { return std::to_string(static_cast<int>(std::lround(m))) + " m"; }

// ---- hold KEY|BUTTON SECONDS ----

ScriptTaskPoll HoldKey(KeyCode key, float seconds) {
    // Pressed here, before the first poll, so the countdown below covers frames that had the key
    // down. The two shared values let a closure with no mutable members change its state, and a
    // copy of the closure would go on with the same timer.
    InputSystem::PushKey(key, true);
    auto left = std::make_shared<float>(seconds);
    auto released = std::make_shared<bool>(false);
    return [key, left, released]() -> std::optional<std::string> {
        if (*released) return std::string();  // the release has been seen by a frame
        *left -= FrameSeconds();
        // The small margin stops float rounding from adding a frame to the hold. Holding 0.05 s
        // with 0.02 s frames leaves 0.03, 0.01, then -0.01: the third poll releases the key and
        // the fourth ends the verb.
        if (*left > 1e-6f) return std::nullopt;
        InputSystem::PushKey(key, false);
        *released = true;
        return std::nullopt;
    };
}

// Presses the centre of a HUD object with a simulated finger and lifts it after `seconds`. The
// checks come before the touch, so a refused press leaves no finger down.
ScriptTaskPoll HoldButton(const std::string& name, float seconds) {
    GameObject* go = ScriptDriver::Resolve(name);
    if (go == nullptr) return Failed("no object named '" + name + "' (and no key of that name)");
    if (!go->activeInHierarchy()) return Failed("'" + name + "' is inactive");
    const std::optional<Vector2> centre = UiQuery::ScreenCenter(go);
    if (!centre) return Failed("'" + name + "' has no screen rect");
    if (EventSystem* events = EventSystem::current()) {
        GameObject* top = events->RaycastTopmost(*centre);
        // A hit on a child, such as a label inside the button, still counts as the button. A null
        // `top` means the ray met no object at all, which is refused as "nothing". Without a
        // current event system this test is skipped.
        if (top != go && !(top && top->transform()->IsChildOf(go->transform()))) {
            return Failed("the press would land on '" + (top ? top->name() : std::string("nothing")) + "', which covers '" +
                          name + "'");
        }
    }
    // Kept by value so the finger lifts where it went down, even if the button has moved or been
    // destroyed in the meantime.
    const Vector2 at = *centre;
    InputSystem::InjectTouch(holdFinger, TouchPhase::Began, at.x, at.y);
    auto left = std::make_shared<float>(seconds);
    auto released = std::make_shared<bool>(false);
    return [at, left, released]() -> std::optional<std::string> {
        if (*released) return std::string();
        *left -= FrameSeconds();
        if (*left > 1e-6f) return std::nullopt;
        InputSystem::InjectTouch(holdFinger, TouchPhase::Ended, at.x, at.y);
        *released = true;
        return std::nullopt;
    };
}

ScriptTaskPoll Hold(const ScriptCommand& cmd) {
    const float seconds = Number(cmd.args[1].text, 0.0f);
    // Number falls back to 0 here, so unreadable text fails this test as well.
    if (!(seconds > 0)) return Failed("the time to hold must be above 0 seconds");
    // A key name wins; anything else is a HUD button.
    if (std::optional<KeyCode> key = ParseKeyCode(cmd.args[0].text); key && !ScriptDriver::Resolve(cmd.args[0].text)) {
        return HoldKey(*key, seconds);
    }
    // Also reached when the text is a valid key name but an object of that name exists: the object
    // is then pressed, not the key.
    return HoldButton(cmd.args[0].text, seconds);
}

// ---- drive-to NAME [TIMEOUT] ----

VehicleController* PlayerVehicle() {
    // Takes the first enabled vehicle that accepts control; parked ones, with `canControl` off,
    // are passed over.
    for (VehicleController* v : GameObject::FindObjectsOfType<VehicleController>()) {
        if (v->isActiveAndEnabled() && v->canControl) return v;
    }
    return nullptr;
}

// Hands the player's vehicle to an autopilot and watches its state until it arrives, is stopped or
// runs out of time. The target is resolved once, at the start.
ScriptTaskPoll DriveTo(const ScriptCommand& cmd) {
    const std::string name = cmd.args[0].text;
    const float timeout = cmd.args.size() > 1 ? Number(cmd.args[1].text, defaultTimeout) : defaultTimeout;
    GameObject* target = ScriptDriver::Resolve(name);
    if (target == nullptr) return Failed("no object named '" + name + "'");
    VehicleController* vehicle = PlayerVehicle();
    if (vehicle == nullptr) return Failed("no vehicle is being driven");
    VehicleAutopilot* pilot = vehicle->GetComponent<VehicleAutopilot>();
    // An autopilot left by an earlier drive is used again, so repeated commands do not pile up
    // components.
    if (pilot == nullptr) pilot = vehicle->gameObject()->AddComponent<VehicleAutopilot>();
    // Along the level's roads when it has them, as a player would drive.
    const MiniMapRoads* roads = GameObject::FindObjectOfType<MiniMapRoads>();
    pilot->DriveTo(target->transform(), roads ? &roads->network() : nullptr);
    // The vehicle can be destroyed during the drive, for instance by a scene load, so the poll
    // looks the pilot up through this reference and not a raw pointer.
    Ref<VehicleAutopilot> watched = pilot;
    auto elapsed = std::make_shared<float>(0.0f);
    return [watched, elapsed, timeout, name]() -> std::optional<std::string> {
        VehicleAutopilot* p = watched.get();
        if (p == nullptr) return "the vehicle went away before reaching '" + name + "'";
        // Tested before the clock, so arriving in the very frame the time runs out still counts as
        // success. Stop ends the autopilot's drive on success and on timeout alike.
        if (p->state() == AutopilotState::Arrived) {
            p->Stop();
            return std::string();
        }
        if (p->state() != AutopilotState::Driving) return "the drive to '" + name + "' was stopped";
        *elapsed += FrameSeconds();
        if (*elapsed < timeout) return std::nullopt;
        // Read before Stop, while the drive it measures is still under way.
        const float left = p->remainingDistance();
        p->Stop();
        return "did not reach '" + name + "' within " + std::to_string(static_cast<int>(timeout)) + " s (" +
               Metres(left) + " to go)";
    };
}

// ---- walk-to NAME [TIMEOUT] ----

Behaviour* Walker(Transform*& camera) {
    // A third-person controller that may move is preferred. `camera` is written only when a walker
    // is found, and can still be null if that controller has no camera set.
    for (ThirdPersonController* c : GameObject::FindObjectsOfType<ThirdPersonController>()) {
        if (c->isActiveAndEnabled() && c->canMove) {
            camera = c->cameraTransform.get();
            return c;
        }
    }
    for (StarterController* c : GameObject::FindObjectsOfType<StarterController>()) {
        if (c->isActiveAndEnabled()) {
            camera = c->cameraTransform.get();
            return c;
        }
    }
    return nullptr;
}

// The on-foot counterpart of DriveTo, with the same order of checks: walker gone, arrived,
// stopped, then timeout. With a timeout of 2 s and 0.5 s frames, the fourth poll fails unless the
// walker has arrived.
ScriptTaskPoll WalkTo(const ScriptCommand& cmd) {
    const std::string name = cmd.args[0].text;
    const float timeout = cmd.args.size() > 1 ? Number(cmd.args[1].text, defaultTimeout) : defaultTimeout;
    GameObject* target = ScriptDriver::Resolve(name);
    if (target == nullptr) return Failed("no object named '" + name + "'");
    Transform* camera = nullptr;
    Behaviour* walker = Walker(camera);
    if (walker == nullptr) return Failed("nobody is on foot");
    WalkAutopilot* pilot = walker->GetComponent<WalkAutopilot>();
    if (pilot == nullptr) pilot = walker->gameObject()->AddComponent<WalkAutopilot>();
    // Set on each command, because a pilot kept from an earlier walk may hold another camera.
    pilot->cameraTransform = camera;
    pilot->WalkTo(target->transform());
    Ref<WalkAutopilot> watched = pilot;
    auto elapsed = std::make_shared<float>(0.0f);
    return [watched, elapsed, timeout, name]() -> std::optional<std::string> {
        WalkAutopilot* p = watched.get();
        if (p == nullptr) return "the walker went away before reaching '" + name + "'";
        if (p->state() == WalkState::Arrived) {
            p->Stop();
            return std::string();
        }
        if (p->state() != WalkState::Walking) return "the walk to '" + name + "' was stopped";
        *elapsed += FrameSeconds();
        if (*elapsed < timeout) return std::nullopt;
        const float left = p->remainingDistance();
        p->Stop();
        return "did not reach '" + name + "' within " + std::to_string(static_cast<int>(timeout)) + " s (" +
               Metres(left) + " to go)";
    };
}

// ---- aim-at NAME [SECONDS] ----

// Where a shot at `go` should land: the middle of its collider, else a chest's height above it.
Vector3 AimPoint(const GameObject& go) {
    // Only the first collider found is considered; if it is disabled, the fixed height is used
    // even when another child has an enabled one.
    if (const Collider* c = go.GetComponentInChildren<Collider>(); c && c->enabled()) return c->bounds().center;
    return go.transform()->position() + Vector3(0, 1.1f, 0);
}

// Turns the view with one simulated look drag. The aim point is taken once, so a target that moves
// during the drag is not followed, and the poll only waits out the time without checking where the
// view ended.
ScriptTaskPoll AimAt(const ScriptCommand& cmd) {
    const std::string name = cmd.args[0].text;
    const float seconds = cmd.args.size() > 1 ? Number(cmd.args[1].text, 0.25f) : 0.25f;
    GameObject* target = ScriptDriver::Resolve(name);
    if (target == nullptr || !target->activeInHierarchy()) return Failed("no active object named '" + name + "'");
    Transform* camera = nullptr;
    Behaviour* walker = Walker(camera);
    ThirdPersonCamera* view = camera ? camera->gameObject()->GetComponentInParent<ThirdPersonCamera>() : nullptr;
    if (walker == nullptr || view == nullptr || !view->isActiveAndEnabled()) return Failed("nobody is on foot with a view to aim");
    const Vector2 move = view->DragTowards(AimPoint(*target));
    // Over the middle of the screen, above the HUD's sticks and buttons.
    const float x = static_cast<float>(Screen::width()) * 0.5f - move.x * 0.5f;
    // Half the move is taken off the start so the drag is centred on its anchor. On a 1000 by 500
    // screen a move of (200, -40) runs from (400, 370) to (600, 330), around (500, 350).
    const float y = static_cast<float>(Screen::height()) * 0.7f - move.y * 0.5f;
    if (EventSystem* events = EventSystem::current()) {
        // A drag that begins on a UI object could go to that object instead of the view, so it is
        // refused before any touch is sent.
        if (GameObject* top = events->RaycastTopmost({x, y})) return Failed("the drag would start on '" + top->name() + "'");
    }
    InputSystem::InjectTouchDrag(x, y, x + move.x, y + move.y, seconds, aimFinger);
    // The extra 0.05 s gives the drag time to finish before the verb reports done.
    auto left = std::make_shared<float>(seconds + 0.05f);
    return [left]() -> std::optional<std::string> {
        *left -= FrameSeconds();
        if (*left > 0.0f) return std::nullopt;
        return std::string();
    };
}

// ---- walk-until NAME WHEN TIMEOUT ----
// For walks that end in something other than arriving: a volume that takes
// the soldier away into a cutscene. "!WHEN": until it is inactive (or gone).

bool Seen(const std::string& when) {
    const bool negate = !when.empty() && when.front() == '!';
    GameObject* go = ScriptDriver::Resolve(negate ? when.substr(1) : when);
    // A missing object counts as inactive, not as an error, so a script can wait for one that is
    // created later.
    const bool active = go != nullptr && go->activeInHierarchy();
    return negate ? !active : active;
}

ScriptTaskPoll WalkUntil(const ScriptCommand& cmd) {
    const std::string name = cmd.args[0].text;
    const std::string when = cmd.args[1].text;
    const float timeout = Number(cmd.args[2].text, defaultTimeout);
    GameObject* target = ScriptDriver::Resolve(name);
    if (target == nullptr) return Failed("no object named '" + name + "'");
    Transform* camera = nullptr;
    Behaviour* walker = Walker(camera);
    if (walker == nullptr) return Failed("nobody is on foot");
    WalkAutopilot* pilot = walker->GetComponent<WalkAutopilot>();
    if (pilot == nullptr) pilot = walker->gameObject()->AddComponent<WalkAutopilot>();
    pilot->cameraTransform = camera;
    pilot->WalkTo(target->transform());
    Ref<WalkAutopilot> watched = pilot;
    auto elapsed = std::make_shared<float>(0.0f);
    return [watched, elapsed, timeout, name, when]() -> std::optional<std::string> {
        // Tested ahead of everything else, and without needing the pilot: the event waited for may
        // itself remove the walker. If it already holds at the first poll, the walk is stopped at
        // once.
        if (Seen(when)) {
            if (WalkAutopilot* p = watched.get()) p->Stop();
            return std::string();
        }
        // Arrived, stopped or the walker gone: WHEN may still come; the timeout decides.
        *elapsed += FrameSeconds();
        if (*elapsed < timeout) return std::nullopt;
        if (WalkAutopilot* p = watched.get()) p->Stop();
        const bool negate = !when.empty() && when.front() == '!';
        // Names the state that did not change: waiting on "!Gate" for 30 s reports that 'Gate' was
        // still active.
        return "'" + (negate ? when.substr(1) : when) + "' was still " + (negate ? "active" : "inactive") + " after " +
               std::to_string(static_cast<int>(timeout)) + " s of walking towards '" + name + "'";
    };
}

// ---- wait-active NAME TIMEOUT ----

ScriptTaskPoll WaitActive(const ScriptCommand& cmd) {
    const std::string name = cmd.args[0].text;
    // The fallback of -1 makes unreadable text fail the next test, while a real 0 is accepted.
    const float timeout = Number(cmd.args[1].text, -1.0f);
    if (!(timeout >= 0)) return Failed("the timeout must be 0 seconds or more");
    auto elapsed = std::make_shared<float>(0.0f);
    // Resolves the name afresh on each call, so an object that is spawned or replaced during the
    // wait is found.
    auto check = [name]() {
        GameObject* go = ScriptDriver::Resolve(name);
        return go != nullptr && go->activeInHierarchy();
    };
    return [check, elapsed, timeout, name]() -> std::optional<std::string> {
        if (check()) return std::string();
        *elapsed += FrameSeconds();
        // Equality still waits, unlike the walking and driving timeouts: with 1 s and 0.25 s
        // frames the fourth poll goes on and the fifth fails. A timeout of 0 gives one check, then
        // fails once a frame of any length has been added.
        if (*elapsed <= timeout) return std::nullopt;
        const bool exists = ScriptDriver::Resolve(name) != nullptr;
        return "'" + name + "' " + (exists ? "still inactive" : "does not exist") + " after " +
               std::to_string(static_cast<int>(std::lround(timeout))) + " s";
    };
}

// Parse-time checks: the number at `index` (when given) is a time in seconds.
ScriptVerbCheck Seconds(std::size_t index, bool above0) {
    return [index, above0](const ScriptCommand& cmd) -> std::string {
        // An optional time that was left out passes; the handler then uses its default.
        if (cmd.args.size() <= index) return {};
        const std::string& text = cmd.args[index].text;
        double v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be a number, so "5s" is refused here although Number would read it
        // as 5.
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0 || (above0 && v == 0)) {
            return "'" + text + "' is not a time in seconds" + std::string(above0 ? " above 0" : "");
        }
        return {};
    };
}

}  // namespace

// The two figures after each name are the least and most arguments. Handlers index their required
// arguments without a check, so lowering a minimum would read past the end. The index given to
// Seconds must be the position of the time argument: 2 for walk-until, 1 for the others.
void RegisterKitScriptVerbs() {
    ScriptDriver::AddTimedVerb("hold", 2, 2, Hold, ScriptVerbKind::Action, Seconds(1, true));
    ScriptDriver::AddTimedVerb("drive-to", 1, 2, DriveTo, ScriptVerbKind::Action, Seconds(1, true));
    ScriptDriver::AddTimedVerb("walk-to", 1, 2, WalkTo, ScriptVerbKind::Action, Seconds(1, true));
    ScriptDriver::AddTimedVerb("aim-at", 1, 2, AimAt, ScriptVerbKind::Action, Seconds(1, true));
    ScriptDriver::AddTimedVerb("walk-until", 3, 3, WalkUntil, ScriptVerbKind::Expect, Seconds(2, true));
    ScriptDriver::AddTimedVerb("wait-active", 2, 2, WaitActive, ScriptVerbKind::Expect, Seconds(1, false));
}

}  // namespace fc
