/*
 * Wraps a Bullet dynamics world: it holds the objects, steps them, decides which may touch,
 * reports contacts and answers ray, sweep, overlap and penetration queries. Each object is added
 * with a PhysicsObject record as its user pointer, and that record supplies the layer, owner and
 * trigger flags for filtering and turns child indices into collider ids. Pairs are filtered by
 * PairFilter as the broadphase finds them, queries by Accepts inside their callbacks. After Step,
 * CollectContacts groups Bullet's contact points by collider pair for the tracker. Objects and
 * records stay the caller's and must outlive their time in the world.
 */
#include "engine/physics/internal/BulletScene.h"

#include "engine/physics/internal/ContactTracker.h"

#include <algorithm>

namespace fc {

namespace {

// Every object is added with all group and mask bits set, so Bullet's own bit test turns nothing
// away and the decision rests with PairFilter and the query callbacks.
const int allFilter = int(btBroadphaseProxy::AllFilter);

// Owner 0 means no owner, so two unowned objects are not taken for parts of the same thing. A
// trigger pair needs a body on at least one side, though not a dynamic one: a kinematic body sets
// off a static trigger, two static triggers ignore each other.
bool ShouldPair(const PhysicsObject& a, const PhysicsObject& b, const LayerMatrix& layers) {
    if (a.ownerId != 0 && a.ownerId == b.ownerId) return false;
    if (!layers.Collides(a.layer, b.layer)) return false;
    if (a.isTrigger || b.isTrigger) return a.hasBody || b.hasBody;
    // Static, kinematic and controller objects push nothing into each other.
    return a.isDynamic || b.isDynamic;
}

// Child shape and its world placement for a compound child, or the shape itself.
const btCollisionShape* ChildShape(const btCollisionObject& object, int childIndex, btTransform& world) {
    const btCollisionShape* shape = object.getCollisionShape();
    world = object.getWorldTransform();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        // An index of -1, or one out of range, names no child of a compound; callers must test for
        // null. For a plain shape the index is ignored.
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        world = world * compound->getChildTransform(childIndex);
        return compound->getChildShape(childIndex);
    }
    return shape;
}

// Takes the point in the shape's own frame. The comparisons are strict, so a point exactly on the
// surface counts as outside. Shapes other than box, sphere and capsule, such as meshes, contain
// nothing.
bool LocalContains(const btCollisionShape& shape, const btVector3& p) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            return btFabs(p.x()) < h.x() && btFabs(p.y()) < h.y() && btFabs(p.z()) < h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
            return p.length2() < r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const int axis = capsule.getUpAxis();
            const btScalar half = capsule.getHalfHeight();
            btVector3 onAxis(0, 0, 0);
            // Finds the nearest point on the capsule's core segment; the rest is a sphere test
            // around it. With half height 0.5 and radius 0.5, a point 0.9 up the axis clamps to
            // 0.5, lies 0.4 from it and is inside.
            onAxis[axis] = btClamped(p[axis], -half, half);
            const btScalar r = capsule.getRadius();
            return (p - onAxis).length2() < r * r;
        }
        default:
            return false;
    }
}

