/*
 * Keeps a Bullet world in step with the engine's colliders and rigidbodies. Registration and shape
 * changes queue slot indices; Flush then turns a collider into part of a body's shape, an object
 * of its own, or nothing, and rebuilds the bodies affected. A step flushes, pushes transforms into
 * Bullet, runs wheels and simulation, writes poses back, and then collects contacts and sends
 * callbacks. Bullet places a body by its centre of mass and the engine by its transform, so poses
 * cross over through comOffset. The last pose written to a transform is remembered, and a
 * difference from it means game code moved the object.
 */
#include "engine/physics/internal/PhysicsWorldImpl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/StaticGeometry.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <string>
#include <cmath>

namespace fc {

namespace {

// Solid pairs closer than this count as touching. It is Bullet's contact
// breaking distance, where the solver starts to act on an approaching pair, so
// Enter comes in the step of the impact (with the full impact speed) and a
// resting contact never flickers between Exit and Enter.
constexpr float contactOffset = 0.02f;
// Below these speeds (m/s, rad/s) for two seconds a body falls asleep.
constexpr float sleepLinearSpeed = 0.1f;
constexpr float sleepAngularSpeed = 0.1f;

// Compares axis by axis: 0.00002 on x alone counts, 0.000005 on all three does not. The slack
// absorbs small rounding from passing poses through Bullet transforms. Callers compare with the
// last accepted value, so a slow creep adds up until it is noticed.
bool Moved(const Vector3& a, const Vector3& b) {
    return std::fabs(a.x - b.x) > 1e-5f || std::fabs(a.y - b.y) > 1e-5f || std::fabs(a.z - b.z) > 1e-5f;
}

// Compares components, not angles. Near identity a component changes by about half the angle, so
// the limit is roughly 2e-6 rad. The same rotation stored as q and as -q counts as turned.
bool Turned(const Quaternion& a, const Quaternion& b) {
    return std::fabs(a.x - b.x) > 1e-6f || std::fabs(a.y - b.y) > 1e-6f || std::fabs(a.z - b.z) > 1e-6f ||
           std::fabs(a.w - b.w) > 1e-6f;
}

// With 0.6 and 0.2 the result is 0.4 for Average, 0.2 for Minimum, 0.12 for Multiply and 0.6 for
// Maximum. Each formula gives the same value with a and b swapped.
float CombineValues(float a, float b, std::uint8_t mode) {
    switch (static_cast<PhysicMaterialCombine>(mode)) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    // Reached when the stored byte matches none of the enum's cases; such a mode falls back to the
    // average.
    return (a + b) * 0.5f;
}

// Bullet multiplies the two sides' friction and bounce; we combine them the
// way the materials ask (average by default).
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int,
                      const btCollisionObjectWrapper* wrap1, int, int) {
    const PhysicsObject* a = BulletScene::Info(wrap0->getCollisionObject());
    const PhysicsObject* b = BulletScene::Info(wrap1->getCollisionObject());
    // Without info on both sides the values Bullet already put in the point stay as they are.
    if (a == nullptr || b == nullptr) return false;
    // When the two materials ask for different modes, the one with the higher enum value wins.
    // That keeps the outcome independent of which object Bullet happens to list first.
    point.m_combinedFriction = CombineValues(a->friction, b->friction, std::max(a->frictionCombine, b->frictionCombine));
    point.m_combinedRestitution =
        CombineValues(a->bounciness, b->bounciness, std::max(a->bounceCombine, b->bounceCombine));
    return true;
}

// Removes the first match and keeps the order of the rest; a value that is not in the list changes
// nothing.
void RemoveFrom(std::vector<int>& list, int value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

// Diagonal of R·diag(d)·Rᵀ: a child's inertia seen along the body's axes.
btVector3 RotatedDiagonal(const btMatrix3x3& r, const btVector3& d) {
    // Each output axis sums the child's three moments weighted by the squared entries of that row.
    // A quarter turn about z turns (1, 2, 3) into (2, 1, 3). Off-diagonal terms are dropped,
    // because Bullet takes a body's inertia as a diagonal.
    btVector3 out;
    for (int k = 0; k < 3; ++k) {
        out[k] = r[k][0] * r[k][0] * d[0] + r[k][1] * r[k][1] * d[1] + r[k][2] * r[k][2] * d[2];
    }
    return out;
}

}  // namespace

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& owner)
    : owner(owner), jointTable(std::make_unique<JointTable>(*this)), wheelSolver(std::make_unique<WheelSolver>(*this)) {
    // This hook is a global of Bullet's, shared by the worlds in the process. It works from the
    // two objects' user pointers alone, and Bullet calls it for objects flagged
    // CF_CUSTOM_MATERIAL_CALLBACK, which is why bodies and own objects both set that flag.
    gContactAddedCallback = &CombineMaterials;
}

// Components can outlive the world, so they are cut loose while the slots that point to them still
// exist.
PhysicsWorldImpl::~PhysicsWorldImpl() { DetachAll(); }

// ---------------------------------------------------------------- lookups

PhysicsWorldImpl::ColliderSlot* PhysicsWorldImpl::ColliderAt(std::uint32_t id) const {
    const int index = SlotId::Index(id);
    // Id 0 means "none"; AddCollider returns it when the slots have run out.
    if (id == 0 || index >= static_cast<int>(colliders.size())) return nullptr;
    ColliderSlot* slot = colliders[index].get();
    // Releasing a slot moves it to another generation, so an id kept from before the release gives
    // null instead of the collider that now uses the slot.
    return slot->used && slot->generation == SlotId::Generation(id) ? slot : nullptr;
}

PhysicsWorldImpl::BodySlot* PhysicsWorldImpl::BodyAt(std::uint32_t id) const {
    const int index = SlotId::Index(id);
    if (id == 0 || index >= static_cast<int>(bodies.size())) return nullptr;
    BodySlot* slot = bodies[index].get();
    return slot->used && slot->generation == SlotId::Generation(id) ? slot : nullptr;
}

Collider* PhysicsWorldImpl::FindCollider(std::uint32_t id) const {
    const ColliderSlot* slot = ColliderAt(id);
    return slot ? slot->collider : nullptr;
}

Rigidbody* PhysicsWorldImpl::FindBody(std::uint32_t id) const {
    const BodySlot* slot = BodyAt(id);
    return slot ? slot->rigidbody : nullptr;
}

// On failure `out` is left untouched. The body pointer is borrowed from the slot and ends with
// RemoveBody. Nothing is flushed here, so comOffset is the one from the last rebuild.
bool PhysicsWorldImpl::ViewBody(std::uint32_t id, BodyView& out) const {
    const BodySlot* slot = BodyAt(id);
    if (slot == nullptr) return false;
    out.body = slot->body.get();
    out.rigidbody = slot->rigidbody;
    out.comOffset = slot->comOffset;
    out.inWorld = slot->inWorld;
    out.kinematic = slot->rigidbody->isKinematic();
    return true;
}

// The btRigidBody is created once in AddBody and survives shape rebuilds, so the pointer stays
// good until the body is removed. The slot keeps ownership.
btRigidBody* PhysicsWorldImpl::BulletBody(std::uint32_t id) {
    BodySlot* slot = BodyAt(id);
    return slot ? slot->body.get() : nullptr;
}

Rigidbody* PhysicsWorldImpl::AttachedBody(std::uint32_t colliderId) const {
    const ColliderSlot* slot = ColliderAt(colliderId);
    if (slot == nullptr) return nullptr;
    // A placed collider knows its body, whether it is part of the shape or a trigger riding on it.
    if (slot->body >= 0) return bodies[slot->body]->rigidbody;
    // A pending collider has no body index yet, so the hierarchy is searched the same way
    // PlaceCollider will do it. Statics, controllers and skipped colliders answer null.
    if (slot->role != Role::Pending) return nullptr;
    const int body = FindOwnerBody(*slot->collider);
    return body >= 0 ? bodies[body]->rigidbody : nullptr;
}

