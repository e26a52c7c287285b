/*
 * Runs one engine's physics on top of Bullet and answers ray, sphere and overlap queries.
 * Game-side calls arrive with engine types, are checked for bad numbers here, then go to
 * PhysicsWorldImpl, which owns the Bullet scene. Queries share one path: reject bad input, Flush
 * so pending changes count, ask the scene, then turn collider ids back into components. The list
 * queries work through scratch buffers owned by the impl, so their contents last only until the
 * next such query. Time advances only in Step; OnAfterUpdate just blends poses for display.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fc {

namespace {

// Rays of "infinite" length end here: Bullet works in floats, and a ray far
// longer than the world only loses precision.
constexpr float longestRay = 100000.0f;

bool ValidLayer(int layer) { return layer >= 0 && layer < LayerMask::layerCount; }

// Negative lengths and NaN end up as 0, which the casts treat as "no hit". NaN needs its own test
// because std::clamp would hand it back unchanged. Infinity becomes 100000.
float ClampDistance(float maxDistance) {
    if (std::isnan(maxDistance)) return 0.0f;
    return std::clamp(maxDistance, 0.0f, longestRay);
}

bool ValidVector(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The impl receives a reference to a world still under construction: `hitTriggers` is declared
// after `world`, so it has no value yet when the impl's constructor runs.
PhysicsWorld::PhysicsWorld() : world(std::make_unique<PhysicsWorldImpl>(*this)) {}

// Defaulted here and not in the header, where PhysicsWorldImpl is only declared: unique_ptr needs
// the full type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

// Callers must handle null. The shutdown test comes first so that a component asking late cannot
// make GetOrAddSubsystem create a fresh world during teardown.
PhysicsWorld* PhysicsWorld::Current() {
    Engine* engine = Engine::Current();
    if (engine == nullptr || engine->isShuttingDown()) return nullptr;
    return engine->GetOrAddSubsystem<PhysicsWorld>();
}

Vector3 PhysicsWorld::gravity() const { return FromBt(world->scene().World().getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& value) {
    if (!ValidVector(value)) {
        Log::Warning("PhysicsWorld: gravity must be finite; kept the old one");
        return;
    }
    world->scene().World().setGravity(ToBt(value));
    // Bullet copies gravity into each body when it is added; bodies already in
    // the world are told again.
    for (int i = 0; i < world->scene().World().getNumCollisionObjects(); ++i) {
        // upcast gives null for collision objects that are not rigid bodies. Bodies flagged
        // BT_DISABLE_WORLD_GRAVITY keep the gravity they have.
        btRigidBody* body = btRigidBody::upcast(world->scene().World().getCollisionObjectArray()[i]);
        if (body == nullptr || (body->getFlags() & BT_DISABLE_WORLD_GRAVITY)) continue;
        body->setGravity(ToBt(value));
        // Bullet does not move sleeping bodies, so one at rest would ignore the new gravity until
        // something else woke it.
        body->activate(true);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) {
        Log::Warning("Physics::IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(layer1) + " and " +
                     std::to_string(layer2));
        return;
    }
    world->SetIgnoreLayerCollision(layer1, layer2, ignore);
}

// The layer table stores which pairs collide, so the answer is inverted. A bad layer counts as
// "not ignored" and, unlike in the setter, is not logged.
bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return false;
    return !world->scene().Layers().Collides(layer1, layer2);
}

void PhysicsWorld::Step(float dt) {
    // Written as !(dt > 0) so that NaN is refused along with zero and negative steps; the second
    // test stops infinity.
    if (!(dt > 0) || !std::isfinite(dt)) {
        Log::Warning("PhysicsWorld: step of " + std::to_string(dt) + " s ignored");
        return;
    }
    world->Step(dt);
}

void PhysicsWorld::OnAfterUpdate(float) {
    // The transform shows the pose `time - fixedTime` after the step before last,
    // so motion is smooth at the price of one step of lag.
    const float alpha = Time::fixedDeltaTime > 0
                            ? std::clamp((Time::time - Time::fixedTime) / Time::fixedDeltaTime, 0.0f, 1.0f)
                            : 1.0f;
    // Example: with steps of 0.02 s, time 1.01 and fixedTime 1.00 give alpha 0.5, halfway between
    // the last two poses. Alpha 1 is the newest pose, also used when the step length is 0, which
    // avoids a division by zero.
    world->Interpolate(alpha);
}

void PhysicsWorld::OnShutdown() { world->DetachAll(); }

JointId PhysicsWorld::CreateJoint(const JointDef& def) { return world->joints().Create(def); }
void PhysicsWorld::DestroyJoint(JointId id) { world->joints().Destroy(id); }
bool PhysicsWorld::IsJointValid(JointId id) const { return world->joints().IsValid(id); }
float PhysicsWorld::JointSeparation(JointId id) const { return world->joints().Separation(id); }
int PhysicsWorld::jointCount() const { return world->joints().jointCount(); }
int PhysicsWorld::wheelCount() const { return world->wheels().wheelCount(); }

int PhysicsWorld::bodyCount() const { return world->bodyCount(); }
int PhysicsWorld::colliderCount() const { return world->colliderCount(); }

void PhysicsWorld::CollectStaticGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles,
                                         int layerMask) const {
    world->CollectStaticGeometry(vertices, triangles, layerMask);
}

// ---------------------------------------------------------------- queries

namespace {

// Resolves the three trigger choices to one flag: Collide and Ignore override the world's setting,
// UseGlobal follows it. The mask keeps its bit pattern, so ~0 becomes 0xFFFFFFFF.
QueryOptions Options(LayerMask mask, QueryTriggerInteraction triggers, bool globalHitsTriggers) {
    QueryOptions options;
    options.layerMask = static_cast<std::uint32_t>(mask.value);
    options.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                          (triggers == QueryTriggerInteraction::UseGlobal && globalHitsTriggers);
    return options;
}

// `length` must be the clamped length the cast was made with, since `fraction` is a share of it:
// fraction 0.25 of a 40-unit ray is a distance of 10. For an infinite request that length is
// 100000.
RaycastHit ToHit(const PhysicsWorldImpl& impl, const QueryHit& hit, float length) {
    RaycastHit out;
    out.point = FromBt(hit.point);
    out.normal = FromBt(hit.normal);
    out.distance = hit.fraction * length;
    out.collider = impl.FindCollider(hit.colliderId);
    out.rigidbody = impl.AttachedBody(hit.colliderId);
    out.transform = out.rigidbody ? out.rigidbody->transform() : out.collider->transform();
    out.triangleIndex = hit.triangleIndex;
    return out;
}

// Finds the hits (nearest first) into the impl's scratch buffer; returns the ray's length.
float CollectRayHits(PhysicsWorldImpl& impl, const Vector3& origin, const Vector3& direction, float maxDistance,
                     const QueryOptions& options) {
    std::vector<QueryHit>& hits = impl.hitScratch();
    // Cleared before the early return below, because callers read this buffer afterwards and would
    // otherwise get the previous query's hits.
    hits.clear();
    const Vector3 dir = direction.normalized();
    const float length = ClampDistance(maxDistance);
    if (dir == Vector3::zero || length <= 0 || !ValidVector(origin)) return length;
    impl.Flush();
    impl.scene().RayAll(ToBt(origin), ToBt(origin + dir * length), options, hits);
    // Gives the nearest-first order callers rely on. Hits at equal fractions come in no fixed
    // order.
    std::sort(hits.begin(), hits.end(), [](const QueryHit& a, const QueryHit& b) { return a.fraction < b.fraction; });
    return length;
}

}  // namespace

// `hit` is written only on success; after a miss it still holds whatever the caller put there.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask layerMask, QueryTriggerInteraction triggers) const {
    const Vector3 dir = direction.normalized();
    const float length = ClampDistance(maxDistance);
    if (dir == Vector3::zero || length <= 0 || !ValidVector(origin)) return false;
    world->Flush();
    QueryHit found;
    if (!world->scene().RayClosest(ToBt(origin), ToBt(origin + dir * length),
                                   Options(layerMask, triggers, hitTriggers), found)) {
        return false;
    }
    hit = ToHit(*world, found, length);
    return true;
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                             QueryTriggerInteraction triggers, std::span<RaycastHit> results) const {
    const float length = CollectRayHits(*world, origin, direction, maxDistance,
                                        Options(layerMask, triggers, hitTriggers));
    const std::vector<QueryHit>& hits = world->hitScratch();
    const std::size_t count = std::min(hits.size(), results.size());
    for (std::size_t i = 0; i < count; ++i) results[i] = ToHit(*world, hits[i], length);
    // Returns all hits found, not the number written: 5 hits into a span of 3 fill 3 entries and
    // return 5. Clamp it before using it as an index limit.
    return static_cast<int>(hits.size());
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                             QueryTriggerInteraction triggers, std::vector<RaycastHit>& results) const {
    const float length = CollectRayHits(*world, origin, direction, maxDistance,
                                        Options(layerMask, triggers, hitTriggers));
    // Appends without clearing `results`, while the returned count covers this query alone.
    for (const QueryHit& h : world->hitScratch()) results.push_back(ToHit(*world, h, length));
    return static_cast<int>(world->hitScratch().size());
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) const {
    const Vector3 dir = direction.normalized();
    const float length = ClampDistance(maxDistance);
    if (dir == Vector3::zero || length <= 0 || !ValidVector(origin) || !(radius >= 0)) return false;
    world->Flush();
    // A radius of 0 is allowed but swept as 0.0001, so the shape keeps some size. NaN and negative
    // radii were refused above.
    btSphereShape sphere(std::max(radius, 1e-4f));
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
    QueryOptions options = Options(layerMask, triggers, hitTriggers);
    options.skipStartOverlaps = true;
    QueryHit found;
    if (!world->scene().SweepClosest(sphere, from, to, options, found)) return false;
    // The distance is how far the sphere's centre travelled, not how far the contact point is from
    // `origin`.
    hit = ToHit(*world, found, length);
    return true;
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask layerMask,
                                QueryTriggerInteraction triggers, std::span<Collider*> results) const {
    std::vector<std::uint32_t>& ids = world->idScratch();
    // Must come before the input check: the vector overload reads these ids after the call, so bad
    // input has to leave them empty.
    ids.clear();
    if (!ValidVector(center) || !(radius >= 0)) return 0;
    world->Flush();
    btSphereShape sphere(std::max(radius, 1e-4f));
    world->scene().Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)),
                           Options(layerMask, triggers, hitTriggers), ids);
    const std::size_t count = std::min(ids.size(), results.size());
    for (std::size_t i = 0; i < count; ++i) results[i] = world->FindCollider(ids[i]);
    // As with RaycastAll, this is the number found and may exceed results.size().
    return static_cast<int>(ids.size());
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask layerMask,
                                QueryTriggerInteraction triggers, std::vector<Collider*>& results) const {
    // The empty span makes this call store nothing and only fill the id scratch, which the loop
    // then reads. No other overlap query may run in between.
    const int found = OverlapSphere(center, radius, layerMask, triggers, std::span<Collider*>());
    for (std::uint32_t id : world->idScratch()) results.push_back(world->FindCollider(id));
    return found;
}

}  // namespace fc