// Bullet casts rays at convex shapes iteratively, to a tolerance that grows
// with the shape: on a 2 km ground box the hit wanders by decimetres, which a
// wheel resting on it feels as a bumpy road. Boxes, the common ground, get
// the exact slab intersection instead. False when the ray misses the box.
bool ExactBoxHit(const btCollisionObject& object, int childIndex, const btVector3& from, const btVector3& to,
                 btScalar& fraction, btVector3& normal) {
    btTransform world;
    const btCollisionShape* shape = ChildShape(object, childIndex, world);
    if (shape == nullptr || shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    // The ray is moved into the box's frame, where the faces are axis-aligned. The direction is
    // left at full length, so the distances found below are fractions of the ray already. A ray
    // from x = -5 to 5 at a box of half extent 1 gives (-1 + 5) / 10 = 0.4 for entry and 0.6 for
    // exit.
    const btVector3 a = world.invXform(from);
    const btVector3 d = world.invXform(to) - a;
    btScalar enter = 0;
    btScalar leave = 1;
    int enterAxis = -1;
    btScalar enterSign = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces would divide by almost zero. Outside them it can
        // never enter the box; between them this axis sets no limit.
        if (btFabs(d[axis]) < btScalar(1e-12)) {
            if (btFabs(a[axis]) > half[axis]) return false;
            continue;
        }
        btScalar t0 = (-half[axis] - a[axis]) / d[axis];
        btScalar t1 = (half[axis] - a[axis]) / d[axis];
        btScalar sign = -1;
        // A ray running down the axis meets the positive face first, so the two crossings trade
        // places and the normal points the positive way.
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        // The ray is inside the box only once it has entered all three slabs, so the latest entry
        // counts, and it leaves at the earliest exit. Starting from 0 and 1 also rules out boxes
        // behind the start or past the end.
        if (t0 > enter) {
            enter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // No slab was entered after the start, so the ray begins inside the box or on the face it goes
    // in through. There is no entry point to report.
    if (enterAxis < 0) return false;
    btVector3 local(0, 0, 0);
    local[enterAxis] = enterSign;
    fraction = enter;
    normal = world.getBasis() * local;
    return true;
}

// For a compound, Bullet passes the child's index in the triangle field. -1 means the object's own
// shape.
int ChildIndexOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    if (info == nullptr || !object->getCollisionShape()->isCompound()) return -1;
    return info->m_triangleIndex;
}

// The same field holds a real triangle only for a mesh that is the object's whole shape; in a
// compound it is a child index and must not be passed on as a triangle.
int TriangleIndexOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    if (info == nullptr || object->getCollisionShape()->isCompound()) return -1;
    if (!object->getCollisionShape()->isConcave()) return -1;
    return info->m_triangleIndex;
}

bool ProxyAccepted(const btBroadphaseProxy* proxy, const QueryOptions& options) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return BulletScene::Accepts(BulletScene::Info(object), options);
}

// Ray callback for both the nearest hit and all hits. Skips colliders that
// contain the ray's origin: a ray fired from inside a body reports what lies
// beyond it, not the body itself.
class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    // With a null `all` the callback keeps the nearest hit; otherwise it gathers one hit per
    // collider into that list.
    RayCallback(const btVector3& from, const btVector3& to, const QueryOptions& options,
                std::vector<QueryHit>* all)
        : from(from), to(to), options(options), all(all) {}

    // A lone box is hit here, exactly, and kept from Bullet's iterative cast.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ProxyAccepted(proxy, options)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        btScalar fraction = 0;
        btVector3 normal;
        if (ExactBoxHit(*object, -1, from, to, fraction, normal)) {
            // Bullet declares this method const, but the hit has to be stored here: returning
            // false below means addSingleResult will not be called for this box.
            const_cast<RayCallback*>(this)->Record(object, -1, fraction, normal, -1);
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const btCollisionObject* object = result.m_collisionObject;
        const int child = ChildIndexOf(object, result.m_localShapeInfo);
        btScalar fraction = result.m_hitFraction;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // A box inside a compound: Bullet found it, the slab test places the hit.
        btScalar exactFraction = 0;
        btVector3 exactNormal;
        // Any shape but a box fails this test and keeps Bullet's own fraction and normal.
        if (ExactBoxHit(*object, child, from, to, exactFraction, exactNormal)) {
            fraction = exactFraction;
            normal = exactNormal;
        }
        return Record(object, child, fraction, normal, TriangleIndexOf(object, result.m_localShapeInfo));
    }

    QueryHit nearest;

