#pragma once

#include "engine/core/EngineSubsystem.h"
#include "engine/core/Layers.h"
#include "engine/math/Vector3.h"
#include "engine/physics/JointDef.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

#include <memory>
#include <span>
#include <vector>

namespace fc {

class Collider;
class PhysicsWorldImpl;

// The physics of one engine: a Bullet world behind a small interface. The
// engine calls OnPhysicsStep once per fixed step (after FixedUpdate); the
// world then
//  1. takes new, changed and moved colliders and bodies from their components,
//  2. steps the simulation once by the fixed delta time,
//  3. writes dynamic bodies' poses to their transforms,
//  4. sends trigger and collision callbacks to both sides.
// Callbacks go to the enabled behaviours of the collider's object and, when the
// collider is part of a body on another object, of the body's object too.
// Each pair of colliders gets Enter once, Stay every step it keeps touching and
// Exit when it parts. A collider that is disabled, or whose object is
// deactivated or destroyed, drops out silently: no further callbacks, no Exit
// (for either side), even for events already collected in the same step.
//
// Components find the world with Current(); game code normally uses the
// static Physics queries instead.
class PhysicsWorld : public EngineSubsystem {
public:
    FramePhase profilePhase() const override { return FramePhase::PhysicsStep; }
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current engine's world, created on first use; null without an engine
    // (or while it shuts down).
    static PhysicsWorld* Current();

    Vector3 gravity() const;
    void SetGravity(const Vector3& value);
    bool queriesHitTriggers() const { return hitTriggers; }
    void SetQueriesHitTriggers(bool value) { hitTriggers = value; }
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    // One step of `dt` seconds (the engine calls it through OnPhysicsStep).
    void Step(float dt);
    void OnPhysicsStep(float fixedDeltaTime) override { Step(fixedDeltaTime); }
    // Blends interpolated bodies between their last two poses.
    void OnAfterUpdate(float deltaTime) override;
    void OnShutdown() override;

    // ---- queries (see Physics) ----
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 LayerMask layerMask, QueryTriggerInteraction triggers) const;
    // Nearest first; returns the number of hits, of which the first
    // results.size() are written.
    int RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                   QueryTriggerInteraction triggers, std::span<RaycastHit> results) const;
    int RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                   QueryTriggerInteraction triggers, std::vector<RaycastHit>& results) const;
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance, LayerMask layerMask, QueryTriggerInteraction triggers) const;
    // Returns the number of colliders found, of which the first results.size() are written.
    int OverlapSphere(const Vector3& center, float radius, LayerMask layerMask, QueryTriggerInteraction triggers,
                      std::span<Collider*> results) const;
    int OverlapSphere(const Vector3& center, float radius, LayerMask layerMask, QueryTriggerInteraction triggers,
                      std::vector<Collider*>& results) const;

    // World-space triangles of every enabled, solid (non-trigger), static
    // collider on a layer in `layerMask`, appended to the two arrays (three
    // indices per triangle into `vertices`): boxes as 12 triangles, spheres and
    // capsules as coarse meshes, meshes as they are. For baking navigation.
    void CollectStaticGeometry(std::vector<Vector3>& vertices, std::vector<int>& triangles,
                               int layerMask = Physics::AllLayers) const;

    // ---- joints ----
    // A joint from `def`, active from the next step; null (and a warning naming
    // the bodies) when both ends are the same body, a body is missing or not
    // in the world, or a number is bad. It ends with DestroyJoint or when
    // either body leaves the world; its id then resolves to nothing.
    JointId CreateJoint(const JointDef& def);
    void DestroyJoint(JointId id);
    bool IsJointValid(JointId id) const;
    // How far apart the joint's two anchors are in the world (m); 0 for a dead id.
    float JointSeparation(JointId id) const;
    int jointCount() const;

    int bodyCount() const;
    int colliderCount() const;
    int wheelCount() const;

    // For the components of this module.
    PhysicsWorldImpl& impl() const { return *world; }

private:
    std::unique_ptr<PhysicsWorldImpl> world;
    bool hitTriggers = true;
};

}  // namespace fc
