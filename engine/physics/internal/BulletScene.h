#pragma once

// Private to engine/physics: the one place that owns a Bullet world. Included
// by engine .cpp files only; no public header reaches it.

#include "engine/physics/internal/LayerMatrix.h"
#include "engine/physics/internal/PhysicsObject.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace fc {

class ContactTracker;

// Filters shared by every query.
struct QueryOptions {
    std::uint32_t layerMask = ~0u;
    bool hitTriggers = true;
    // Objects of this owner are skipped (a controller sweeping its own capsule).
    std::uint32_t ignoreOwner = 0;
    // Sweeps: drop what the shape already overlaps where it starts.
    bool skipStartOverlaps = false;
    // Sweeps: when set, drop surfaces the motion does not run into (normal not
    // against it), so a shape resting on a floor can slide along it.
    btVector3 onlyAgainst{0, 0, 0};
};

struct QueryHit {
    const btCollisionObject* object = nullptr;
    std::uint32_t colliderId = 0;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    float fraction = 1.0f;
    int triangleIndex = -1;
};

// A Bullet dynamics world with our pair rules (layer matrix, triggers, bodies)
// and the queries the engine offers. Objects are owned by the caller; each
// carries a PhysicsObject on its user pointer.
class BulletScene {
public:
    BulletScene();
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    btDiscreteDynamicsWorld& World() { return *world; }
    const btDiscreteDynamicsWorld& World() const { return *world; }

    void AddBody(btRigidBody* body, PhysicsObject* info);
    void AddObject(btCollisionObject* object, PhysicsObject* info);
    void Remove(btCollisionObject* object);
    // Pairs are filtered once, when Bullet first finds them: an object whose
    // layer or kind changed is taken out and put back so its pairs are re-judged.
    void Refilter(btCollisionObject* object);
    void RefilterAll();

    const LayerMatrix& Layers() const { return layers; }
    void SetIgnoreLayerCollision(int a, int b, bool ignore);

    void Step(float dt);
    // Every touching collider pair of the last step, for enter/stay/exit.
    void CollectContacts(ContactTracker& tracker, float touchDistance) const;

    bool RayClosest(const btVector3& from, const btVector3& to, const QueryOptions& options, QueryHit& hit) const;
    // Nearest hit per collider, unsorted, appended to `hits`.
    void RayAll(const btVector3& from, const btVector3& to, const QueryOptions& options,
                std::vector<QueryHit>& hits) const;
    bool SweepClosest(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                      const QueryOptions& options, QueryHit& hit) const;
    // Collider ids touching or inside `shape` placed at `where`, each once, appended to `ids`.
    void Overlap(const btCollisionShape& shape, const btTransform& where, const QueryOptions& options,
                 std::vector<std::uint32_t>& ids) const;

    // How far to move `shape` at `where` to clear everything solid it
    // overlaps (zero when clear). One pass; repeat for crowded spots.
    btVector3 Penetration(const btCollisionShape& shape, const btTransform& where, const QueryOptions& options) const;

    static const PhysicsObject* Info(const btCollisionObject* object) {
        return static_cast<const PhysicsObject*>(object->getUserPointer());
    }
    static bool Accepts(const PhysicsObject* info, const QueryOptions& options);
    // True when `point` is inside the solid of child `childIndex` of `object`
    // (meshes are surfaces and contain nothing).
    static bool Contains(const btCollisionObject& object, int childIndex, const btVector3& point);

private:
    class PairFilter;

    LayerMatrix layers;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<PairFilter> filter;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
};

}  // namespace fc