// Freed slots stay in the vector for reuse, so its size would count too many. Pending and skipped
// colliders are included.
int PhysicsWorldImpl::colliderCount() const {
    int count = 0;
    for (const auto& slot : colliders) count += slot->used ? 1 : 0;
    return count;
}

// ---------------------------------------------------------------- registration

namespace {

// A free slot of `slots` (a reused one first), or -1 when the ids have run out.
template <typename Slot>
int AcquireSlot(std::vector<std::unique_ptr<Slot>>& slots, std::vector<int>& freeSlots, const char* what) {
    if (!freeSlots.empty()) {
        const int index = freeSlots.back();
        freeSlots.pop_back();
        return index;
    }
    // Indices run from 0 to indexMask inclusive. With a mask of 3, sizes 0 to 3 still hand out a
    // slot and size 4 is refused.
    if (slots.size() > SlotId::indexMask) {
        Log::Error(std::string("PhysicsWorld: too many ") + what + "; this one is left out");
        return -1;
    }
    // Slots sit behind unique_ptr so that their addresses hold when the vector grows. Bullet
    // objects are registered with a pointer to the slot's info, and references to slots are held
    // across calls.
    slots.push_back(std::make_unique<Slot>());
    return static_cast<int>(slots.size()) - 1;
}

}  // namespace

// Only registers the collider; no shape or Bullet object exists until the next Flush places it. A
// result of 0 means no slot was left and the collider takes no part in the world.
std::uint32_t PhysicsWorldImpl::AddCollider(Collider& collider) {
    const int index = AcquireSlot(colliders, freeColliders, "colliders");
    if (index < 0) return 0;
    ColliderSlot& slot = *colliders[index];
    slot.used = true;
    slot.collider = &collider;
    slot.role = Role::Pending;
    slot.body = -1;
    slot.dirty = true;
    // A reused slot would otherwise answer from the component list of its previous collider.
    slot.listeners = ListenerCache{};
    dirtyColliders.push_back(index);
    return ColliderIdOf(index);
}

void PhysicsWorldImpl::RemoveCollider(std::uint32_t id) {
    ColliderSlot* slot = ColliderAt(id);
    if (slot == nullptr) return;
    const int index = SlotId::Index(id);
    // DropOwnObject comes first because it resets the role to Pending. LeaveBody then sees that a
    // riding trigger was never part of the body's shape and does not queue a rebuild for it.
    if (slot->role == Role::Own) DropOwnObject(index);
    if (slot->body >= 0) LeaveBody(index);
    // A body's shape may still point at this one until the body is rebuilt, so it is parked here
    // and freed by Flush instead of being destroyed now.
    retiredShapes.push_back(std::move(slot->built));
    slot->built = BuiltShape{};
    slot->used = false;
    // The index may still sit in dirtyColliders. Flush skips it because the slot is unused, or
    // because a new user's first placement has already cleared the flag.
    slot->dirty = false;
    slot->collider = nullptr;
    slot->role = Role::Pending;
    slot->generation = SlotId::NextGeneration(slot->generation);
    freeColliders.push_back(index);
}

void PhysicsWorldImpl::ColliderChanged(std::uint32_t id) {
    ColliderSlot* slot = ColliderAt(id);
    // The flag stands for "already queued", so many changes between two flushes cost one
    // placement.
    if (slot == nullptr || slot->dirty) return;
    slot->dirty = true;
    dirtyColliders.push_back(SlotId::Index(id));
}

std::uint32_t PhysicsWorldImpl::AddBody(Rigidbody& rigidbody) {
    const int index = AcquireSlot(bodies, freeBodies, "rigidbodies");
    if (index < 0) return 0;
    BodySlot& slot = *bodies[index];
    // The generation has to survive the reset, or ids handed out for an earlier body in this slot
    // could match again.
    const std::uint32_t generation = slot.generation;
    slot = BodySlot{};
    slot.generation = generation;
    slot.used = true;
    slot.rigidbody = &rigidbody;
    CreateBulletBody(slot);
    // The position in liveBodies is kept in the slot so that RemoveBody can take the entry out
    // without searching.
    slot.liveListIndex = static_cast<int>(liveBodies.size());
    liveBodies.push_back(index);
    dirtyBodies.push_back(index);
    return BodyIdOf(index);
}