private:
    btScalar Record(const btCollisionObject* object, int child, btScalar fraction, const btVector3& normal,
                    int triangleIndex) {
        // Returning the closest fraction unchanged tells Bullet that nothing was hit, so it goes
        // on looking behind this collider.
        if (BulletScene::Contains(*object, child, from)) return m_closestHitFraction;
        QueryHit hit;
        hit.object = object;
        hit.colliderId = BulletScene::Info(object)->ColliderAt(child);
        if (hit.colliderId == 0) return m_closestHitFraction;
        hit.fraction = fraction;
        hit.normal = normal;
        hit.normal.safeNormalize();
        hit.point = from.lerp(to, fraction);
        hit.triangleIndex = triangleIndex;
        // The closest fraction stays at 1 in this mode. Lowering it would make Bullet skip
        // everything behind the first hit.
        if (all != nullptr) {
            Keep(hit);
            m_collisionObject = object;
            return m_closestHitFraction;
        }
        // The slab test may place a hit farther away than Bullet did, so it has to be compared
        // again. If Bullet said 0.40, the slab test says 0.42 and the nearest so far is 0.41, the
        // new hit is dropped.
        if (fraction > m_closestHitFraction) return m_closestHitFraction;
        nearest = hit;
        m_collisionObject = object;
        m_closestHitFraction = fraction;
        return fraction;
    }

    // One hit per collider (a mesh may be crossed by several triangles): the nearest.
    void Keep(const QueryHit& hit) {
        // Searches the whole list, including hits the caller had in it before, so a collider
        // already listed is updated and not added twice. The order is that of discovery, not of
        // distance.
        for (QueryHit& kept : *all) {
            if (kept.colliderId != hit.colliderId) continue;
            if (hit.fraction < kept.fraction) kept = hit;
            return;
        }
        all->push_back(hit);
    }

    btVector3 from;
    btVector3 to;
    QueryOptions options;
    std::vector<QueryHit>* all;
};

// Keeps the nearest accepted hit of a moving convex shape. A refused hit returns the old closest
// fraction, which leaves the search as wide as it was, so a surface behind it can still be found.
class SweepCallback : public btCollisionWorld::ConvexResultCallback {
public:
    explicit SweepCallback(const QueryOptions& options) : options(options) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyAccepted(proxy, options); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btCollisionObject* object = result.m_hitCollisionObject;
        const int child = ChildIndexOf(object, result.m_localShapeInfo);
        const std::uint32_t id = BulletScene::Info(object)->ColliderAt(child);
        if (id == 0) return m_closestHitFraction;
        // Fraction 0 means the shape touched this collider before it moved. Skipping such hits
        // lets a shape that starts in contact still find what lies ahead.
        if (options.skipStartOverlaps && result.m_hitFraction <= 0) return m_closestHitFraction;
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                    : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Keeps only surfaces that face against the given direction; a zero vector turns this off.
        // With a direction of straight down, a floor (dot product -1) counts and a vertical wall
        // (0) does not. The small margin drops walls that rounding has tilted slightly.
        if (!options.onlyAgainst.isZero() && normal.dot(options.onlyAgainst) >= btScalar(-1e-4)) {
            return m_closestHitFraction;
        }
        nearest.object = object;
        nearest.colliderId = id;
        nearest.fraction = result.m_hitFraction;
        nearest.point = result.m_hitPointLocal;  // Bullet reports the sweep's hit point in world space
        nearest.normal = normal;
        nearest.normal.safeNormalize();
        nearest.triangleIndex = TriangleIndexOf(object, result.m_localShapeInfo);
        m_closestHitFraction = result.m_hitFraction;
        return result.m_hitFraction;
    }

    // Looks at the stored object, so the answer does not depend on the fraction, even for a hit at
    // the very end of the sweep.
    bool Found() const { return nearest.object != nullptr; }

    QueryHit nearest;

private:
    QueryOptions options;
};

