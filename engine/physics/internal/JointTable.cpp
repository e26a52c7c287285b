/*
 * Turns joint definitions into Bullet constraints and keeps them in reusable slots reached through
 * generation-checked ids. Create checks the definition, stores the anchors, axis and relative
 * rotation in the slot, lets Build choose the constraint class, and has PlaceFrames fill in the
 * frames before the constraint enters the world. The stored geometry does not depend on the centre
 * of mass, so PlaceFrames can run again whenever that moves. Joints end through Release, whether
 * by id, with one of their bodies, or when the table is cleared.
 */
#include "engine/physics/internal/JointTable.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fc {

namespace {

// Joints pull their error back faster than Bullet's default (0.2 per step),
// so a kingpin stays on its coupling under a truck's braking.
constexpr btScalar jointErp = 0.8f;
// The middle axis of the ball's Euler decomposition must stay short of 90 degrees.
constexpr float maxPitchLimit = 85.0f;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Limits are in degrees. 180 or more counts as free, and so does NaN, because the comparison is
// negated.
bool Free(float limit) { return !(limit < 180.0f); }

std::string Describe(const JointDef& def) {
    const std::string a = def.bodyA ? "'" + def.bodyA->name() + "'" : std::string("nothing");
    const std::string b = def.bodyB ? "'" + def.bodyB->name() + "'" : std::string("the world");
    return "Joint between " + a + " and " + b;
}

}  // namespace

// Stores one world point in each body's local space, so the anchors coincide at the current pose.
// Without `b` the pivot stays in world space. A null `a` leaves anchorA at its default, and Check
// later refuses the definition.
JointDef JointDef::FromWorldPivot(JointType type, Rigidbody* a, Rigidbody* b, const Vector3& pivot) {
    JointDef def;
    def.type = type;
    def.bodyA = a;
    def.bodyB = b;
    if (a != nullptr) def.anchorA = a->transform()->InverseTransformPoint(pivot);
    def.anchorB = b != nullptr ? b->transform()->InverseTransformPoint(pivot) : pivot;
    return def;
}

struct JointTable::Slot {
    std::uint32_t generation = 1;
    bool used = false;
    JointDef def;  // bodies as given; only read while both ids still resolve
    std::uint32_t bodyA = 0;
    std::uint32_t bodyB = 0;  // 0: the world
    // Anchors and the hinge axis in each body's rotated, unscaled transform
    // frame (B's in the world without a body B); B's rotation seen from A at creation.
    btVector3 anchorA{0, 0, 0};
    btVector3 anchorB{0, 0, 0};
    btVector3 axisA{1, 0, 0};
    btQuaternion relative = btQuaternion::getIdentity();
    // Owned here; the Bullet world holds a plain pointer, so the constraint must leave the world
    // before this is reset.
    std::unique_ptr<btTypedConstraint> constraint;
};

JointTable::JointTable(PhysicsWorldImpl& impl) : impl(impl) {}

// Clear reaches the Bullet world through `impl`, so the scene must still exist when the table is
// destroyed.
JointTable::~JointTable() { Clear(); }

// Release advances the slot's generation, so an id from before it no longer matches even once the
// slot holds another joint. An id value of 0 is refused outright.
JointTable::Slot* JointTable::At(JointId id) const {
    const int index = SlotId::Index(id.value);
    if (id.value == 0 || index >= static_cast<int>(slots.size())) return nullptr;
    Slot* slot = slots[index].get();
    return slot->used && slot->generation == SlotId::Generation(id.value) ? slot : nullptr;
}

