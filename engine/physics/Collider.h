#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicMaterial.h"

#include <cstdint>
#include <optional>
#include <span>

namespace fc {

class PhysicsWorld;
class PhysicsWorldImpl;
class Rigidbody;

enum class ColliderShapeType { Box, Sphere, Capsule, Mesh };

// The shape a collider describes, in its own object's local space before
// scale. Filled by the concrete collider; read by the physics world.
struct ColliderShape {
    ColliderShapeType type = ColliderShapeType::Box;
    Vector3 center;
    Vector3 size = Vector3::one;  // box
    float radius = 0.5f;          // sphere, capsule
    float height = 2.0f;          // capsule, end to end
    int direction = 1;            // capsule axis: 0 X, 1 Y, 2 Z
    std::span<const Vector3> vertices;  // mesh
    std::span<const int> triangles;     // mesh, three indices per triangle
};

// Base of every collider. A collider takes part while it is enabled and its
// object is active. With a Rigidbody on its object or above it, it is part of
// that body (several colliders form one compound body); without one it is
// static. The transform's scale is applied to the shape.
//
// A trigger detects overlaps (OnTriggerEnter/Stay/Exit) and pushes nothing.
// Collisions and triggers are reported only when one side has a body
// (Rigidbody, or CharacterController for triggers).
//
// A Behaviour only for its enabled switch: SetEnabled(false), like
// deactivating the object, removes the collider at once, and its contacts end
// silently (neither side gets an Exit for it).
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return trigger; }
    void SetIsTrigger(bool value);

    // The body this collider belongs to, or null when it is static.
    Rigidbody* attachedRigidbody() const;

    // World-space box around the shape; empty at the object's position when
    // the collider is not in the world.
    Bounds bounds() const;

    // The collider's own material, or the default one.
    const PhysicMaterial& material() const;
    bool hasMaterial() const { return ownMaterial.has_value(); }
    void SetMaterial(const PhysicMaterial& value);
    void ClearMaterial();

    const ColliderShape& shape() const { return shapeDesc; }

    // ---- for the physics world ----
    std::uint32_t physicsId() const { return colliderId; }
    virtual bool isCharacterController() const { return false; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;

    // Concrete colliders edit the description through this and call
    // ShapeChanged(), which rebuilds the shape before the next step or query.
    ColliderShape& editableShape() { return shapeDesc; }
    void ShapeChanged();
    // The world this collider is registered with, or null.
    PhysicsWorld* physicsWorld() const { return colliderId != 0 ? world : nullptr; }

private:
    friend class PhysicsWorldImpl;

    void Register();
    void Unregister();

    ColliderShape shapeDesc;
    std::optional<PhysicMaterial> ownMaterial;
    PhysicsWorld* world = nullptr;
    std::uint32_t colliderId = 0;
    bool trigger = false;
};

}  // namespace fc
