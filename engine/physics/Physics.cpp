/*
 * Static front for the physics world that is current at the time of each call. Every function
 * fetches that world through World() and forwards to it, keeping no simulation state here. Without
 * a world, queries report nothing, setters do nothing and getters return fixed defaults, so
 * callers need no check of their own.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"

#include <algorithm>

namespace fc {

namespace {

// Looks the world up afresh on each call, so a pointer to an ended one is never kept. The static
// flag limits the warning to once per process, as queries may run every frame.
PhysicsWorld* World() {
    PhysicsWorld* world = PhysicsWorld::Current();
    static bool warned = false;
    if (world == nullptr && !warned) {
        warned = true;
        Log::Warning("Physics: no engine is running; queries find nothing and settings are dropped");
    }
    return world;
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = World();
    // The null test comes first, so without a world the result is false and `hit` keeps whatever
    // the caller had in it.
    return world && world->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
    // The world's query needs somewhere to write its hit; this one is thrown away and only the yes
    // or no is returned.
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            LayerMask layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    if (PhysicsWorld* world = World()) world->RaycastAll(origin, direction, maxDistance, layerMask, triggers, hits);
    return hits;
}

int Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                             float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = World();
    if (world == nullptr) return 0;
    // The count can exceed the room in `results`, so it is cut to the number of entries the caller
    // may read: 12 found with room for 8 returns 8.
    const int found = world->RaycastAll(origin, direction, maxDistance, layerMask, triggers, results);
    return std::min(found, static_cast<int>(results.size()));
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = World();
    return world && world->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::CheckSphere(const Vector3& center, float radius, LayerMask layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = World();
    // An empty span asks for the count alone, which avoids building a list just to learn whether
    // anything overlaps.
    return world && world->OverlapSphere(center, radius, layerMask, triggers, std::span<Collider*>()) > 0;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    // Without a world the vector is returned empty, never as an error.
    if (PhysicsWorld* world = World()) world->OverlapSphere(center, radius, layerMask, triggers, found);
    return found;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                   LayerMask layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = World();
    if (world == nullptr) return 0;
    // As in RaycastNonAlloc, the total may be larger than the span, and the returned value is a
    // valid bound for looping over `results`.
    const int found = world->OverlapSphere(center, radius, layerMask, triggers, results);
    return std::min(found, static_cast<int>(results.size()));
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsWorld* world = World()) world->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* world = World();
    // Without a world no pair of layers reads as ignored, even if IgnoreLayerCollision was called
    // before, since that call was dropped.
    return world && world->GetIgnoreLayerCollision(layer1, layer2);
}

Vector3 Physics::gravity() {
    PhysicsWorld* world = World();
    // The fallback is ordinary earth gravity along negative y, so code that integrates a fall,
    // such as CharacterController::SimpleMove, still gets a usable value.
    return world ? world->gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const Vector3& value) {
    if (PhysicsWorld* world = World()) world->SetGravity(value);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* world = World();
    // Reads true without a world, unlike the other yes-or-no calls here, which read false.
    return world == nullptr || world->queriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool value) {
    if (PhysicsWorld* world = World()) world->SetQueriesHitTriggers(value);
}

}  // namespace fc