void PhysicsWorldImpl::CreateBulletBody(BodySlot& slot) {
    // There is no motion state, since SyncBodies and WriteBack move poses themselves. emptyShape
    // stands in until RebuildBody supplies the real shape, and the inertia follows in
    // ApplyMassAndKind.
    btRigidBody::btRigidBodyConstructionInfo info(slot.rigidbody->mass(), nullptr, &emptyShape);
    slot.body = std::make_unique<btRigidBody>(info);
    slot.body->setSleepingThresholds(sleepLinearSpeed, sleepAngularSpeed);
    slot.body->setCollisionFlags(slot.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    slot.info.hasBody = true;
}

void PhysicsWorldImpl::RemoveBody(std::uint32_t id) {
    BodySlot* slot = BodyAt(id);
    if (slot == nullptr) return;
    const int index = SlotId::Index(id);
    // Joints end with their body; wheels wait for another.
    jointTable->BodyRemoved(id);
    wheelSolver->BodyRemoved(id);
    // The Bullet body has to leave the world before the slot is reset below, which destroys it.
    if (slot->inWorld) bullet.Remove(slot->body.get());
    // Its colliders become static, or join a body further up, at the next flush.
    for (int member : slot->members) {
        // Solid children go back to Pending. Riding triggers keep their Bullet object and their
        // Own role, now without a body, until PlaceCollider drops the object and makes a new one.
        ColliderSlot& c = *colliders[member];
        c.body = -1;
        if (c.role == Role::Child) c.role = Role::Pending;
        if (!c.dirty) {
            c.dirty = true;
            dirtyColliders.push_back(member);
        }
    }
    // Fills the gap with the last entry: removing 4 from [4, 7, 9] leaves [9, 7]. The moved body's
    // stored index must follow. If the removed body is itself the last, the writes land on its own
    // slot, which is reset next.
    const int last = liveBodies.back();
    liveBodies[slot->liveListIndex] = last;
    bodies[last]->liveListIndex = slot->liveListIndex;
    liveBodies.pop_back();
    // Worked out before the reset below wipes the slot, so that old ids stop matching.
    const std::uint32_t next = SlotId::NextGeneration(slot->generation);
    *slot = BodySlot{};
    slot->generation = next;
    freeBodies.push_back(index);
}

void PhysicsWorldImpl::BodyChanged(std::uint32_t id) {
    BodySlot* slot = BodyAt(id);
    if (slot == nullptr) return;
    // Applied at once: a body made dynamic must take the impulse that follows.
    ApplyBodySettings(SlotId::Index(id));
}

void PhysicsWorldImpl::BodyShapeChanged(std::uint32_t id) {
    BodySlot* slot = BodyAt(id);
    // shapeDirty doubles as "already in dirtyBodies", which keeps repeated calls from queuing the
    // body twice.
    if (slot == nullptr || slot->shapeDirty) return;
    slot->shapeDirty = true;
    dirtyBodies.push_back(SlotId::Index(id));
}

void PhysicsWorldImpl::DetachAll() {
    // Joints and wheels go first, while the bodies they act on still exist and are still in the
    // world.
    jointTable->Clear();
    wheelSolver->DetachAll();
    for (auto& slot : colliders) {
        if (!slot->used) continue;
        if (slot->object) bullet.Remove(slot->object.get());
        // Clears the component's link to the world together with its id, so neither is left
        // referring to a slot that is no longer in use.
        slot->collider->world = nullptr;
        slot->collider->colliderId = 0;
        slot->used = false;
    }
    for (auto& slot : bodies) {
        if (!slot->used) continue;
        if (slot->inWorld) bullet.Remove(slot->body.get());
        slot->rigidbody->world = nullptr;
        slot->rigidbody->bodyId = 0;
        slot->used = false;
    }
    liveBodies.clear();
    ownObjects.clear();
    tracker.Clear();
}

// ---------------------------------------------------------------- flush

void PhysicsWorldImpl::Flush() {
    // With no body waiting for a rebuild, no compound refers to a retired shape any more, so the
    // shapes can be freed even though there is nothing else to do.
    if (dirtyColliders.empty() && dirtyBodies.empty()) {
        retiredShapes.clear();
        return;
    }
    // A new body takes in the colliders already registered below it.
    for (std::size_t i = 0; i < dirtyBodies.size(); ++i) {
        BodySlot& b = *bodies[dirtyBodies[i]];
        // Only bodies that have not entered the world yet need this search; later changes reach
        // the queue through the colliders themselves.
        if (!b.used || b.inWorld) continue;
        colliderScratch.clear();
        b.rigidbody->gameObject()->GetComponentsInChildren(colliderScratch);
        for (Collider* c : colliderScratch) {
            // Colliders that are unregistered or belong to another world are left alone, since
            // their ids mean nothing in this one. The rest are queued before the placing loop
            // below, so they join the body in this same flush.
            if (c->physicsId() != 0 && &c->world->impl() == this) ColliderChanged(c->physicsId());
        }
    }
    // Placing colliders may dirty bodies; placing never dirties colliders.
    for (std::size_t i = 0; i < dirtyColliders.size(); ++i) {
        const int index = dirtyColliders[i];
        // An index can be queued twice when a slot is freed and reused between flushes. The first
        // placement clears the flag and the second entry is skipped.
        if (colliders[index]->used && colliders[index]->dirty) PlaceCollider(index);
    }
    dirtyColliders.clear();
    // Bodies come after colliders because PlaceCollider fills the member lists that RebuildBody
    // reads. A body queued twice is rebuilt once, as the rebuild clears shapeDirty.
    for (std::size_t i = 0; i < dirtyBodies.size(); ++i) {
        const int index = dirtyBodies[i];
        if (bodies[index]->used && bodies[index]->shapeDirty) RebuildBody(index);
    }
    dirtyBodies.clear();
    // Freed only now: until the rebuilds above, body shapes could still point at the old child
    // shapes.
    retiredShapes.clear();
}

int PhysicsWorldImpl::FindOwnerBody(const Collider& collider) const {
    // A controller moves itself, so it never becomes part of a rigidbody, even when it sits below
    // one.
    if (collider.isCharacterController()) return -1;
    const Rigidbody* rigidbody = collider.GetComponentInParent<Rigidbody>();
    if (rigidbody == nullptr) return -1;
    const BodySlot* slot = BodyAt(rigidbody->physicsId());
    // An id from another world could match a slot here by index and generation. Comparing the
    // component pointer rules that out, and an unregistered rigidbody ends here too.
    if (slot == nullptr || slot->rigidbody != rigidbody) return -1;
    return SlotId::Index(rigidbody->physicsId());
}

// Sorts a collider into one of three roles: Child for a solid on a body, Own for triggers,
// controllers and statics, and Skipped when there is no usable shape. Whatever it was before is
// undone first, so the same path serves new, changed and reparented colliders.
void PhysicsWorldImpl::PlaceCollider(int index) {
    ColliderSlot& slot = *colliders[index];
    slot.dirty = false;
    Collider& collider = *slot.collider;
    const int body = FindOwnerBody(collider);
    const Vector3 scale = collider.transform()->lossyScale();

    BuiltShape shape;
    bool built = ShapeBuilder::Build(collider.shape(), scale, shape);
    if (!built && collider.shape().type == ColliderShapeType::Mesh) {
        Log::Warning("MeshCollider on '" + collider.name() + "' has no triangles; it collides with nothing");
    }
    // Triggers on a body stay out of its shape. They get an object of their own that follows the
    // body, so they add no mass and no contact response to it.
    const bool solidOnBody = body >= 0 && !collider.isTrigger();
    if (built && shape.isMesh && solidOnBody && !bodies[body]->rigidbody->isKinematic()) {
        Log::Warning("MeshCollider on '" + collider.name() +
                     "' is part of a moving rigidbody; meshes only suit static or kinematic objects, so it is ignored");
        built = false;
    }

    // The old object and membership go before the old shape is moved away, because both still
    // refer to it. DropOwnObject must precede LeaveBody, which reads the role to decide whether
    // the body needs a rebuild.
    if (slot.role == Role::Own) DropOwnObject(index);
    if (slot.body >= 0) LeaveBody(index);
    retiredShapes.push_back(std::move(slot.built));
    slot.built = std::move(shape);
    // The scale is baked into the built shape, so it is remembered for SyncOwnObjects to notice a
    // change and ask for a new build.
    slot.placedScale = scale;
    slot.placedLayer = collider.gameObject()->layer();

    if (!built) {
        slot.role = Role::Skipped;
    } else if (solidOnBody) {
        slot.role = Role::Child;
        slot.body = body;
        bodies[body]->members.push_back(index);
        // Already set when the collider was a child of this same body, since LeaveBody has just
        // queued it.
        if (!bodies[body]->shapeDirty) {
            bodies[body]->shapeDirty = true;
            dirtyBodies.push_back(body);
        }
    } else {
        MakeOwnObject(index, body);
    }
}

void PhysicsWorldImpl::ApplyMaterial(const Collider& collider, PhysicsObject& info) const {
    const PhysicMaterial& material = collider.material();
    // Bullet keeps a single sliding friction value per object, so the material's dynamic one is
    // used.
    info.friction = material.dynamicFriction;
    info.bounciness = material.bounciness;
    info.frictionCombine = static_cast<std::uint8_t>(material.frictionCombine);
    info.bounceCombine = static_cast<std::uint8_t>(material.bounceCombine);
}

void PhysicsWorldImpl::MakeOwnObject(int index, int body) {
    ColliderSlot& slot = *colliders[index];
    Collider& collider = *slot.collider;
    const std::uint32_t id = ColliderIdOf(index);
    const bool controller = collider.isCharacterController();

    slot.info = PhysicsObject{};
    slot.info.colliderId = id;
    slot.info.layer = slot.placedLayer;
    slot.info.isTrigger = collider.isTrigger();
    slot.info.hasBody = controller || body >= 0;
    // A riding trigger shares its body's owner id and so never pairs with that body's own solids.
    // A controller is its own owner. Statics get 0, which excludes nothing.
    slot.info.ownerId = controller ? id : (body >= 0 ? SlotId::BodyOwner(BodyIdOf(body)) : 0);
    ApplyMaterial(collider, slot.info);

    auto object = std::make_unique<btCollisionObject>();
    // The shape is borrowed from the slot, so the object has to be removed before slot.built is
    // replaced.
    object->setCollisionShape(slot.built.shape.get());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (slot.info.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (slot.info.hasBody) {
        // Moved by us every step, like a kinematic body, and never asleep.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        // Statics start out asleep and are not refreshed by Bullet, so SyncOwnObjects updates
        // their bounds by hand when they move.
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        object->setActivationState(ISLAND_SLEEPING);
    }
    object->setCollisionFlags(flags);
    object->setFriction(slot.info.friction);
    object->setRestitution(slot.info.bounciness);

    Vector3 position;
    Quaternion rotation;
    collider.transform()->GetPositionAndRotation(position, rotation);
    object->setWorldTransform(OwnObjectFrame(slot, position, rotation));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    slot.placedPosition = position;
    slot.placedRotation = rotation;

    // Added last, when shape, flags, transform and info are final, because the world works out the
    // object's bounds and pairing from them on insertion.
    bullet.AddObject(object.get(), &slot.info);
    slot.object = std::move(object);
    slot.role = Role::Own;
    slot.body = body;
    if (body >= 0) bodies[body]->members.push_back(index);
    slot.ownListIndex = static_cast<int>(ownObjects.size());
    ownObjects.push_back(index);
}

void PhysicsWorldImpl::DropOwnObject(int index) {
    ColliderSlot& slot = *colliders[index];
    if (slot.object) bullet.Remove(slot.object.get());
    slot.object.reset();
    // -1 means the slot is not in ownObjects. Otherwise the last entry fills the gap, as in
    // RemoveBody.
    if (slot.ownListIndex >= 0) {
        const int last = ownObjects.back();
        ownObjects[slot.ownListIndex] = last;
        colliders[last]->ownListIndex = slot.ownListIndex;
        ownObjects.pop_back();
        // Must come after the swap: when this slot was the last entry, the line that renumbers the
        // moved slot has just written an index back into it.
        slot.ownListIndex = -1;
    }
    // slot.body is left as it was, so a trigger that rode on a body also needs LeaveBody.
    slot.role = Role::Pending;
}

// Expects slot.body to be a valid index; callers check that. Only a Child changes the body's shape
// on leaving, so a riding trigger queues no rebuild.
void PhysicsWorldImpl::LeaveBody(int index) {
    ColliderSlot& slot = *colliders[index];
    BodySlot& body = *bodies[slot.body];
    RemoveFrom(body.members, index);
    if (slot.role == Role::Child) {
        slot.role = Role::Pending;
        if (!body.shapeDirty) {
            body.shapeDirty = true;
            dirtyBodies.push_back(slot.body);
        }
    }
    slot.body = -1;
}

btTransform PhysicsWorldImpl::BodyFrame(const BodySlot& slot, const Vector3& position,
                                        const Quaternion& rotation) const {
    // The offset is applied in the body's own axes. An unrotated body at (0, 1, 0) with a
    // comOffset of (0, 0.5, 0) gets its Bullet frame at (0, 1.5, 0). Multiplying by the negated
    // offset gets the transform's pose back.
    const btTransform pose(ToBt(rotation), ToBt(position));
    return pose * btTransform(btQuaternion::getIdentity(), slot.comOffset);
}

btTransform PhysicsWorldImpl::OwnObjectFrame(const ColliderSlot& slot, const Vector3& position,
                                             const Quaternion& rotation) const {
    const btTransform pose(ToBt(rotation), ToBt(position));
    const btTransform frame = pose * btTransform(btQuaternion::getIdentity(), slot.built.offset);
    // A character's capsule stays upright whatever way its object leans.
    if (slot.collider->isCharacterController()) return btTransform(btQuaternion::getIdentity(), frame.getOrigin());
    return frame;
}

void PhysicsWorldImpl::RebuildBody(int index) {
    BodySlot& b = *bodies[index];
    // Cleared before the work, so a change arriving during the rebuild can queue the body again.
    b.shapeDirty = false;
    Transform* transform = b.rigidbody->transform();
    Vector3 transformPosition;
    Quaternion transformRotation;
    transform->GetPositionAndRotation(transformPosition, transformRotation);
    // A body already simulated keeps its own pose (the transform may show an
    // interpolated one); its children are placed relative to the transform.
    Vector3 position = transformPosition;
    Quaternion rotation = transformRotation;
    if (b.inWorld) {
        // Undoes BodyFrame with the old centre of mass. This has to happen before PlaceChildren,
        // which overwrites comOffset.
        const btTransform pose = b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -b.comOffset);
        position = FromBt(pose.getOrigin());
        rotation = FromBt(pose.getRotation());
    }

    // PlaceChildren settles the child order, local poses and centre of mass; BuildBodyShape then
    // builds around that centre.
    const float totalVolume = PlaceChildren(b, transformPosition, transformRotation);
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = BuildBodyShape(b, totalVolume, compound);

    // The body leaves the world before its shape changes. The old compound is destroyed by the
    // assignment below, after the body has been pointed at the new shape.
    if (b.inWorld) bullet.Remove(b.body.get());
    b.body->setCollisionShape(shape);
    b.compound = std::move(compound);
    // A lone shape names its collider directly, while a compound names them through childIds.
    // Those pointers are set anew on each rebuild, because refilling the vector may move its
    // storage.
    b.info.colliderId = b.childIds.size() == 1 && !b.compound ? b.childIds[0] : 0;
    b.info.childIds = b.compound ? b.childIds.data() : nullptr;
    b.info.childCount = b.compound ? static_cast<int>(b.childIds.size()) : 0;

    const btTransform frame = BodyFrame(b, position, rotation);
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    if (!b.inWorld) {
        // Starts the body without a false teleport in the next SyncBodies and without a slide from
        // an older pose in Interpolate. A body already in the world keeps its history.
        b.writtenPosition = transformPosition;
        b.writtenRotation = transformRotation;
        b.previousPosition = b.currentPosition = position;
        b.previousRotation = b.currentRotation = rotation;
    }
    // Mass, sweep radius and surface all come from the shape just built, and the world inertia
    // from the new frame, so this follows both.
    ApplyBodySettings(index);
    InsertBody(b);
    // Told last, when the body is back in the world with its final centre of mass.
    jointTable->BodyRebuilt(BodyIdOf(index));
}

float PhysicsWorldImpl::PlaceChildren(BodySlot& b, const Vector3& position, const Quaternion& rotation) {
    const btTransform toBodyLocal = btTransform(ToBt(rotation), ToBt(position)).inverse();
    // A stable order, so a rebuilt compound numbers its children as before.
    b.children.clear();
    for (int member : b.members) {
        // Members also include riding triggers, which have no part in the shape or the mass.
        if (colliders[member]->role == Role::Child) b.children.push_back(member);
    }
    std::sort(b.children.begin(), b.children.end());
    b.hasForeignChildren = false;

    float totalVolume = 0.0f;
    btVector3 weighted(0, 0, 0);
    for (int child : b.children) {
        ColliderSlot& c = *colliders[child];
        Vector3 childPosition;
        Quaternion childRotation;
        c.collider->transform()->GetPositionAndRotation(childPosition, childRotation);
        const btTransform local = toBodyLocal * btTransform(ToBt(childRotation), ToBt(childPosition));
        c.placedPosition = FromBt(local.getOrigin());
        c.placedRotation = FromBt(local.getRotation());
        // A child on another object can move relative to the body, so SyncBodies checks such
        // bodies before each step. Colliders on the body's own object cannot.
        if (c.collider->gameObject() != b.rigidbody->gameObject()) b.hasForeignChildren = true;
        // The floor keeps the sum above zero when shapes report no volume, so the division below
        // and the shares in BuildBodyShape stay defined.
        const float weight = std::max(c.built.volume, 1e-9f);
        weighted += (local * c.built.offset) * weight;
        totalVolume += weight;
    }
    const Rigidbody& rb = *b.rigidbody;
    // An explicit centre wins, otherwise the volume-weighted mean is taken. Volumes 1 at x = 0 and
    // 3 at x = 4 give x = 3. A body without children has its centre at its own origin.
    b.comOffset = rb.customCenterOfMass ? ToBt(rb.explicitCenterOfMass)
                  : totalVolume > 0   ? weighted / totalVolume
                                      : btVector3(0, 0, 0);
    return totalVolume;
}

btCollisionShape* PhysicsWorldImpl::BuildBodyShape(BodySlot& b, float totalVolume,
                                                   std::unique_ptr<btCompoundShape>& compound) {
    // Shapes relative to the centre of mass; a single centred child needs no compound.
    btCollisionShape* shape = &emptyShape;
    b.childIds.clear();
    // Collected for a total mass of 1; ApplyMassAndKind scales it, so a change of mass needs no
    // rebuild.
    b.unitInertia.setValue(0, 0, 0);
    b.innerRadius = 0.0f;
    const btTransform fromCom(btQuaternion::getIdentity(), -b.comOffset);
    for (int child : b.children) {
        ColliderSlot& c = *colliders[child];
        const btTransform local = fromCom * btTransform(ToBt(c.placedRotation), ToBt(c.placedPosition)) *
                                  btTransform(btQuaternion::getIdentity(), c.built.offset);
        b.childIds.push_back(ColliderIdOf(child));
        // Contacts and ray hits report this index, and SyncBodyChildren moves the child by it, so
        // it must match the order in which children are added to the compound.
        c.childIndex = static_cast<int>(b.childIds.size()) - 1;
        // Uniform density: each child's share of the mass is its share of the volume.
        const float share = std::max(c.built.volume, 1e-9f) / totalVolume;
        btVector3 inertia;
        c.built.shape->calculateLocalInertia(share, inertia);
        const btVector3 d = local.getOrigin();
        // The parallel axis rule: a child whose mass centre lies off the body's adds its share
        // times the squared distance from each axis. Half the mass 2 units out along x adds (0, 2,
        // 2).
        const btVector3 parallel(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                 d.x() * d.x() + d.y() * d.y());
        b.unitInertia += RotatedDiagonal(local.getBasis(), inertia) + parallel * share;
        // The thinnest child sets the radius used for continuous detection. Zero stands for
        // "nothing seen yet", so the first child's value is taken as it is.
        b.innerRadius = b.innerRadius == 0.0f ? c.built.innerRadius : std::min(b.innerRadius, c.built.innerRadius);
        const bool centred =
            local.getOrigin().length2() < 1e-12f && local.getRotation().getAngleShortestPath() < 1e-5f;
        // The shape itself carries no offset, so it can be used bare only when its centre falls on
        // the centre of mass, unrotated. A single collider with an explicit centre of mass
        // elsewhere still gets a compound.
        if (b.children.size() == 1 && centred) {
            shape = c.built.shape.get();
        } else {
            if (!compound) compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
            compound->addChildShape(local, c.built.shape.get());
        }
    }
    // Bullet reads zero inertia as "cannot be turned", so a body without colliders gets 1 per axis
    // and unit of mass and still answers to torque.
    if (b.children.empty()) b.unitInertia.setValue(1, 1, 1);
    return compound ? compound.get() : shape;
}

void PhysicsWorldImpl::InsertBody(BodySlot& b) {
    b.placedLayer = b.rigidbody->gameObject()->layer();
    // The layer goes into info before the body is added, so its pairs are filtered by the current
    // one.
    b.info.layer = b.placedLayer;
    bullet.AddBody(b.body.get(), &b.info);
    b.inWorld = true;
}

void PhysicsWorldImpl::ApplyBodySettings(int index) {
    BodySlot& b = *bodies[index];
    // Read before the settings change, so that a switch between kinematic and dynamic can be
    // detected at the end.
    const bool wasDynamic = b.info.isDynamic;
    ApplyMassAndKind(b);
    ApplyConstraints(b);
    ApplyContinuous(b);
    ApplyBodyMaterial(b);
    b.body->setDamping(0, 0);  // drag is applied by SyncBodies with the usual 1 / (1 + drag·dt)
    // Setting the mass changes only the inertia along the body's own axes; this carries it over to
    // world axes for impulses applied before the next step.
    b.body->updateInertiaTensor();
    b.info.isDynamic = !b.rigidbody->isKinematic();
    b.info.hasBody = true;
    b.info.ownerId = SlotId::BodyOwner(BodyIdOf(index));
    // Kinematic and dynamic bodies pair with different things.
    if (b.inWorld && wasDynamic != b.info.isDynamic) bullet.Refilter(b.body.get());
}

void PhysicsWorldImpl::ApplyMassAndKind(BodySlot& b) {
    const Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    // setMassProps(0) marks a body static; ours are never static, so the
    // flags are set after it.
    if (rb.isKinematic()) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        // Any motion left over from being dynamic is dropped; from here on the velocity comes from
        // how SyncBodies moves the body.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setMassProps(rb.mass(), b.unitInertia * rb.mass());
        body.setCollisionFlags(body.getCollisionFlags() &
                               ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        // Bullet's ordinary activation calls cannot leave DISABLE_DEACTIVATION, so a body that was
        // kinematic has to be forced out of it or it would never sleep again.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    const bool gravity = rb.useGravity() && !rb.isKinematic();
    // Adding a body to the world gives it the world's gravity unless this flag is set. Without it,
    // the next rebuild would hand gravity back to a body that has it switched off.
    body.setFlags(gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Comes after setMassProps because Bullet stores gravity as a force, worked out from the mass.
    body.setGravity(gravity ? bullet.World().getGravity() : btVector3(0, 0, 0));
}

void PhysicsWorldImpl::ApplyConstraints(BodySlot& b) {
    const RigidbodyConstraints c = b.rigidbody->constraints();
    // A factor of 0 cancels forces and impulses along a frozen axis and 1 lets them through.
    auto free = [c](RigidbodyConstraints flag) { return HasFlag(c, flag) ? btScalar(0) : btScalar(1); };
    b.body->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                      free(RigidbodyConstraints::FreezePositionY),
                                      free(RigidbodyConstraints::FreezePositionZ)));
    const btVector3 angular(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                            free(RigidbodyConstraints::FreezeRotationZ));
    b.body->setAngularFactor(angular);
    // The factor only holds back new impulses, so spin already present about a newly frozen axis
    // is removed here.
    b.body->setAngularVelocity(b.body->getAngularVelocity() * angular);
}

void PhysicsWorldImpl::ApplyContinuous(BodySlot& b) {
    if (b.rigidbody->collisionDetectionMode() != CollisionDetectionMode::Discrete && b.innerRadius > 0) {
        // Sweep a sphere a little smaller than the shape whenever a step moves
        // the body more than half its own thickness.
        b.body->setCcdMotionThreshold(b.innerRadius * 0.5f);
        b.body->setCcdSweptSphereRadius(b.innerRadius * 0.9f);
    } else {
        // A threshold of zero turns Bullet's sweep off. Bodies without a usable inner radius end
        // up here as well, whatever mode they ask for.
        b.body->setCcdMotionThreshold(0);
        b.body->setCcdSweptSphereRadius(0);
    }
}

void PhysicsWorldImpl::ApplyBodyMaterial(BodySlot& b) {
    // One body, one surface: the first child with a material of its own.
    // Children removed since the shape was last built are skipped: their
    // slots are already free until the next flush rebuilds the list.
    const Collider* surface = nullptr;
    const Collider* first = nullptr;
    for (int child : b.children) {
        const ColliderSlot& slot = *colliders[child];
        if (!slot.used || slot.collider == nullptr) continue;
        if (first == nullptr) first = slot.collider;
        if (slot.collider->hasMaterial()) {
            surface = slot.collider;
            break;
        }
    }
    // If no child has a material of its own, the first live child's material() decides. Children
    // are sorted by slot index, so the choice does not depend on the order of registration calls.
    // With no live child the previous surface values stay.
    if (surface == nullptr) surface = first;
    if (surface != nullptr) ApplyMaterial(*surface, b.info);
    b.body->setFriction(b.info.friction);
    b.body->setRestitution(b.info.bounciness);
}

// ---------------------------------------------------------------- body helpers

Vector3 PhysicsWorldImpl::CenterOfMassOffset(std::uint32_t bodyId) {
    // Colliders or settings changed since the last step may shift the centre, so pending work is
    // done before reading it.
    Flush();
    const BodySlot* slot = BodyAt(bodyId);
    return slot ? FromBt(slot->comOffset) : Vector3::zero;
}

void PhysicsWorldImpl::MoveBody(std::uint32_t bodyId, const Vector3* position, const Quaternion* rotation) {
    BodySlot* slot = BodyAt(bodyId);
    if (slot == nullptr) return;
    // Only records the target; the next SyncBodies applies it. Position and rotation are kept
    // apart, so one can be set without the other, and a later call before the step replaces the
    // earlier target.
    if (position) {
        slot->hasMovePosition = true;
        slot->movePosition = *position;
    }
    if (rotation) {
        slot->hasMoveRotation = true;
        slot->moveRotation = rotation->normalized();
    }
}

void PhysicsWorldImpl::TeleportBody(std::uint32_t bodyId, const Vector3* position, const Quaternion* rotation) {
    Flush();
    BodySlot* slot = BodyAt(bodyId);
    if (slot == nullptr) return;
    Transform* transform = slot->rigidbody->transform();
    Vector3 p;
    Quaternion r;
    transform->GetPositionAndRotation(p, r);
    // The transform may show an interpolated pose. Starting from the simulated one means that
    // moving only the position keeps the body's true rotation, and the other way round.
    if (slot->inWorld) {
        const btTransform pose =
            slot->body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -slot->comOffset);
        p = FromBt(pose.getOrigin());
        r = FromBt(pose.getRotation());
    }
    if (position) p = *position;
    if (rotation) r = rotation->normalized();
    transform->SetPositionAndRotation(p, r);
    // Read back instead of copied, because a transform may return slightly different numbers than
    // it was given. SyncBodies compares with this and would otherwise see a second teleport.
    transform->GetPositionAndRotation(slot->writtenPosition, slot->writtenRotation);
    // Both ends of the interpolation are set to the target, so the jump is not drawn as a fast
    // slide.
    slot->previousPosition = slot->currentPosition = p;
    slot->previousRotation = slot->currentRotation = r;
    const btTransform frame = BodyFrame(*slot, p, r);
    slot->body->setWorldTransform(frame);
    slot->body->setInterpolationWorldTransform(frame);
    // The world inertia is otherwise that of the orientation before the jump
    // until the next step has moved the body.
    slot->body->updateInertiaTensor();
    // Refreshes the bounds now, so queries made before the next step find the body at its new
    // place.
    if (slot->inWorld) bullet.World().updateSingleAabb(slot->body.get());
    slot->body->activate(true);
}