bool JointTable::Check(const JointDef& def, std::uint32_t& bodyA, std::uint32_t& bodyB) const {
    if (def.bodyA == nullptr) {
        Log::Warning(Describe(def) + ": body A is missing; no joint made");
        return false;
    }
    if (def.bodyA == def.bodyB) {
        Log::Warning(Describe(def) + ": both ends are the same body; no joint made");
        return false;
    }
    if (!Finite(def.anchorA) || !Finite(def.anchorB) || !Finite(def.axis)) {
        Log::Warning(Describe(def) + ": an anchor or the axis is not finite; no joint made");
        return false;
    }
    PhysicsWorldImpl::BodyView view;
    bodyA = def.bodyA->physicsId();
    bodyB = def.bodyB ? def.bodyB->physicsId() : 0;
    // Comparing view.rigidbody with the given pointer makes sure the id resolves to this very
    // component and not just to some body.
    if (!impl.ViewBody(bodyA, view) || view.rigidbody != def.bodyA || !view.inWorld ||
        (def.bodyB && (!impl.ViewBody(bodyB, view) || view.rigidbody != def.bodyB || !view.inWorld))) {
        Log::Warning(Describe(def) + ": a body is not in the physics world (inactive or disabled); no joint made");
        return false;
    }
    // The limit is on the squared length, so axes shorter than 1e-6 are refused; Create normalizes
    // the axis and needs a direction.
    if (def.type == JointType::Hinge && def.axis.sqrMagnitude() < 1e-12f) {
        Log::Warning(Describe(def) + ": the hinge axis is zero; no joint made");
        return false;
    }
    return true;
}

JointId JointTable::Create(const JointDef& def) {
    impl.Flush();
    std::uint32_t bodyA = 0;
    std::uint32_t bodyB = 0;
    if (!Check(def, bodyA, bodyB)) return JointId{};
    int index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        // The new index equals the current size, so a size of exactly indexMask still fits and one
        // more does not.
        if (slots.size() > SlotId::indexMask) {
            Log::Error("PhysicsWorld: too many joints; this one is left out");
            return JointId{};
        }
        // Slots are allocated one by one, so a Slot reference stays valid when the vector grows.
        slots.push_back(std::make_unique<Slot>());
        index = static_cast<int>(slots.size()) - 1;
    }
    Slot& slot = *slots[index];
    slot.used = true;
    slot.def = def;
    slot.bodyA = bodyA;
    slot.bodyB = bodyB;

    Vector3 positionA;
    Quaternion rotationA;
    def.bodyA->transform()->GetPositionAndRotation(positionA, rotationA);
    // Going through world space and undoing only position and rotation leaves the scale baked into
    // the anchor. For an unrotated body at (10, 0, 0) with scale 2, anchor (1, 0, 0) becomes world
    // (12, 0, 0) and is stored as (2, 0, 0).
    slot.anchorA = ToBt(Quaternion::Inverse(rotationA) * (def.bodyA->transform()->TransformPoint(def.anchorA) - positionA));
    slot.axisA = ToBt(Quaternion::Inverse(rotationA) * def.bodyA->transform()->TransformDirection(def.axis)).normalized();
    Quaternion rotationB = Quaternion::identity;
    if (def.bodyB != nullptr) {
        Vector3 positionB;
        def.bodyB->transform()->GetPositionAndRotation(positionB, rotationB);
        slot.anchorB = ToBt(Quaternion::Inverse(rotationB) * (def.bodyB->transform()->TransformPoint(def.anchorB) - positionB));
    } else {
        slot.anchorB = ToBt(def.anchorB);
    }
    // Without a body B, rotationB is identity and this is just the inverse of A's rotation.
    slot.relative = ToBt(Quaternion::Inverse(rotationA) * rotationB);

    // Build leaves placeholder frames, so PlaceFrames has to run before the world can solve the
    // constraint. Bullet's second argument disables collision between the linked bodies, hence the
    // negation.
    slot.constraint = Build(slot);
    PlaceFrames(slot);
    impl.scene().World().addConstraint(slot.constraint.get(), !def.collideConnected);
    live.push_back(index);
    return JointId{SlotId::Make(index, slot.generation)};
}

