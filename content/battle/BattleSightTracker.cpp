/*
 * Keeps the soldier's view on a target by aiming again at intervals. TrackSoldierSight sets the
 * target or the hunting mode on one tracker object, made on first need, and Update does the rest
 * each frame: drop a fallen target, pick a new one when hunting, aim when the interval is over.
 */
#include "content/battle/BattleSightTracker.h"

#include "content/battle/BattleScriptCommands.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "engine/ui/UiQuery.h"
#include "game/battle/Health.h"

namespace fc {
namespace {

// An active object without Health never counts as fallen, so a named piece of scenery can be
// tracked too; Standing, used for hunting, does demand Health.
bool Fallen(const GameObject& go) {
    if (!go.activeInHierarchy()) return true;
    const Health* health = go.GetComponent<Health>();
    return health && health->isDead;
}

// Standing and hittable: alive, with a collider a bullet can strike.
bool Standing(const GameObject& go) {
    const Health* health = go.GetComponent<Health>();
    if (!health || health->isDead) return false;
    for (Collider* c : go.GetComponentsInChildren<Collider>()) {
        if (c->enabled() && !c->isTrigger()) return true;
    }
    return false;
}

}  // namespace

GameObject* BattleSightTracker::NearestStanding() {
    const GameObject* player = GameObject::FindWithTag("Player");
    if (!player) return nullptr;
    const Vector3 from = player->transform()->position();
    candidates.clear();
    GameObject::FindGameObjectsWithTag("Enemy", candidates);
    GameObject* best = nullptr;
    float bestDistance = huntRange;
    for (GameObject* go : candidates) {
        const float d = Vector3::Distance(from, go->transform()->position());
        // The cheap distance test goes first, so colliders are searched only on an enemy nearer
        // than the best so far. Starting at huntRange leaves out those at 42 or beyond.
        if (d < bestDistance && Standing(*go)) {
            bestDistance = d;
            best = go;
        }
    }
    return best;
}

void BattleSightTracker::Update() {
    if (target && Fallen(*target)) {
        Log::Info("track: " + target->name() + " is down");
        target = nullptr;
    }
    if (!target && hunting) {
        target = NearestStanding();
        // Larger than any interval, so a new target is aimed at in this same frame.
        sinceAim = 1e9f;
        if (target) Log::Info("track: on " + target->name());
    }
    if (!target) return;
    sinceAim += Time::unscaledDeltaTime;
    if (sinceAim < interval) return;
    // Reset before the outcome is known: a failed aim is tried and logged again after the
    // interval, not every frame.
    sinceAim = 0.0f;
    const std::string problem = AimSoldierAtObject(*target, dragSeconds);
    if (!problem.empty()) Log::Info("track: " + problem);
}

std::string TrackSoldierSight(const std::string& nameOrPath) {
    BattleSightTracker* tracker = GameObject::FindObjectOfType<BattleSightTracker>();
    if (!tracker && nameOrPath != "off") {
        GameObject* go = SceneManager::GetActiveScene().CreateGameObject("ScriptSightTracker");
        tracker = go->AddComponent<BattleSightTracker>();
    }
    // Only "off" gets here without a tracker, and then there is nothing to stop.
    if (!tracker) return {};
    tracker->target = nullptr;
    tracker->hunting = nameOrPath == BattleSightTracker::nearest;
    tracker->targetName = nameOrPath;
    if (nameOrPath == "off" || tracker->hunting) return {};
    GameObject* target = UiQuery::FindObject(nameOrPath);
    // Fights do not go by the script: the one named may have fallen already
    // and been cleared away. The outcome is for the expects to check.
    if (!target) Log::Info("track: nothing named '" + nameOrPath + "' is standing");
    tracker->target = target;
    return {};
}

}  // namespace fc
