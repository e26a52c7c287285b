/*
 * Chooses the aim point from enabled colliders only: the object's own, then the one the child
 * search returns, and failing both the plain position.
 */
#include "game/battle/TargetPoint.h"

#include "engine/core/GameObject.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Collider.h"

namespace fc {

Vector3 TargetPoint(const Transform& target) {
    const GameObject* go = target.gameObject();
    Collider* c = go->GetComponent<Collider>();
    if (!c || !c->enabled()) c = go->GetComponentInChildren<Collider>();
    if (c && c->enabled()) return c->bounds().center;
    return target.position();
}

}  // namespace fc
