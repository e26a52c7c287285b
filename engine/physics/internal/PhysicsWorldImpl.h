#pragma once

// Private to engine/physics: the bookkeeping between components and the
// Bullet scene. Included by engine .cpp files only.

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/internal/BulletScene.h"
#include "engine/physics/internal/ContactTracker.h"
#include "engine/physics/internal/JointTable.h"
#include "engine/physics/internal/ShapeBuilder.h"
#include "engine/physics/internal/WheelSolver.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace fc {

class Collider;
class Component;
class GameObject;
class PhysicsWorld;
class Rigidbody;
class Transform;

// Ids carry a slot index (low 20 bits) and that slot's generation (next 11),
// so an id kept past its collider's removal no longer resolves. 0 is never valid.
class SlotId {
public:
    static constexpr int indexBits = 20;
    static constexpr std::uint32_t indexMask = (1u << indexBits) - 1;
    static std::uint32_t Make(int index, std::uint32_t generation) {
        return (generation << indexBits) | static_cast<std::uint32_t>(index);
    }
    static int Index(std::uint32_t id) { return static_cast<int>(id & indexMask); }
    static std::uint32_t Generation(std::uint32_t id) { return id >> indexBits; }
    // Generations run 1..2047 so no id is 0 and bit 31 stays free for owner ids.
    static std::uint32_t NextGeneration(std::uint32_t generation) { return generation >= 2047 ? 1 : generation + 1; }
    // Pair-filter owner of a body's objects, distinct from every collider id.
    static std::uint32_t BodyOwner(std::uint32_t bodyId) { return bodyId | 0x80000000u; }
};

class PhysicsWorldImpl {
public:
    explicit PhysicsWorldImpl(PhysicsWorld& owner);
    ~PhysicsWorldImpl();

    // ---- registration (components call these) ----
    std::uint32_t AddCollider(Collider& collider);
    void RemoveCollider(std::uint32_t id);
    // Shape, trigger flag or material changed.
    void ColliderChanged(std::uint32_t id);
    std::uint32_t AddBody(Rigidbody& body);
    void RemoveBody(std::uint32_t id);
    // Mass, kinematic flag, gravity, constraints or detection mode changed.
    void BodyChanged(std::uint32_t id);
    // The centre of mass was set or reset: the shape is rebuilt.
    void BodyShapeChanged(std::uint32_t id);

    Collider* FindCollider(std::uint32_t id) const;
    Rigidbody* FindBody(std::uint32_t id) const;
    // The Bullet body of a registered Rigidbody (built when first asked).
    btRigidBody* BulletBody(std::uint32_t id);
    Rigidbody* AttachedBody(std::uint32_t colliderId) const;
    Bounds ColliderBounds(std::uint32_t colliderId) const;
    // Offset of the centre of mass from the transform, in its rotated frame.
    Vector3 CenterOfMassOffset(std::uint32_t bodyId);
    void MoveBody(std::uint32_t bodyId, const Vector3* position, const Quaternion* rotation);
    void TeleportBody(std::uint32_t bodyId, const Vector3* position, const Quaternion* rotation);
    // Empties every contact manifold the body takes part in, so the next step
    // finds its contacts afresh, without the impulses cached from before.
    void ForgetContacts(std::uint32_t bodyId);
    // A controller moved its own transform: its Bullet object follows at once.
    void ControllerMoved(std::uint32_t colliderId);
    // The controller's capsule and where it sits now; false when it is not built.
    bool ControllerShape(std::uint32_t colliderId, const btConvexShape*& shape, btVector3& offset, int& layer);

    // ---- stepping ----
    // Applies pending registrations and shape changes (also done by queries).
    void Flush();
    void Step(float dt);
    void Interpolate(float alpha);

    BulletScene& scene() { return bullet; }
    const BulletScene& scene() const { return bullet; }
    void SetIgnoreLayerCollision(int a, int b, bool ignore);

    // ---- queries, in Bullet terms ----
    std::vector<QueryHit>& hitScratch() const { return queryHits; }
    std::vector<std::uint32_t>& idScratch() const { return queryIds; }

    void CollectStaticGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles, int layerMask);

    int bodyCount() const { return static_cast<int>(liveBodies.size()); }
    int colliderCount() const;

    // Forget every component (shutdown): they are told the world is gone.
    void DetachAll();

    // ---- for the wheels and the joints ----
    struct BodyView {
        btRigidBody* body = nullptr;
        Rigidbody* rigidbody = nullptr;
        btVector3 comOffset{0, 0, 0};  // in the transform's rotated frame
        bool inWorld = false;
        bool kinematic = false;
    };
    // A registered body as it stands (no flush); false for a stale id.
    bool ViewBody(std::uint32_t id, BodyView& out) const;
    WheelSolver& wheels() { return *wheelSolver; }
    JointTable& joints() { return *jointTable; }
    const JointTable& joints() const { return *jointTable; }

