#include "app/StickScriptVerbs.h"

#include "app/ScriptDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuery.h"
#include "kits/character/StarterController.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/joystick/Joystick.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace fc {
namespace {

// The finger on the move joystick: clear of the mouse's 0 and 1, `press`'s 6..8 and `hold`'s 9.
constexpr int stickFinger = 5;
constexpr float defaultTimeout = 120.0f;
constexpr float arriveDistance = 1.0f;
// A hurdle this far ahead (the walker's middle to its bar) is jumped: a jump
// at 7 m/s clears it from 1.1 to 3.8 m out.
constexpr float jumpAhead = 2.2f;
constexpr float laneHalfWidth = 2.5f;

float Number(const std::string& text, float fallback) {
    float v = fallback;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return std::isfinite(v) ? v : fallback;
}

float FrameSeconds() { return Time::timeScale > 0.0f ? Time::deltaTime : Time::unscaledDeltaTime; }

ScriptTaskPoll Failed(const std::string& message) {
    return [message]() -> std::optional<std::string> { return message; };
}

// Who walks on the move joystick now: the starter controller of a drill, else the on-foot kit's soldier.
struct Walker {
    Ref<Behaviour> controller;
    Ref<Joystick> stick;
    Ref<Transform> camera;
};

std::optional<Walker> FindWalker() {
    for (StarterController* c : GameObject::FindObjectsOfType<StarterController>()) {
        if (c->isActiveAndEnabled() && c->moveJoystick) return Walker{c, c->moveJoystick, c->cameraTransform};
    }
    for (ThirdPersonController* c : GameObject::FindObjectsOfType<ThirdPersonController>()) {
        if (c->isActiveAndEnabled() && c->canMove && c->moveJoystick) return Walker{c, c->moveJoystick, c->cameraTransform};
    }
    return std::nullopt;
}

// The joystick takes fingers only while its canvas is up.
bool StickLive(const Joystick& stick) {
    if (!stick.isActiveAndEnabled()) return false;
    const Canvas* canvas = stick.GetComponentInParent<Canvas>();
    return canvas == nullptr || canvas->enabled();
}

// The screen point that holds the knob at `direction` (-1..1 each way).
Vector2 KnobPoint(const Joystick& stick, Vector2 direction) {
    const auto* base = static_cast<const RectTransform*>(stick.transform());
    const Rect rect = base->screenRect();
    const float radius = std::min(rect.width, rect.height) * 0.5f * 0.95f;
    if (direction.magnitude() > 1.0f) direction = direction.normalized();
    return base->screenCenter() + direction * radius;
}

// A finger on the joystick, moved to where the knob should be each frame;
// pressed again whenever the joystick lost it (its HUD went and came back).
class StickFinger {
public:
    explicit StickFinger(Ref<Joystick> stick) : stick(std::move(stick)) {}