// Picks the cheapest class that can express the joint: a hinge, a point-to-point ball when no
// angle is limited, or else a six-axis constraint. A joint to the world uses Bullet's shared fixed
// body as its second end.
std::unique_ptr<btTypedConstraint> JointTable::Build(Slot& slot) {
    PhysicsWorldImpl::BodyView a;
    PhysicsWorldImpl::BodyView b;
    impl.ViewBody(slot.bodyA, a);
    btRigidBody& bodyB = slot.bodyB != 0 && impl.ViewBody(slot.bodyB, b) ? *b.body : btTypedConstraint::getFixedBody();
    const JointDef& def = slot.def;
    const btTransform identity = btTransform::getIdentity();

    if (def.type == JointType::Hinge) {
        auto hinge = std::make_unique<btHingeConstraint>(*a.body, bodyB, identity, identity, false);
        // From -30 to 45 degrees sets a limit. From -180 to 180 spans 360 and a reversed range
        // fails the second test; both leave the hinge turning freely, which is Bullet's default.
        if (def.upperAngle - def.lowerAngle < 360.0f && def.upperAngle >= def.lowerAngle) {
            hinge->setLimit(btRadians(def.lowerAngle), btRadians(def.upperAngle));
        }
        hinge->setParam(BT_CONSTRAINT_ERP, jointErp);
        hinge->setParam(BT_CONSTRAINT_STOP_ERP, jointErp);
        return hinge;
    }
    const bool freeBall =
        def.type == JointType::Ball && Free(def.yawLimit) && Free(def.pitchLimit) && Free(def.rollLimit);
    if (freeBall) {
        auto ball = std::make_unique<btPoint2PointConstraint>(*a.body, bodyB, btVector3(0, 0, 0), btVector3(0, 0, 0));
        ball->setParam(BT_CONSTRAINT_ERP, jointErp);
        ball->setParam(BT_CONSTRAINT_CFM, 0);
        return ball;
    }
    // Fixed and limited ball: linear axes locked; yaw first in the Euler
    // order so it may swing all the way round while pitch stays in range.
    auto six = std::make_unique<btGeneric6DofSpring2Constraint>(*a.body, bodyB, identity, identity, RO_YXZ);
    six->setLinearLowerLimit(btVector3(0, 0, 0));
    six->setLinearUpperLimit(btVector3(0, 0, 0));
    if (def.type == JointType::Fixed) {
        six->setAngularLowerLimit(btVector3(0, 0, 0));
        six->setAngularUpperLimit(btVector3(0, 0, 0));
    } else {
        // Bullet reads a lower limit above the upper one as a free axis, hence (1, -1). Otherwise
        // the range is symmetric: a pitch limit of 120 is capped to -85..85 degrees. The 180 cap
        // changes nothing, since limits that get this far are already below it.
        auto range = [](float limit, float cap) {
            return Free(limit) ? btVector3(1, -1, 0) : btVector3(-btRadians(std::min(limit, cap)),
                                                                   btRadians(std::min(limit, cap)), 0);
        };
        const btVector3 pitch = range(def.pitchLimit, maxPitchLimit);
        const btVector3 yaw = range(def.yawLimit, 180.0f);
        const btVector3 roll = range(def.rollLimit, 180.0f);
        six->setAngularLowerLimit(btVector3(pitch.x(), yaw.x(), roll.x()));
        six->setAngularUpperLimit(btVector3(pitch.y(), yaw.y(), roll.y()));
    }
    // Axes 0 to 2 are linear and 3 to 5 angular. This constraint holds locked axes through their
    // limits, so the stop parameters set how firmly they are kept.
    for (int axis = 0; axis < 6; ++axis) {
        six->setParam(BT_CONSTRAINT_STOP_ERP, jointErp, axis);
        six->setParam(BT_CONSTRAINT_STOP_CFM, 0, axis);
    }
    return six;
}