void PhysicsWorldImpl::ForgetContacts(std::uint32_t bodyId) {
    BodySlot* slot = BodyAt(bodyId);
    if (slot == nullptr || !slot->inWorld) return;
    const btCollisionObject* body = slot->body.get();
    btDispatcher* dispatcher = bullet.World().getDispatcher();
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        // The body can be on either side of a manifold. Only the stored points are emptied; the
        // manifold stays with the dispatcher, and points that still apply are found again in a
        // later step.
        if (manifold->getBody0() == body || manifold->getBody1() == body) manifold->clearManifold();
    }
}

void PhysicsWorldImpl::ControllerMoved(std::uint32_t colliderId) {
    ColliderSlot* slot = ColliderAt(colliderId);
    // A controller that is not placed yet has no Bullet object to move; the next Flush will read
    // its transform anyway.
    if (slot == nullptr || slot->role != Role::Own) return;
    Vector3 position;
    Quaternion rotation;
    slot->collider->transform()->GetPositionAndRotation(position, rotation);
    slot->object->setWorldTransform(OwnObjectFrame(*slot, position, rotation));
    // Recording the pose keeps SyncOwnObjects from treating the same move as a new one.
    slot->placedPosition = position;
    slot->placedRotation = rotation;
    bullet.World().updateSingleAabb(slot->object.get());
}

