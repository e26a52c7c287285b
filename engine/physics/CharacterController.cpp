/*
 * Moves an upright capsule through the physics scene by sweeping it, with no forces involved. Move
 * pushes the capsule out of overlaps, then MoveOnce runs three passes (up, across, down) through
 * one CapsuleSweep and gathers flags and met surfaces in a MoveOutcome. A stepped move that ends
 * badly is run again level from the same start. Only the chosen outcome is written to the
 * transform and the controller's state, and the hit reports go out last. The ground state left by
 * one Move decides whether the next may step up, and SimpleMove relies on it for its fall speed.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace fc {

namespace {

constexpr int slideIterations = 4;
constexpr int recoverIterations = 4;

// NaN and infinity both fail here. One such value reaching the transform would spoil every
// position computed from it.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Sweeps the capsule and stops `skin` short of the first surface it runs into.
class CapsuleSweep {
public:
    CapsuleSweep(const BulletScene& scene, const btConvexShape& shape, const QueryOptions& options, float skin)
        : scene(scene), shape(shape), options(options), skin(skin) {}

    // Moves `centre` by `delta` or up to the blocking surface; true (and `hit`) when blocked.
    bool Move(btVector3& centre, const btVector3& delta, QueryHit& hit, btScalar& moved) const {
        // The cast runs `skin` further than the move, so a surface just past the end still keeps
        // its gap. With length 1 and skin 0.08, a hit at fraction 0.5 of 1.08 gives 0.54, less the
        // skin 0.46 of travel.
        moved = 0;
        const btScalar length = delta.length();
        // Too short to give a reliable direction; dividing by a zero length would give NaN.
        if (length < btScalar(1e-7)) return false;
        const btVector3 direction = delta / length;
        QueryOptions sweep = options;
        // Passes the direction of travel to the query along with the caller's filters, on a copy
        // so that the shared options stay unchanged for the next sweep.
        sweep.onlyAgainst = direction;
        const btTransform from(btQuaternion::getIdentity(), centre);
        const btTransform to(btQuaternion::getIdentity(), centre + direction * (length + skin));
        if (scene.SweepClosest(shape, from, to, sweep, hit)) {
            const btScalar travel = hit.fraction * (length + skin) - skin;
            if (travel < length) {
                // Travel is negative when the surface is already nearer than the skin. The capsule
                // then stays put rather than backing off, and the move still counts as blocked.
                moved = std::max(btScalar(0), travel);
                centre += direction * moved;
                return true;
            }
        }
        moved = length;
        centre += delta;
        return false;
    }

private:
    const BulletScene& scene;
    const btConvexShape& shape;
    QueryOptions options;
    btScalar skin;
};

// Holds the collider by id until the move is done; Move looks the id up again before reporting.
// `length` is the distance that pass attempted, not how far it got.
struct MetSurface {
    std::uint32_t colliderId = 0;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    btVector3 direction{0, 0, 0};
    btScalar length = 0;
};

// Result of one trial move. It touches neither the transform nor the controller, so Move can
// compare two of them and drop one.
struct MoveOutcome {
    btVector3 centre;
    CollisionFlags flags = CollisionFlags::None;
    bool steepLanding = false;  // the down pass ended on a slope too steep to walk
    std::array<MetSurface, CharacterController::maxHits> met{};
    int metCount = 0;

    void Met(const QueryHit& hit, const btVector3& delta) {
        // One trial meets at most six surfaces (one rising, four sliding, one dropping), so the
        // guard only matters if the iteration limits grow.
        if (metCount >= CharacterController::maxHits) return;
        const btScalar length = delta.length();
        met[static_cast<std::size_t>(metCount++)] = {hit.colliderId, hit.point, hit.normal,
                                                     length > 0 ? delta / length : delta, length};
    }
};

// Up (the motion's rise plus `climb`), across with sliding, then down (the
// climb back plus the motion's fall).
MoveOutcome MoveOnce(const CapsuleSweep& sweep, btVector3 centre, const Vector3& motion, float climb,
                     float walkable) {
    MoveOutcome out;
    const btVector3 across(motion.x, 0, motion.z);
    const float up = std::max(motion.y, 0.0f);
    const float down = std::max(-motion.y, 0.0f);
    QueryHit hit;
    btScalar moved = 0;

    const btVector3 rise(0, up + climb, 0);
    if (sweep.Move(centre, rise, hit, moved)) {
        // Above is set only when the motion's own rise was cut short. A ceiling that merely limits
        // the climb is recorded as met but raises no flag.
        if (moved < up) out.flags = out.flags | CollisionFlags::Above;
        out.Met(hit, rise);
    }
    // The part of the climb actually gained, which the down pass must give back. With up 0 and
    // climb 0.3, a ceiling after 0.2 leaves 0.2; if the rise itself was blocked, nothing is left.
    const float raised = std::max(0.0f, static_cast<float>(moved) - up);

    // Slopes too steep to walk count as walls: the slide keeps level.
    btVector3 remaining = across;
    for (int i = 0; i < slideIterations && remaining.length2() > btScalar(1e-12); ++i) {
        const btScalar length = remaining.length();
        if (!sweep.Move(centre, remaining, hit, moved)) break;
        out.Met(hit, remaining);
        btVector3 normal = hit.normal;
        if (normal.y() >= walkable) {
            out.flags = out.flags | CollisionFlags::Below;
        } else {
            out.flags = out.flags | CollisionFlags::Sides;
            // Flattening the normal stops the slide from turning sideways motion into a climb. A
            // nearly vertical normal, such as an overhang's underside, has no level part to slide
            // along, so the pass ends there.
            normal.setY(0);
            if (normal.length2() < btScalar(1e-8)) break;
            normal.normalize();
        }
        // Takes the unused part of the motion and removes what points into the surface. Motion (1,
        // 0, 1) stopped at once by a wall with normal (-1, 0, 0) leaves (0, 0, 1). A walkable
        // slope keeps its full normal, so there the slide runs up the slope.
        const btVector3 left = remaining * ((length - moved) / length);
        remaining = left - normal * left.dot(normal);
        // Two walls meeting in a corner can turn the slide back against the requested motion;
        // stopping here avoids bouncing between them.
        if (remaining.dot(across) <= 0) break;
    }

    const btVector3 drop(0, -(raised + down), 0);
    if (raised + down > 0 && sweep.Move(centre, drop, hit, moved)) {
        out.Met(hit, drop);
        if (hit.normal.y() > 0) {
            out.flags = out.flags | CollisionFlags::Below;
            // A steep landing still sets Below, so it counts as grounded, but Move uses this mark
            // to refuse the next step up.
            out.steepLanding = hit.normal.y() < walkable;
        }
    }
    out.centre = centre;
    return out;
}

}  // namespace

CharacterController::CharacterController() {
    ColliderShape& capsule = editableShape();
    capsule.type = ColliderShapeType::Capsule;
    capsule.radius = 0.5f;
    capsule.height = 2.0f;
    capsule.direction = 1;
}

void CharacterController::SetHeight(float value) {
    // Negative values become 0, while NaN and infinity fall back to the constructor's height.
    editableShape().height = std::isfinite(value) ? std::max(value, 0.0f) : 2.0f;
    ShapeChanged();
}

void CharacterController::SetRadius(float value) {
    editableShape().radius = std::isfinite(value) ? std::max(value, 0.0f) : 0.5f;
    ShapeChanged();
}

void CharacterController::SetCenter(const Vector3& value) {
    if (!Finite(value)) return;
    editableShape().center = value;
    ShapeChanged();
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    const float dt = Time::deltaTime;
    const float g = Physics::gravity().y;
    // Grounded, a little gravity keeps the feet on the floor; airborne it accumulates.
    fallSpeed = grounded ? g * dt : fallSpeed + g * dt;
    Move(Vector3(speed.x * dt, fallSpeed * dt, speed.z * dt));
    // Clears the fall on landing, so walking off a ledge later starts from rest.
    if (grounded) fallSpeed = 0.0f;
    return grounded;
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    if (!Finite(motion)) {
        Log::Warning("CharacterController on '" + name() + "': motion is not finite; ignored");
        return lastFlags;
    }
    hitTotal = 0;
    // Compared as squares to avoid a root. A shorter motion clears the hit count but leaves the
    // position, lastFlags and grounded as they were.
    if (motion.sqrMagnitude() < minMoveDistance * minMoveDistance) return CollisionFlags::None;
    Transform* t = transform();
    const Vector3 start = t->position();
    PhysicsWorld* physics = physicsWorld();
    const btConvexShape* capsule = nullptr;
    btVector3 offset;
    int layer = 0;
    if (physics == nullptr || !physics->impl().ControllerShape(physicsId(), capsule, offset, layer)) {
        // Not in a world: nothing to collide with.
        t->SetPosition(start + motion);
        lastFlags = CollisionFlags::None;
        grounded = false;
        return lastFlags;
    }
    PhysicsWorldImpl& impl = physics->impl();
    const BulletScene& scene = impl.scene();

    QueryOptions options;
    options.hitTriggers = false;
    options.ignoreOwner = physicsId();
    // Starts from no layers and adds a bit for each one the controller's layer collides with, so
    // sweeps follow the same layer matrix as the scene.
    options.layerMask = 0;
    for (int other = 0; other < LayerMatrix::layerCount; ++other) {
        if (scene.Layers().Collides(layer, other)) options.layerMask |= 1u << other;
    }
    const float skin = std::max(skinWidth, 0.001f);
    const CapsuleSweep sweep(scene, *capsule, options, skin);
    // Only the offset is rotated by the transform; the capsule itself is swept unrotated and so
    // stays upright. The same vector is subtracted at the end to get back to the object's
    // position.
    const btVector3 toCentre = quatRotate(ToBt(t->rotation()), offset);
    btVector3 centre = ToBt(start) + toCentre;

    // Something may have moved into the capsule since the last move.
    for (int i = 0; i < recoverIterations; ++i) {
        // Each push can drive the capsule into another collider, hence the repeats, ending early
        // once nothing overlaps. Both trial moves start from the recovered centre.
        const btVector3 push = scene.Penetration(*capsule, btTransform(btQuaternion::getIdentity(), centre), options);
        if (push.length2() < btScalar(1e-12)) break;
        centre += push;
    }

    // A surface is walkable when its normal's y reaches this cosine: 45 degrees gives about 0.707,
    // so flatter ground, with a larger y, passes.
    const float walkable = std::cos(Mathf::Clamp(slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
    const Vector3 across(motion.x, 0, motion.z);
    const float climb = onWalkableGround && across.sqrMagnitude() > 0 ? std::max(stepOffset, 0.0f) : 0.0f;
    MoveOutcome outcome = MoveOnce(sweep, centre, motion, climb, walkable);
    if (climb > 0) {
        // Stepping up must not carry it onto a slope too steep to walk (it would
        // climb any slope a step at a time), and under a low ceiling the raised
        // capsule can snag where the level one passes: then walk level.
        const bool steepClimb = outcome.steepLanding && outcome.centre.y() > centre.y() + btScalar(1e-3);
        if (steepClimb || HasFlag(outcome.flags, CollisionFlags::Sides)) {
            const MoveOutcome level = MoveOnce(sweep, centre, motion, 0.0f, walkable);
            // Measures how far a trial got along the requested horizontal motion. The small margin
            // below keeps the stepped result when the two are practically equal.
            auto progress = [&](const MoveOutcome& o) {
                const btVector3 d = o.centre - centre;
                return d.x() * across.x + d.z() * across.z;
            };
            if (steepClimb || progress(level) > progress(outcome) + btScalar(1e-5)) outcome = level;
        }
    }
    centre = outcome.centre;
    const CollisionFlags flags = outcome.flags;
    onWalkableGround = HasFlag(flags, CollisionFlags::Below) && !outcome.steepLanding;

    const Vector3 end = FromBt(centre - toCentre);
    t->SetPosition(end);
    impl.ControllerMoved(physicsId());
    const float dt = Time::deltaTime;
    // Measured from the position before recovery, so being pushed out of an overlap shows up in
    // the velocity too.
    lastVelocity = dt > 0 ? (end - start) / dt : Vector3::zero;
    lastFlags = flags;
    grounded = HasFlag(flags, CollisionFlags::Below);
    // Reported after the move is written, so a handler sees where the capsule
    // ended up (and may move it again).
    hitTotal = 0;
    for (int i = 0; i < outcome.metCount; ++i) {
        const MetSurface& m = outcome.met[static_cast<std::size_t>(i)];
        Collider* other = impl.FindCollider(m.colliderId);
        // A collider that no longer resolves is skipped, so hitTotal can be lower than the number
        // of surfaces met.
        if (!other) continue;
        hitList[static_cast<std::size_t>(hitTotal++)] = {this, other, FromBt(m.point), FromBt(m.normal),
                                                         FromBt(m.direction), static_cast<float>(m.length)};
    }
    const int count = hitTotal;
    // A handler may destroy or disable this controller, so both are checked before each report.
    // The count is fixed and each hit copied because a nested Move rewrites hitList and hitTotal.
    const Ref<CharacterController> self(this);
    for (int i = 0; i < count && self && isActiveAndEnabled(); ++i) {
        const ControllerColliderHit report = hitList[static_cast<std::size_t>(i)];
        gameObject()->SendControllerColliderHit(report);
    }
    return flags;
}

}  // namespace fc