private:
    enum class Role : std::uint8_t {
        Pending,  // not yet placed
        Own,      // its own Bullet object: static, trigger or controller
        Child,    // a shape in its body's compound
        Skipped,  // nothing to build (empty mesh, mesh on a moving body)
    };

    // Whether an object has any behaviour besides colliders, cached until its
    // component list changes (its count, or the instance id of its last
    // component: ids are never reused, addresses may be), so steps with many
    // silent contacts skip building callbacks nobody hears.
    struct ListenerCache {
        int count = -1;
        int lastId = 0;
        bool any = false;
    };

    struct ColliderSlot {
        Collider* collider = nullptr;
        std::uint32_t generation = 1;
        bool used = false;
        bool dirty = false;
        Role role = Role::Pending;
        int body = -1;  // body slot when it belongs to one (child, or a trigger riding on it)
        int childIndex = -1;
        BuiltShape built;
        std::unique_ptr<btCollisionObject> object;
        PhysicsObject info;
        // What the Bullet object was last placed from, to notice moves.
        Vector3 placedPosition;
        Quaternion placedRotation;
        Vector3 placedScale = Vector3::one;
        int placedLayer = 0;
        int ownListIndex = -1;
        ListenerCache listeners;
    };

    struct BodySlot {
        Rigidbody* rigidbody = nullptr;
        std::uint32_t generation = 1;
        bool used = false;
        bool shapeDirty = true;
        bool settingsDirty = true;
        bool inWorld = false;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<std::uint32_t> childIds;  // compound child order
        std::vector<int> children;            // collider slots of the children, same order
        std::vector<int> members;             // every attached collider slot (children and riding triggers)
        PhysicsObject info;
        btVector3 comOffset{0, 0, 0};  // in the transform's rotated frame
        btVector3 unitInertia{1, 1, 1};  // diagonal inertia per kilogram
        float innerRadius = 0.0f;
        bool hasForeignChildren = false;  // children on other objects, whose local pose may change
        int placedLayer = 0;
        // Last pose written to (or read from) the transform, to notice teleports.
        Vector3 writtenPosition;
        Quaternion writtenRotation;
        // Transform poses after the last two steps, for interpolation.
        Vector3 previousPosition;
        Quaternion previousRotation;
        Vector3 currentPosition;
        Quaternion currentRotation;
        bool hasMovePosition = false;
        bool hasMoveRotation = false;
        Vector3 movePosition;
        Quaternion moveRotation;
        Vector3 stepStartVelocity;
        int liveListIndex = -1;
        ListenerCache listeners;
    };

    ColliderSlot* ColliderAt(std::uint32_t id) const;
    BodySlot* BodyAt(std::uint32_t id) const;
    std::uint32_t ColliderIdOf(int slot) const { return SlotId::Make(slot, colliders[slot]->generation); }
    std::uint32_t BodyIdOf(int slot) const { return SlotId::Make(slot, bodies[slot]->generation); }

    // Flush parts.
    void CreateBulletBody(BodySlot& slot);
    void PlaceCollider(int index);
    int FindOwnerBody(const Collider& collider) const;
    void MakeOwnObject(int index, int bodySlot);
    void DropOwnObject(int index);
    void LeaveBody(int index);
    void RebuildBody(int index);
    // Children's frames relative to the transform and the centre of mass; returns the total volume.
    float PlaceChildren(BodySlot& b, const Vector3& position, const Quaternion& rotation);
    btCollisionShape* BuildBodyShape(BodySlot& b, float totalVolume, std::unique_ptr<btCompoundShape>& compound);
    void ApplyBodySettings(int index);
    void ApplyMassAndKind(BodySlot& b);
    void ApplyConstraints(BodySlot& b);
    void ApplyContinuous(BodySlot& b);
    void ApplyBodyMaterial(BodySlot& b);
    void ApplyMaterial(const Collider& collider, PhysicsObject& info) const;
    void InsertBody(BodySlot& slot);
    btTransform BodyFrame(const BodySlot& slot, const Vector3& position, const Quaternion& rotation) const;
    btTransform OwnObjectFrame(const ColliderSlot& slot, const Vector3& position, const Quaternion& rotation) const;

    // Step parts.
    void SyncOwnObjects();
    void RidingPose(const ColliderSlot& slot, Vector3& position, Quaternion& rotation) const;
    void SyncBodies(float dt);
    void SyncBodyChildren(int index);
    void WriteBack();
    void Dispatch();
    void DispatchEvent(const ContactEvent& event);
    bool IsLive(std::uint32_t colliderId) const;
    static bool HasListeners(const GameObject& go, ListenerCache& cache);
    // Some behaviour on the collider's object, or on its body's object, may want callbacks.
    bool Listens(std::uint32_t colliderId);
    // Who hears a contact of collider `self`: its own object and, when it is
    // a shape of a body on another object, the body's object. Returns how many.
    int Receivers(std::uint32_t self, GameObject* (&out)[2]);
    void SendTrigger(ContactPhase phase, std::uint32_t self, std::uint32_t other);
    void SendCollision(ContactPhase phase, std::uint32_t self, std::uint32_t other, const TrackedPair* pair);
    void FillCollision(std::uint32_t self, std::uint32_t other, const TrackedPair* pair, Collision& out);
    Vector3 StartVelocity(std::uint32_t colliderId) const;

    PhysicsWorld& owner;
    BulletScene bullet;
    ContactTracker tracker;
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<int> freeColliders;
    std::vector<int> freeBodies;
    std::vector<int> liveBodies;  // body slots, for the per-step loops
    std::vector<int> ownObjects;  // collider slots with their own Bullet object
    std::vector<int> dirtyColliders;
    std::vector<int> dirtyBodies;
    std::vector<ContactPoint> contactScratch;
    mutable std::vector<QueryHit> queryHits;
    mutable std::vector<std::uint32_t> queryIds;
    std::vector<Collider*> colliderScratch;
    // Shapes replaced or removed since the last flush: a compound may still
    // point at them until its body is rebuilt.
    std::vector<BuiltShape> retiredShapes;
    btEmptyShape emptyShape;
    bool dispatching = false;
    // After the scene: constraints leave the Bullet world before it goes.
    std::unique_ptr<JointTable> jointTable;
    std::unique_ptr<WheelSolver> wheelSolver;
};

}  // namespace fc