bool PhysicsWorldImpl::ControllerShape(std::uint32_t colliderId, const btConvexShape*& shape, btVector3& offset,
                                       int& layer) {
    Flush();
    ColliderSlot* slot = ColliderAt(colliderId);
    // The outputs are set only on success. The shape is checked to be convex before the cast, and
    // the pointer is borrowed: placing the collider again retires the shape.
    if (slot == nullptr || slot->role != Role::Own || !slot->built.shape->isConvex()) return false;
    shape = static_cast<const btConvexShape*>(slot->built.shape.get());
    offset = slot->built.offset;
    layer = slot->info.layer;
    return true;
}

Bounds PhysicsWorldImpl::ColliderBounds(std::uint32_t colliderId) const {
    const ColliderSlot* slot = ColliderAt(colliderId);
    // Being const, this cannot flush. A collider with no shape in the world gets an empty box at
    // its transform, and an unknown id gets one at the origin.
    if (slot == nullptr || slot->role == Role::Pending || slot->role == Role::Skipped) {
        const Vector3 where = slot ? slot->collider->transform()->position() : Vector3::zero;
        return Bounds(where, Vector3::zero);
    }
    btTransform world;
    if (slot->role == Role::Own) {
        world = slot->object->getWorldTransform();
    } else {
        const BodySlot& b = *bodies[slot->body];
        world = b.body->getWorldTransform();
        // Inside a compound the child has its own offset from the centre of mass; a bare shape
        // sits exactly on the body's frame.
        if (b.compound) world = world * b.compound->getChildTransform(slot->childIndex);
    }
    btVector3 min;
    btVector3 max;
    slot->built.shape->getAabb(world, min, max);
    Bounds bounds;
    bounds.SetMinMax(FromBt(min), FromBt(max));
    return bounds;
}

