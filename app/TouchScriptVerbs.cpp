/*
 * Adds two script verbs that put a synthetic finger on an on-screen control and later lift it.
 * Press checks that the control can be reached at its screen centre, takes a free slot in held and
 * injects a Began touch; Release finds the slot by name and injects the matching Ended. The held
 * table links the two and outlives a single command, and registering the verbs empties it.
 */
#include "app/TouchScriptVerbs.h"

#include "app/ScriptDriver.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiQuery.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace fc {
namespace {

// Fingers of held controls: clear of the mouse's 0 and 1 and of `hold`'s 9.
constexpr std::array<int, 3> fingers = {6, 7, 8};

// One slot per finger: slot i belongs to fingers[i], and name and at count only while down is
// true.
struct Held {
    std::string name;
    Vector2 at;
    bool down = false;
};
std::array<Held, fingers.size()> held;

std::string Press(const ScriptCommand& command) {
    const std::string& name = command.args[0].text;
    GameObject* go = ScriptDriver::Resolve(name);
    if (go == nullptr) return "no object named '" + name + "'";
    if (!go->activeInHierarchy()) return "'" + name + "' is inactive";
    const std::optional<Vector2> centre = UiQuery::ScreenCenter(go);
    if (!centre) return "'" + name + "' has no screen rect";
    // Without an event system this check is skipped. A hit on a child of the control, such as its
    // label, counts as a hit on the control.
    if (EventSystem* events = EventSystem::current()) {
        GameObject* top = events->RaycastTopmost(*centre);
        if (top != go && !(top && top->transform()->IsChildOf(go->transform()))) {
            return "the press would land on '" + (top ? top->name() : std::string("nothing")) + "', which covers '" +
                   name + "'";
        }
    }
    for (const Held& h : held) {
        if (h.down && h.name == name) return "'" + name + "' is pressed already";
    }
    const auto free = std::find_if(held.begin(), held.end(), [](const Held& h) { return !h.down; });
    if (free == held.end()) return "three controls are pressed already";
    *free = {name, *centre, true};
    InputSystem::InjectTouch(fingers[static_cast<std::size_t>(free - held.begin())], TouchPhase::Began, centre->x,
                             centre->y);
    return {};
}

std::string Release(const ScriptCommand& command) {
    const std::string& name = command.args[0].text;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (!held[i].down || held[i].name != name) continue;
        held[i].down = false;
        // The finger lifts where it landed, even if the control has moved since.
        InputSystem::InjectTouch(fingers[i], TouchPhase::Ended, held[i].at.x, held[i].at.y);
        return {};
    }
    return "'" + name + "' is not pressed";
}

}  // namespace

void RegisterTouchScriptVerbs() {
    held = {};
    ScriptDriver::AddVerb("press", 1, 1, Press);
    ScriptDriver::AddVerb("release", 1, 1, Release);
}

}  // namespace fc