class OverlapCallback : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const btCollisionObject* probe, const QueryOptions& options, std::vector<std::uint32_t>& ids)
        : probe(probe), options(options), ids(ids) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyAccepted(proxy, options); }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        // Bullet also reports points that are merely close; a positive distance is a gap, not an
        // overlap.
        if (point.getDistance() > 0) return 0;
        // Bullet may hand over the two objects in either order, so the probe is told apart by
        // address, and the index must come from the same side as the other object.
        const bool probeIsFirst = wrap0->getCollisionObject() == probe;
        const btCollisionObject* other = probeIsFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        const int index = probeIsFirst ? index1 : index0;
        const bool compound = other->getCollisionShape()->isCompound();
        const std::uint32_t id = BulletScene::Info(other)->ColliderAt(compound ? index : -1);
        // Several points of one contact give the same id, so duplicates are dropped, but only
        // among those added by this query. What the caller had in the list before is left alone.
        if (id != 0 && std::find(ids.begin() + start, ids.end(), id) == ids.end()) ids.push_back(id);
        return 0;
    }

    std::size_t start = 0;

private:
    const btCollisionObject* probe;
    QueryOptions options;
    std::vector<std::uint32_t>& ids;
};

// Per axis the largest push each way, so the several points of one contact
// do not add up to several times its depth.
class PenetrationCallback : public btCollisionWorld::ContactResultCallback {
public:
    PenetrationCallback(const btCollisionObject* probe, const QueryOptions& options)
        : probe(probe), options(options) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyAccepted(proxy, options); }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet's distance is negative in an overlap; turned round, it is the depth.
        const btScalar depth = -point.getDistance();
        if (depth <= 0) return 0;
        // The normal lies on the second object and points at the first.
        const btVector3 push = point.m_normalWorldOnB * (wrap0->getCollisionObject() == probe ? depth : -depth);
        most.setMax(push);
        least.setMin(push);
        return 0;
    }

    // Opposite pushes on one axis cancel in part: 0.2 m one way and 0.05 m the other leave 0.15 m.
    // Two floor points pushing up by 0.1 m and 0.08 m give 0.1 m, not 0.18 m. An axis without
    // contact stays 0.
    btVector3 Push() const { return most + least; }

private:
    const btCollisionObject* probe;
    QueryOptions options;
    btVector3 most{0, 0, 0};
    btVector3 least{0, 0, 0};
};

void CopyVector(const btVector3& v, float out[3]) {
    out[0] = v.x();
    out[1] = v.y();
    out[2] = v.z();
}

}  // namespace

// Takes the place of Bullet's group and mask test. It refers to the scene's own layer matrix, so a
// change there counts for pairs found from then on; pairs already in the cache need a Refilter.
class BulletScene::PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const LayerMatrix& layers) : layers(layers) {}

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const PhysicsObject* a = Info(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
        const PhysicsObject* b = Info(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
        // Bullet's own probes (a query's temporary object) carry no record.
        if (a == nullptr || b == nullptr) return true;
        return ShouldPair(*a, *b, layers);
    }

private:
    const LayerMatrix& layers;
};

BulletScene::BulletScene()
    : configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(configuration.get())),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      filter(std::make_unique<PairFilter>(layers)),
      world(std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get())) {
    // Bullet keeps plain pointers to the filter and to the parts handed to the world above, so
    // they must live as long as the world does.
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    world->setGravity(btVector3(0, -9.81f, 0));
    // Sleeping and static objects keep their boxes; moved ones are refreshed
    // by the owner, so Bullet need not walk every object each step.
    world->setForceUpdateAllAabbs(false);
}

BulletScene::~BulletScene() {
    // Objects belong to the caller; whatever is still in the world is only unlinked.
    for (int i = world->getNumCollisionObjects() - 1; i >= 0; --i) {
        // Counting down matters: each removal shortens the array, and an upward loop would skip
        // objects.
        btCollisionObject* object = world->getCollisionObjectArray()[i];
        Remove(object);
    }
}

void BulletScene::AddBody(btRigidBody* body, PhysicsObject* info) {
    // The record must be in place before the body is added: Bullet looks for overlaps at once, and
    // PairFilter lets through any pair with a missing record.
    body->setUserPointer(info);
    // Bullet also gives a dynamic body the world's gravity here unless the body's flags forbid it,
    // and does so again when Refilter adds it back.
    world->addRigidBody(body, allFilter, allFilter);
}