// ---------------------------------------------------------------- step

void PhysicsWorldImpl::SetIgnoreLayerCollision(int a, int b, bool ignore) {
    bullet.SetIgnoreLayerCollision(a, b, ignore);
}

void PhysicsWorldImpl::Step(float dt) {
    // A nested step would refill the tracker while Dispatch is still walking its events.
    if (dispatching) {
        Log::Warning("PhysicsWorld: a step was asked for from inside a contact callback; ignored");
        return;
    }
    Flush();
    SyncBodies(dt);  // first: triggers riding on bodies are placed from them
    SyncOwnObjects();
    wheelSolver->Step(dt);
    bullet.Step(dt);
    // Poses go back to the transforms before contacts are sent, so callbacks read positions from
    // after this step.
    WriteBack();
    tracker.BeginStep();
    bullet.CollectContacts(tracker, contactOffset);
    tracker.EndStep();
    Dispatch();
}

void PhysicsWorldImpl::SyncOwnObjects() {
    for (int index : ownObjects) {
        ColliderSlot& slot = *colliders[index];
        Collider& collider = *slot.collider;
        const int layer = collider.gameObject()->layer();
        // Layers are polled here instead of being announced, so a change takes effect at the next
        // step. info.layer is updated before Refilter asks for the pairs to be judged again.
        if (layer != slot.placedLayer) {
            slot.placedLayer = layer;
            slot.info.layer = layer;
            bullet.Refilter(slot.object.get());
        }
        Transform* transform = collider.transform();
        Vector3 position;
        Quaternion rotation;
        transform->GetPositionAndRotation(position, rotation);
        if (slot.body >= 0) RidingPose(slot, position, rotation);
        if (Moved(position, slot.placedPosition) || Turned(rotation, slot.placedRotation)) {
            slot.object->setWorldTransform(OwnObjectFrame(slot, position, rotation));
            slot.placedPosition = position;
            slot.placedRotation = rotation;
            // Objects that ride on bodies are active and refreshed by Bullet; statics are not.
            if (!slot.info.hasBody) bullet.World().updateSingleAabb(slot.object.get());
        }
        // A new scale needs a new shape. It is only queued, as placing the collider now would
        // alter ownObjects during the loop; the next Flush picks it up.
        if (Moved(transform->lossyScale(), slot.placedScale)) ColliderChanged(ColliderIdOf(index));
    }
}

void PhysicsWorldImpl::RidingPose(const ColliderSlot& slot, Vector3& position, Quaternion& rotation) const {
    // An interpolated body's transform lags its simulation by up to a step; a
    // trigger riding on it is placed from the body itself, at the same offset.
    const BodySlot& b = *bodies[slot.body];
    if (!b.inWorld) return;
    Vector3 bodyPosition;
    Quaternion bodyRotation;
    b.rigidbody->transform()->GetPositionAndRotation(bodyPosition, bodyRotation);
    // Both poses come from the displayed transforms, so their lag cancels out. A body shown at x =
    // 1.9 but simulated at 2.0, with its trigger shown at 2.4, gives an offset of 0.5 and places
    // the trigger at 2.5.
    const btTransform relative = btTransform(ToBt(bodyRotation), ToBt(bodyPosition)).inverse() *
                                 btTransform(ToBt(rotation), ToBt(position));
    const btTransform pose = b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -b.comOffset);
    const btTransform world = pose * relative;
    position = FromBt(world.getOrigin());
    rotation = FromBt(world.getRotation());
}

