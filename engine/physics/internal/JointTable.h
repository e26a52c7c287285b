#pragma once

// Private to engine/physics: the joints between bodies, as Bullet constraints.
// Included by engine .cpp files only.

#include "engine/physics/JointDef.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace fc {

class PhysicsWorldImpl;

// Slots of joints; ids carry a generation like colliders and bodies. A joint
// keeps the generation-checked ids of its two bodies, and the world ends the
// joint when either body leaves (disabled, destroyed), so no constraint ever
// points at a body that is gone.
class JointTable {
public:
    explicit JointTable(PhysicsWorldImpl& impl);
    ~JointTable();
    JointTable(const JointTable&) = delete;
    JointTable& operator=(const JointTable&) = delete;

    JointId Create(const JointDef& def);
    void Destroy(JointId id);
    bool IsValid(JointId id) const { return At(id) != nullptr; }
    // World distance between the two anchors: how far the joint is pulled apart.
    float Separation(JointId id) const;
    bool WorldAnchors(JointId id, btVector3& a, btVector3& b) const;

    // Every joint of the body ends.
    void BodyRemoved(std::uint32_t bodyId);
    // The body's centre of mass moved: its joints' frames are placed again.
    void BodyRebuilt(std::uint32_t bodyId);
    void Clear();

    int jointCount() const { return static_cast<int>(live.size()); }

private:
    struct Slot;

    Slot* At(JointId id) const;
    bool Check(const JointDef& def, std::uint32_t& bodyA, std::uint32_t& bodyB) const;
    std::unique_ptr<btTypedConstraint> Build(Slot& slot);
    void PlaceFrames(Slot& slot);
    void Release(int index);

    PhysicsWorldImpl& impl;
    std::vector<std::unique_ptr<Slot>> slots;
    std::vector<int> freeSlots;
    std::vector<int> live;
};

}  // namespace fc