void BulletScene::AddObject(btCollisionObject* object, PhysicsObject* info) {
    object->setUserPointer(info);
    world->addCollisionObject(object, allFilter, allFilter);
}

void BulletScene::Remove(btCollisionObject* object) {
    // No broadphase handle means the object is not in the world, so removing it twice does no
    // harm.
    if (object->getBroadphaseHandle() == nullptr) return;
    if (btRigidBody* body = btRigidBody::upcast(object)) {
        world->removeRigidBody(body);
    } else {
        world->removeCollisionObject(object);
    }
}

// The filter is asked when a pair is formed, not on each step. Taking the object out drops its
// pairs and their cached contacts, and adding it back has every overlap judged anew. Needed after
// a change to anything ShouldPair reads: layer, owner, trigger, body or dynamic flag.
void BulletScene::Refilter(btCollisionObject* object) {
    if (object->getBroadphaseHandle() == nullptr) return;
    auto* info = static_cast<PhysicsObject*>(object->getUserPointer());
    Remove(object);
    if (btRigidBody* body = btRigidBody::upcast(object)) {
        AddBody(body, info);
    } else {
        AddObject(object, info);
    }
}

void BulletScene::RefilterAll() {
    // Copy first: re-adding reorders Bullet's object array.
    btAlignedObjectArray<btCollisionObject*> objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) Refilter(objects[i]);
}

void BulletScene::SetIgnoreLayerCollision(int a, int b, bool ignore) {
    // Already as asked: with `ignore` true this holds when the layers do not collide. Leaving here
    // saves re-adding every object.
    if (layers.Collides(a, b) == !ignore) return;
    layers.SetIgnore(a, b, ignore);
    RefilterAll();
}

void BulletScene::Step(float dt) {
    // maxSubSteps 0: exactly one step of dt; the engine owns the fixed-step clock.
    world->stepSimulation(dt, 0);
}

void BulletScene::CollectContacts(ContactTracker& tracker, float touchDistance) const {
    const int manifoldCount = dispatcher->getNumManifolds();
    for (int m = 0; m < manifoldCount; ++m) {
        const btPersistentManifold* manifold = dispatcher->getInternalManifoldPointer()[m];
        const int pointCount = manifold->getNumContacts();
        // A manifold can exist while the shapes are merely near each other; without points there
        // is no touch to report.
        if (pointCount == 0) continue;
        const PhysicsObject* a = Info(manifold->getBody0());
        const PhysicsObject* b = Info(manifold->getBody1());
        if (a == nullptr || b == nullptr) continue;
        const bool isTrigger = a->isTrigger || b->isTrigger;
        // Triggers report real overlap; solids report within the contact offset.
        const btScalar limit = isTrigger ? btScalar(0) : btScalar(touchDistance);
        // A compound shares one manifold among its children: group its (at most
        // four) points by collider pair.
        bool done[4] = {false, false, false, false};
        for (int first = 0; first < pointCount; ++first) {
            if (done[first]) continue;
            // The first point not yet taken picks the collider pair, and the inner loop gathers
            // the others like it. With points on children 0, 0, 1, 0 the first pass takes three of
            // them and the second takes the one on child 1.
            const btManifoldPoint& lead = manifold->getContactPoint(first);
            // The point's index is a child index only when the object has child ids; otherwise -1
            // asks for the collider of the whole object.
            const std::uint32_t idA = a->ColliderAt(a->childIds ? lead.m_index0 : -1);
            const std::uint32_t idB = b->ColliderAt(b->childIds ? lead.m_index1 : -1);
            if (idA == 0 || idB == 0) break;
            tracker.BeginPair(idA, idB, isTrigger);
            for (int i = first; i < pointCount; ++i) {
                const btManifoldPoint& point = manifold->getContactPoint(i);
                if (done[i]) continue;
                if (a->ColliderAt(a->childIds ? point.m_index0 : -1) != idA ||
                    b->ColliderAt(b->childIds ? point.m_index1 : -1) != idB) {
                    continue;
                }
                // Marked before the distance test, so a point beyond the limit cannot start the
                // same pair again. A pair may therefore begin and end without a contact in
                // between.
                done[i] = true;
                if (point.getDistance() > limit) continue;
                float where[3];
                float normal[3];
                CopyVector((point.m_positionWorldOnA + point.m_positionWorldOnB) * btScalar(0.5), where);
                // Bullet's normal lies on B and points towards A.
                CopyVector(point.m_normalWorldOnB, normal);
                tracker.AddContact(where, normal, point.getDistance());
            }
            tracker.EndPair();
        }
    }
}