void PhysicsWorldImpl::SyncBodies(float dt) {
    for (int index : liveBodies) {
        BodySlot& b = *bodies[index];
        if (!b.inWorld) continue;
        btRigidBody& body = *b.body;
        Rigidbody& rb = *b.rigidbody;
        const int layer = rb.gameObject()->layer();
        if (layer != b.placedLayer) {
            b.placedLayer = layer;
            b.info.layer = layer;
            bullet.Refilter(&body);
        }
        // Done before the pose is read, since child offsets are measured against the body's
        // transform and not against Bullet's frame.
        if (b.hasForeignChildren) SyncBodyChildren(index);

        Vector3 position;
        Quaternion rotation;
        rb.transform()->GetPositionAndRotation(position, rotation);
        // WriteBack and Interpolate both record what they write, so a difference here means game
        // code moved the object. A transform write that skipped the record would be taken for a
        // teleport and wake the body.
        const bool teleported = Moved(position, b.writtenPosition) || Turned(rotation, b.writtenRotation);
        if (rb.isKinematic()) {
            // Kinematic bodies go where they are told; Bullet derives their
            // velocity from the move, so they push what is in the way.
            if (b.hasMovePosition) position = b.movePosition;
            if (b.hasMoveRotation) rotation = b.moveRotation;
            // Only the world transform is set. Bullet compares it with the interpolation
            // transform, still at the old pose, to get the velocity; setting both, as for a
            // dynamic body, would make the move look like standing still.
            body.setWorldTransform(BodyFrame(b, position, rotation));
            b.writtenPosition = position;
            b.writtenRotation = rotation;
        } else if (teleported || b.hasMovePosition || b.hasMoveRotation) {
            // A queued move wins over a teleport made in the same interval.
            if (b.hasMovePosition) position = b.movePosition;
            if (b.hasMoveRotation) rotation = b.moveRotation;
            const btTransform frame = BodyFrame(b, position, rotation);
            body.setWorldTransform(frame);
            body.setInterpolationWorldTransform(frame);
            body.updateInertiaTensor();
            body.activate(true);
            // A jump is shown at once, not blended from the old pose.
            b.previousPosition = b.currentPosition = position;
            b.previousRotation = b.currentRotation = rotation;
            b.hasMovePosition = b.hasMoveRotation = false;
            if (Moved(position, b.writtenPosition) || Turned(rotation, b.writtenRotation)) {
                rb.transform()->SetPositionAndRotation(position, rotation);
            }
            b.writtenPosition = position;
            b.writtenRotation = rotation;
        }
        if (!rb.isKinematic() && body.isActive()) {
            // Dividing only shrinks the velocity and cannot reverse it, however large the drag. At
            // drag 1 and dt 0.02, a speed of 10 becomes about 9.8.
            if (rb.drag() > 0) body.setLinearVelocity(body.getLinearVelocity() / (1.0f + rb.drag() * dt));
            if (rb.angularDrag() > 0) {
                body.setAngularVelocity(body.getAngularVelocity() / (1.0f + rb.angularDrag() * dt));
            }
        }
        // Kept from before the solver runs, so that callbacks can report the speed of the impact
        // and not what is left after the bounce.
        b.stepStartVelocity = FromBt(body.getLinearVelocity());
    }
}

void PhysicsWorldImpl::SyncBodyChildren(int index) {
    BodySlot& b = *bodies[index];
    Transform* transform = b.rigidbody->transform();
    Vector3 position;
    Quaternion rotation;
    transform->GetPositionAndRotation(position, rotation);
    const btTransform toBodyLocal = btTransform(ToBt(rotation), ToBt(position)).inverse();
    const btTransform fromCom(btQuaternion::getIdentity(), -b.comOffset);
    bool changed = false;
    for (int child : b.children) {
        ColliderSlot& c = *colliders[child];
        Vector3 childPosition;
        Quaternion childRotation;
        c.collider->transform()->GetPositionAndRotation(childPosition, childRotation);
        const btTransform local = toBodyLocal * btTransform(ToBt(childRotation), ToBt(childPosition));
        const Vector3 localPosition = FromBt(local.getOrigin());
        const Quaternion localRotation = FromBt(local.getRotation());
        // Unmoved children are skipped, so a rigid hierarchy costs no compound updates. The
        // comparison is in the body's space, where moving the whole body changes nothing.
        if (!Moved(localPosition, c.placedPosition) && !Turned(localRotation, c.placedRotation)) continue;
        c.placedPosition = localPosition;
        c.placedRotation = localRotation;
        changed = true;
        if (b.compound) {
            // The centre of mass and inertia stay those of the last rebuild. The child has to be
            // placed around that same centre, because BodyFrame still uses it.
            b.compound->updateChildTransform(c.childIndex,
                                             fromCom * local * btTransform(btQuaternion::getIdentity(), c.built.offset));
        }
    }
    // A lone child that moved off the centre needs a compound after all.
    if (changed && !b.compound && !b.shapeDirty) {
        b.shapeDirty = true;
        dirtyBodies.push_back(index);
    }
}

void PhysicsWorldImpl::WriteBack() {
    for (int index : liveBodies) {
        BodySlot& b = *bodies[index];
        if (!b.inWorld) continue;
        Rigidbody& rb = *b.rigidbody;
        if (rb.isKinematic()) {
            // A kinematic body's transform is its source and needs no writing, except when
            // MoveBody gave a target; SyncBodies has applied that to Bullet and it now reaches the
            // transform.
            if (b.hasMovePosition || b.hasMoveRotation) {
                rb.transform()->SetPositionAndRotation(b.writtenPosition, b.writtenRotation);
                b.hasMovePosition = b.hasMoveRotation = false;
            }
            b.previousPosition = b.currentPosition;
            b.previousRotation = b.currentRotation;
            b.currentPosition = b.writtenPosition;
            b.currentRotation = b.writtenRotation;
            continue;
        }
        if (!b.body->isActive()) {
            // Closing the gap between the two poses lets Interpolate come to rest on the final
            // one. The transform is not written, so a sleeping body causes no hierarchy updates.
            b.previousPosition = b.currentPosition;
            b.previousRotation = b.currentRotation;
            continue;
        }
        const btTransform pose = b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -b.comOffset);
        const Vector3 position = FromBt(pose.getOrigin());
        const Quaternion rotation = FromBt(pose.getRotation());
        b.previousPosition = b.currentPosition;
        b.previousRotation = b.currentRotation;
        b.currentPosition = position;
        b.currentRotation = rotation;
        rb.transform()->SetPositionAndRotation(position, rotation);
        // Marks this pose as our own write, so the next SyncBodies does not mistake it for a
        // teleport.
        b.writtenPosition = position;
        b.writtenRotation = rotation;
    }
}

void PhysicsWorldImpl::Interpolate(float alpha) {
    for (int index : liveBodies) {
        BodySlot& b = *bodies[index];
        Rigidbody& rb = *b.rigidbody;
        // Kinematic bodies show where game code put them.
        if (!b.inWorld || rb.isKinematic() || rb.interpolation() != RigidbodyInterpolation::Interpolate) continue;
        // Alpha 0 shows the pose before the last step and 1 the pose after it: from x = 1 to x =
        // 2, alpha 0.25 shows 1.25. The display therefore trails the simulation by up to one step.
        const Vector3 position = Vector3::LerpUnclamped(b.previousPosition, b.currentPosition, alpha);
        const Quaternion rotation = Quaternion::SlerpUnclamped(b.previousRotation, b.currentRotation, alpha);
        // A resting body already shows this pose, so its transform is left alone.
        if (!Moved(position, b.writtenPosition) && !Turned(rotation, b.writtenRotation)) continue;
        rb.transform()->SetPositionAndRotation(position, rotation);
        b.writtenPosition = position;
        b.writtenRotation = rotation;
    }
}

// ---------------------------------------------------------------- callbacks

bool PhysicsWorldImpl::IsLive(std::uint32_t colliderId) const {
    // An id that no longer resolves counts as not live, so callers can ask again after a callback
    // that may have removed or disabled either collider.
    const ColliderSlot* slot = ColliderAt(colliderId);
    if (slot == nullptr) return false;
    const GameObject* go = slot->collider->gameObject();
    return go != nullptr && go->activeInHierarchy() && slot->collider->enabled();
}