// Derives the frames from the slot's stored anchors and rotation, never from the current pose, so
// calling it again does not reset a joint that has swung or drifted. With anchorA (0, 1, 0) and a
// centre of mass offset of (0, 0.5, 0), the pivot is (0, 0.5, 0). A world anchor is not shifted.
void JointTable::PlaceFrames(Slot& slot) {
    // Bullet's frames are about each body's centre of mass.
    PhysicsWorldImpl::BodyView a;
    PhysicsWorldImpl::BodyView b;
    impl.ViewBody(slot.bodyA, a);
    const bool hasB = slot.bodyB != 0 && impl.ViewBody(slot.bodyB, b);
    const btVector3 pivotA = slot.anchorA - a.comOffset;
    const btVector3 pivotB = hasB ? slot.anchorB - b.comOffset : slot.anchorB;
    // In B's frame (or the world's), the rotation that lined up with A's frame at creation.
    const btQuaternion toA = slot.relative.inverse();

    switch (slot.def.type) {
        case JointType::Hinge: {
            auto* hinge = static_cast<btHingeConstraint*>(slot.constraint.get());
            // Bullet's hinge turns about the Z axis of its frame, so Z is rotated onto the stored
            // axis. Giving B the same frame through toA makes the pose at creation angle zero,
            // from which the limits are measured.
            const btQuaternion axisFrame = shortestArcQuat(btVector3(0, 0, 1), slot.axisA);
            hinge->setFrames(btTransform(axisFrame, pivotA), btTransform(toA * axisFrame, pivotB));
            break;
        }
        case JointType::Ball:
        case JointType::Fixed:
            // A ball may have been built as either class, depending on its limits, so the actual
            // type is tested.
            if (auto* ball = dynamic_cast<btPoint2PointConstraint*>(slot.constraint.get())) {
                ball->setPivotA(pivotA);
                ball->setPivotB(pivotB);
            } else {
                auto* six = static_cast<btGeneric6DofSpring2Constraint*>(slot.constraint.get());
                six->setFrames(btTransform(btQuaternion::getIdentity(), pivotA), btTransform(toA, pivotB));
            }
            break;
    }
}

void JointTable::Destroy(JointId id) {
    if (At(id) == nullptr) return;
    Release(SlotId::Index(id.value));
}

// The constraint must leave the world before it is destroyed. The index has to be in `live`, since
// the result of the search is erased unchecked. The slot itself stays allocated for reuse.
void JointTable::Release(int index) {
    Slot& slot = *slots[index];
    impl.scene().World().removeConstraint(slot.constraint.get());
    slot.constraint.reset();
    slot.used = false;
    slot.def = JointDef{};
    slot.generation = SlotId::NextGeneration(slot.generation);
    live.erase(std::find(live.begin(), live.end(), index));
    freeSlots.push_back(index);
}

// Computes both anchors from the bodies' present transforms, which Bullet keeps at the centre of
// mass, hence the offsets. For a stale id it returns false and leaves `a` and `b` untouched.
bool JointTable::WorldAnchors(JointId id, btVector3& a, btVector3& b) const {
    const Slot* slot = At(id);
    if (slot == nullptr) return false;
    PhysicsWorldImpl::BodyView viewA;
    PhysicsWorldImpl::BodyView viewB;
    impl.ViewBody(slot->bodyA, viewA);
    a = viewA.body->getWorldTransform() * (slot->anchorA - viewA.comOffset);
    if (slot->bodyB != 0 && impl.ViewBody(slot->bodyB, viewB)) {
        b = viewB.body->getWorldTransform() * (slot->anchorB - viewB.comOffset);
    } else {
        b = slot->anchorB;
    }
    return true;
}

// An invalid id also gives 0, the same as a joint that holds perfectly; IsValid tells them apart.
float JointTable::Separation(JointId id) const {
    btVector3 a;
    btVector3 b;
    return WorldAnchors(id, a, b) ? static_cast<float>((a - b).length()) : 0.0f;
}

void JointTable::BodyRemoved(std::uint32_t bodyId) {
    // Backwards: releasing takes the joint out of `live`.
    for (int i = static_cast<int>(live.size()) - 1; i >= 0; --i) {
        // With `live` holding 4, 7, 9, releasing 7 moves 9 down into a position already visited,
        // so none is skipped.
        const Slot& slot = *slots[live[i]];
        if (slot.bodyA == bodyId || slot.bodyB == bodyId) Release(live[i]);
    }
}

// Only the frames are replaced. The constraint keeps the btRigidBody references it got in Build,
// so the body must still be the same Bullet object.
void JointTable::BodyRebuilt(std::uint32_t bodyId) {
    for (int index : live) {
        Slot& slot = *slots[index];
        if (slot.bodyA == bodyId || slot.bodyB == bodyId) PlaceFrames(slot);
    }
}

void JointTable::Clear() {
    while (!live.empty()) Release(live.back());
}

}  // namespace fc
