#pragma once

// Private to engine/physics: the raycast wheels of every body, solved once per
// step before Bullet moves the bodies. Included by engine .cpp files only.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace fc {

class PhysicsWorldImpl;
class WheelCollider;

// Each wheel is a ray, a spring and a small sequential-impulse friction
// solve. The solve works on the velocity the body will have after this
// step's gravity and forces, so a braked wheel on a slope holds the body
// still instead of letting gravity creep it down a little every step.
//
// Per wheel and step:
//  1. ray from the mount point down the body's up axis (travel + radius);
//  2. suspension: spring x compression + damper x compression speed, as an
//     impulse along the body's up axis at the contact;
//  3. motor torque spins the wheel;
//  4. iterations over all wheels: the brake (and rolling resistance) holds the
//     wheel's spin, the contact patch matches the ground's speed to the tyre
//     surface's along the road and cancels it across, the two impulses
//     clamped together to friction x load (the friction circle); grip falls
//     from peak to sliding with the slip speed of the previous step.
class WheelSolver {
public:
    explicit WheelSolver(PhysicsWorldImpl& impl);
    ~WheelSolver();
    WheelSolver(const WheelSolver&) = delete;
    WheelSolver& operator=(const WheelSolver&) = delete;

    std::uint32_t Add(WheelCollider& wheel);
    void Remove(std::uint32_t id);
    // Definition changed: the mount is placed again at the next step.
    void Changed(std::uint32_t id);
    // The body's wheels look for a body again (it left the world).
    void BodyRemoved(std::uint32_t bodyId);
    void Step(float dt);
    void DetachAll();

    int wheelCount() const { return static_cast<int>(live.size()); }

private:
    struct Slot;
    struct BodyPrediction {
        btRigidBody* body = nullptr;
        btVector3 linear{0, 0, 0};
        btVector3 angular{0, 0, 0};
    };

    Slot* At(std::uint32_t id) const;
    bool Attach(Slot& slot);
    void Prepare(Slot& slot, float dt);
    void Predict(btRigidBody* body, float dt);
    void SolveFriction(Slot& slot);
    void SolveUngrounded(Slot& slot, float dt);
    void Finish(Slot& slot, float dt);

    PhysicsWorldImpl& impl;
    std::vector<std::unique_ptr<Slot>> slots;
    std::vector<int> freeSlots;
    std::vector<int> live;  // slot indices, in the order wheels were added
    std::vector<BodyPrediction> predictions;
};

}  // namespace fc