Vector3 PhysicsWorldImpl::StartVelocity(std::uint32_t colliderId) const {
    const ColliderSlot* slot = ColliderAt(colliderId);
    if (slot == nullptr) return Vector3::zero;
    // This is the velocity at the centre of mass; spin at the contact point is not included. A
    // collider without a body counts as still unless it is a controller.
    if (slot->body >= 0) return bodies[slot->body]->stepStartVelocity;
    if (slot->collider->isCharacterController()) return static_cast<CharacterController*>(slot->collider)->velocity();
    return Vector3::zero;
}

bool PhysicsWorldImpl::HasListeners(const GameObject& go, ListenerCache& cache) {
    const int count = go.componentCount();
    // There is at least one component, because the object holds the collider or rigidbody that led
    // here.
    const int lastId = go.GetComponentAt(count - 1)->GetInstanceID();
    // The count and the last component's id together show whether the list changed. Removing one
    // component and adding another leaves the count at 3 but brings a new last id, so the scan
    // with its casts runs again.
    if (count == cache.count && lastId == cache.lastId) return cache.any;
    cache = ListenerCache{count, lastId, false};
    for (int i = 0; i < count && !cache.any; ++i) {
        const Component* c = go.GetComponentAt(i);
        const auto* behaviour = dynamic_cast<const Behaviour*>(c);
        // Colliders are left out even when they are behaviours, otherwise each object with a
        // collider would count as listening.
        cache.any = behaviour != nullptr && behaviour->receivesContactCallbacks() &&
                    dynamic_cast<const Collider*>(c) == nullptr;
    }
    return cache.any;
}

bool PhysicsWorldImpl::Listens(std::uint32_t colliderId) {
    ColliderSlot* slot = ColliderAt(colliderId);
    if (slot == nullptr) return false;
    // Covers the same objects that Receivers returns: the collider's own and, if different, its
    // body's. Comparing the two avoids scanning one object twice.
    if (HasListeners(*slot->collider->gameObject(), slot->listeners)) return true;
    if (slot->body < 0) return false;
    BodySlot& body = *bodies[slot->body];
    return body.rigidbody->gameObject() != slot->collider->gameObject() &&
           HasListeners(*body.rigidbody->gameObject(), body.listeners);
}

void PhysicsWorldImpl::Dispatch() {
    dispatching = true;
    // Callbacks may remove colliders while this runs. Events hold ids, not pointers, so a removed
    // side simply stops resolving.
    for (const ContactEvent& event : tracker.Events()) DispatchEvent(event);
    dispatching = false;
}

void PhysicsWorldImpl::DispatchEvent(const ContactEvent& event) {
    // Most contacts in a big scene (crates on the ground) have nobody listening.
    if (!Listens(event.a) && !Listens(event.b)) return;
    // Both sides must still be registered, active and enabled, whatever the phase; this applies to
    // an Exit as well.
    if (!IsLive(event.a) || !IsLive(event.b)) return;
    // A negative index means the event has no stored contacts.
    const TrackedPair* pair = event.pair >= 0 ? &tracker.Pairs()[event.pair] : nullptr;
    if (event.isTrigger) {
        // Both sides hear of the pair, each with the other as its argument.
        SendTrigger(event.phase, event.a, event.b);
        SendTrigger(event.phase, event.b, event.a);
    } else {
        SendCollision(event.phase, event.a, event.b, pair);
        SendCollision(event.phase, event.b, event.a, pair);
    }
}

int PhysicsWorldImpl::Receivers(std::uint32_t self, GameObject* (&out)[2]) {
    out[0] = out[1] = nullptr;
    Collider* selfCollider = FindCollider(self);
    if (selfCollider == nullptr) return 0;
    out[0] = selfCollider->gameObject();
    Rigidbody* body = AttachedBody(self);
    // A child collider on a moving object reports twice, to its own object and to the one with the
    // rigidbody. When these are the same object it is told once.
    if (body == nullptr || body->gameObject() == out[0]) return 1;
    out[1] = body->gameObject();
    return 2;
}

void PhysicsWorldImpl::SendTrigger(ContactPhase phase, std::uint32_t self, std::uint32_t other) {
    if (!Listens(self)) return;
    GameObject* receivers[2];
    const int count = Receivers(self, receivers);
    for (int i = 0; i < count; ++i) {
        GameObject* receiver = receivers[i];
        // Any callback may have switched either side off.
        if (!IsLive(self) || !IsLive(other)) continue;
        // IsLive has just resolved this id, so the lookup cannot return null.
        Collider& otherCollider = *FindCollider(other);
        switch (phase) {
            case ContactPhase::Enter: receiver->SendTriggerEnter(otherCollider); break;
            case ContactPhase::Stay: receiver->SendTriggerStay(otherCollider); break;
            case ContactPhase::Exit: receiver->SendTriggerExit(otherCollider); break;
        }
    }
}

void PhysicsWorldImpl::FillCollision(std::uint32_t self, std::uint32_t other, const TrackedPair* pair,
                                     Collision& out) {
    Collider* selfCollider = FindCollider(self);
    Collider* otherCollider = FindCollider(other);
    Rigidbody* otherBody = AttachedBody(other);
    out.collider = otherCollider;
    out.rigidbody = otherBody;
    // Names the object that carries the rigidbody when there is one, so a hit on a child collider
    // reports the whole moving object; `collider` still names the part.
    out.gameObject = otherBody ? otherBody->gameObject() : otherCollider->gameObject();
    out.transform = out.gameObject->transform();
    // Seen from self: falling at -5 on y onto a static floor gives 0 - (-5) = +5 on y.
    out.relativeVelocity = StartVelocity(other) - StartVelocity(self);
    contactScratch.clear();
    if (pair != nullptr) {
        // Stored normals point towards the lower id.
        const float sign = self == pair->a ? 1.0f : -1.0f;
        for (const TrackedContact& c : tracker.Contacts(*pair)) {
            contactScratch.push_back(ContactPoint{Vector3(c.point[0], c.point[1], c.point[2]),
                                                  Vector3(c.normal[0], c.normal[1], c.normal[2]) * sign,
                                                  c.separation, selfCollider, otherCollider});
        }
    }
    out.contacts = contactScratch;
}

void PhysicsWorldImpl::SendCollision(ContactPhase phase, std::uint32_t self, std::uint32_t other,
                                     const TrackedPair* pair) {
    if (!Listens(self)) return;
    GameObject* receivers[2];
    const int count = Receivers(self, receivers);
    for (int i = 0; i < count; ++i) {
        GameObject* receiver = receivers[i];
        if (!IsLive(self) || !IsLive(other)) continue;
        Collision collision;
        // Filled again for each receiver, since the previous callback may have changed the body or
        // the objects involved. An Exit passes no pair and so carries no contact points.
        FillCollision(self, other, phase == ContactPhase::Exit ? nullptr : pair, collision);
        switch (phase) {
            case ContactPhase::Enter: receiver->SendCollisionEnter(collision); break;
            case ContactPhase::Stay: receiver->SendCollisionStay(collision); break;
            case ContactPhase::Exit: receiver->SendCollisionExit(collision); break;
        }
    }
}

// ---------------------------------------------------------------- navigation

void PhysicsWorldImpl::CollectStaticGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles,
                                             int layerMask) {
    // Colliders added or changed since the last step are placed first, so they are part of the
    // result.
    Flush();
    for (int index : ownObjects) {
        const ColliderSlot& slot = *colliders[index];
        // Solids on a rigidbody are not in ownObjects at all. This drops what else is not fixed
        // ground: controllers, and triggers with or without a body.
        if (slot.info.hasBody || slot.info.isTrigger) continue;
        // One bit per layer: a mask of 5 takes in layers 0 and 2.
        if ((layerMask & (1 << slot.info.layer)) == 0) continue;
        StaticGeometry::Append(slot.built, slot.object->getWorldTransform(), vertices, triangles);
    }
}

}  // namespace fc