bool BulletScene::RayClosest(const btVector3& from, const btVector3& to, const QueryOptions& options,
                             QueryHit& hit) const {
    RayCallback callback(from, to, options, nullptr);
    world->rayTest(from, to, callback);
    // Bullet's hasHit looks at the collision object that Record stores. On a miss `hit` is left as
    // the caller had it.
    if (!callback.hasHit()) return false;
    hit = callback.nearest;
    return true;
}

// Adds to `hits` without clearing or sorting it; a caller that needs the hits in order must sort
// them by fraction.
void BulletScene::RayAll(const btVector3& from, const btVector3& to, const QueryOptions& options,
                         std::vector<QueryHit>& hits) const {
    RayCallback callback(from, to, options, &hits);
    world->rayTest(from, to, callback);
}

bool BulletScene::SweepClosest(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                               const QueryOptions& options, QueryHit& hit) const {
    SweepCallback callback(options);
    world->convexSweepTest(&shape, from, to, callback);
    if (!callback.Found()) return false;
    hit = callback.nearest;
    return true;
}

void BulletScene::Overlap(const btCollisionShape& shape, const btTransform& where, const QueryOptions& options,
                          std::vector<std::uint32_t>& ids) const {
    // The probe lives on the stack and is not added to the world, so it has no record and cannot
    // be found by other queries.
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(where);
    OverlapCallback callback(&probe, options, ids);
    // Marks where this query's ids begin; it must be set before the test runs, as the callback
    // looks for duplicates from there on.
    callback.start = ids.size();
    // contactTest only reads the world, but Bullet does not mark it const.
    const_cast<btDiscreteDynamicsWorld&>(*world).contactTest(&probe, callback);
}

// Returns the world-space move that pushes the shape out along each axis, or zero when nothing
// accepted overlaps it. The world itself is not changed.
btVector3 BulletScene::Penetration(const btCollisionShape& shape, const btTransform& where,
                                   const QueryOptions& options) const {
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(where);
    PenetrationCallback callback(&probe, options);
    const_cast<btDiscreteDynamicsWorld&>(*world).contactTest(&probe, callback);
    return callback.Push();
}

// The one test shared by all queries. An object without a record is refused. The layer is a bit
// position, so it must be 0 to 31: layer 2 is accepted when the mask has the bit worth 4. An
// ignored owner of 0 leaves nobody out.
bool BulletScene::Accepts(const PhysicsObject* info, const QueryOptions& options) {
    if (info == nullptr) return false;
    if ((options.layerMask & (1u << info->layer)) == 0) return false;
    if (info->isTrigger && !options.hitTriggers) return false;
    if (options.ignoreOwner != 0 && info->ownerId == options.ignoreOwner) return false;
    return true;
}

bool BulletScene::Contains(const btCollisionObject& object, int childIndex, const btVector3& point) {
    btTransform world;
    const btCollisionShape* shape = ChildShape(object, childIndex, world);
    if (shape == nullptr) return false;
    // The point is brought into the shape's own frame, with the child's placement included.
    return LocalContains(*shape, world.invXform(point));
}

}  // namespace fc
