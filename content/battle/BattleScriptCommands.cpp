/*
 * Turns a script's wish to aim into a touch drag. The target is reduced to one point, the
 * CameraDragController finds a free start and works out the move, and InputSystem plays it.
 * Nothing here turns the view directly: an empty result means the drag was started, not that it
 * has arrived.
 */
#include "content/battle/BattleScriptCommands.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiQuery.h"
#include "game/battle/CameraDragController.h"

#include <charconv>
#include <cmath>

namespace fc {
namespace {

// What a player would aim at: the middle of what a bullet can hit.
Vector3 AimPoint(const GameObject& go) {
    // Triggers and disabled colliders are passed over; the first one left decides, even if the
    // object has several.
    for (Collider* c : go.GetComponentsInChildren<Collider>()) {
        if (c->enabled() && !c->isTrigger()) return c->bounds().center;
    }
    for (MeshRenderer* r : go.GetComponentsInChildren<MeshRenderer>()) return r->bounds().center;
    return go.transform()->position();
}

}  // namespace

std::string CheckAimSeconds(const std::string& seconds) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), value);
    // The whole text must be used up, so "2s" is refused, and so is an empty one. The negated
    // range also refuses NaN, which fails every comparison.
    if (ec != std::errc() || end != seconds.data() + seconds.size() || !(value > 0.0 && value <= 10.0)) {
        return "aim: SECONDS must be a number above 0 and at most 10";
    }
    return {};
}

std::string AimSoldierAt(const std::string& nameOrPath, float seconds) {
    GameObject* target = UiQuery::FindObject(nameOrPath);
    if (!target) return "no active object named '" + nameOrPath + "' to aim at";
    return AimSoldierAtObject(*target, seconds);
}

std::string AimSoldierAtObject(const GameObject& target, float seconds) {
    CameraDragController* look = GameObject::FindObjectOfType<CameraDragController>();
    if (!look || !look->isActiveAndEnabled()) return "no soldier is looking around (none in this scene, or he is down)";
    Vector2 start;
    if (!look->FindDragStart(start)) return "the look area has no free spot to start a drag";
    const Vector2 move = look->DragTowards(AimPoint(target));
    const float duration = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.25f;
    InputSystem::InjectTouchDrag(start.x, start.y, start.x + move.x, start.y + move.y, duration);
    return {};
}

}  // namespace fc