    // False when the joystick is gone.
    bool Hold(Vector2 direction) {
        const Joystick* s = stick.get();
        if (s == nullptr) return false;
        const Vector2 at = KnobPoint(*s, direction);
        if (down && !s->held()) {
            Lift();  // lost while its HUD was away: lift, press again next frame
        } else if (!down && StickLive(*s)) {
            InputSystem::InjectTouch(stickFinger, TouchPhase::Began, at.x, at.y);
            down = true;
        } else if (down) {
            InputSystem::InjectTouch(stickFinger, TouchPhase::Moved, at.x, at.y);
        }
        last = at;
        return true;
    }
    void Lift() {
        if (down) InputSystem::InjectTouch(stickFinger, TouchPhase::Ended, last.x, last.y);
        down = false;
    }

private:
    Ref<Joystick> stick;
    Vector2 last;
    bool down = false;
};

// Direction on the stick that walks from `from` towards `to` as seen from `camera`.
Vector2 StickDirection(const Transform* camera, const Vector3& from, const Vector3& to) {
    Vector3 forward = Vector3::forward;
    if (camera) {
        forward = camera->forward();
        forward.y = 0.0f;
        forward = forward.sqrMagnitude() > 1e-6f ? forward.normalized() : Vector3::forward;
    }
    const Vector3 right(forward.z, 0.0f, -forward.x);
    Vector3 d = to - from;
    d.y = 0.0f;
    d = d.normalized();
    return {Vector3::Dot(d, right), Vector3::Dot(d, forward)};
}

float GroundDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A walk to a trigger volume (a drill's "Finish") ends when the walker touches
// it, since it may take his controls then; a walk to anything else within 1 m.
bool Reached(const Behaviour& walker, const Transform& goal, float left) {
    const Collider* zone = nullptr;
    for (const Collider* c : goal.gameObject()->GetComponents<Collider>()) {
        if (c->isTrigger() && c->enabled()) zone = c;
    }
    if (zone == nullptr) return left <= arriveDistance;
    for (const Collider* c : walker.gameObject()->GetComponents<Collider>()) {
        if (c->enabled() && zone->bounds().Intersects(c->bounds())) return true;
    }
    return false;
}

// The obstacle in the walker's way within `jumpAhead`, not jumped yet.
GameObject* HurdleAhead(const Vector3& at, const Vector3& heading, const std::set<int>& jumped) {
    for (GameObject* o : GameObject::FindGameObjectsWithTag("Obstacle")) {
        Vector3 rel = o->transform()->position() - at;
        rel.y = 0.0f;
        const float along = Vector3::Dot(rel, heading);
        const float across = (rel - heading * along).magnitude();
        if (along > 0.0f && along < jumpAhead && across < laneHalfWidth && !jumped.contains(o->GetInstanceID())) return o;
    }
    return nullptr;
}

// Taps the jump button through the same hit-testing as a finger; an error when it cannot.
std::string TapJump() {
    GameObject* button = ScriptDriver::Resolve("JumpButton");
    if (button == nullptr || !button->activeInHierarchy()) return "there is no JumpButton to jump with";
    const std::optional<Vector2> centre = UiQuery::ScreenCenter(button);
    EventSystem* events = EventSystem::current();
    if (!centre || events == nullptr) return "the JumpButton cannot be pressed";
    GameObject* hit = events->SimulateClick(*centre);
    if (hit != button && !(hit && hit->transform()->IsChildOf(button->transform()))) {
        return "the jump landed on '" + (hit ? hit->name() : std::string("nothing")) + "', not the JumpButton";
    }
    return {};
}

// ---- stick-walk NAME [TIMEOUT] [jump] ----

ScriptTaskPoll StickWalk(const ScriptCommand& cmd) {
    const std::string name = cmd.args[0].text;
    float timeout = defaultTimeout;
    bool jump = false;
    for (std::size_t i = 1; i < cmd.args.size(); ++i) {
        if (cmd.args[i].text == "jump") {
            jump = true;
        } else {
            timeout = Number(cmd.args[i].text, defaultTimeout);
        }
    }
    GameObject* targetObject = ScriptDriver::Resolve(name);
    if (targetObject == nullptr) return Failed("no object named '" + name + "'");
    std::optional<Walker> walker = FindWalker();
    if (!walker) return Failed("nobody walks on a move joystick");
    Ref<Transform> target = targetObject->transform();
    auto finger = std::make_shared<StickFinger>(walker->stick);
    auto elapsed = std::make_shared<float>(0.0f);
    auto jumped = std::make_shared<std::set<int>>();
    auto arrived = std::make_shared<bool>(false);
    const Walker w = *walker;
    return [=]() -> std::optional<std::string> {
        if (*arrived) return std::string();  // the lift has been seen by a frame
        Behaviour* body = w.controller.get();
        const Transform* goal = target.get();
        if (body == nullptr || goal == nullptr) {
            finger->Lift();
            return "the walk to '" + name + "' lost its " + (body ? "target" : "walker");
        }
        const Vector3 at = body->transform()->position();
        const float left = GroundDistance(at, goal->position());
        if (Reached(*body, *goal, left)) {
            finger->Lift();
            *arrived = true;
            return std::nullopt;
        }
        *elapsed += FrameSeconds();
        if (*elapsed >= timeout) {
            finger->Lift();
            return "did not reach '" + name + "' within " + std::to_string(static_cast<int>(timeout)) + " s (" +
                   std::to_string(static_cast<int>(std::lround(left))) + " m to go)";
        }
        if (!finger->Hold(StickDirection(w.camera.get(), at, goal->position()))) return "the move joystick went away";
        if (jump) {
            Vector3 heading = goal->position() - at;
            heading.y = 0.0f;
            heading = heading.normalized();
            if (GameObject* hurdle = HurdleAhead(at, heading, *jumped)) {
                jumped->insert(hurdle->GetInstanceID());
                if (std::string error = TapJump(); !error.empty()) {
                    finger->Lift();
                    return error;
                }
            }
        }
        return std::nullopt;
    };
}

// ---- stick X Y SECONDS ----

ScriptTaskPoll Stick(const ScriptCommand& cmd) {
    const Vector2 direction(Number(cmd.args[0].text, 0.0f), Number(cmd.args[1].text, 0.0f));
    const float seconds = Number(cmd.args[2].text, 0.0f);
    std::optional<Walker> walker = FindWalker();
    if (!walker) return Failed("nobody walks on a move joystick");
    auto finger = std::make_shared<StickFinger>(walker->stick);
    auto left = std::make_shared<float>(seconds);
    auto lifted = std::make_shared<bool>(false);
    return [=]() -> std::optional<std::string> {
        if (*lifted) return std::string();
        *left -= FrameSeconds();
        if (*left <= 1e-6f) {
            finger->Lift();
            *lifted = true;
            return std::nullopt;
        }
        if (!finger->Hold(direction)) return "the move joystick went away";
        return std::nullopt;
    };
}

// Parse-time checks.
std::string CheckStickWalk(const ScriptCommand& cmd) {
    for (std::size_t i = 1; i < cmd.args.size(); ++i) {
        const std::string& text = cmd.args[i].text;
        if (text == "jump") continue;
        double v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v <= 0) {
            return "'" + text + "' is neither a time in seconds above 0 nor 'jump'";
        }
    }
    return {};
}

std::string CheckStick(const ScriptCommand& cmd) {
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& text = cmd.args[i].text;
        double v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        const bool number = ec == std::errc() && end == text.data() + text.size() && std::isfinite(v);
        if (i < 2 && !(number && v >= -1 && v <= 1)) return "'" + text + "' is not a stick position from -1 to 1";
        if (i == 2 && !(number && v > 0 && v <= 600)) return "'" + text + "' is not a time in seconds above 0 (up to 600)";
    }
    return {};
}

}  // namespace

void RegisterStickScriptVerbs() {
    ScriptDriver::AddTimedVerb("stick-walk", 1, 3, StickWalk, ScriptVerbKind::Action, CheckStickWalk);
    ScriptDriver::AddTimedVerb("stick", 3, 3, Stick, ScriptVerbKind::Action, CheckStick);
}

}  // namespace fc
