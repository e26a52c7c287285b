/*
 * Ties a collider's lifetime to its registration with the physics world. Enabling registers it and
 * stores an id; disabling, destroying or destructing removes it. A nonzero id means `world` is
 * set, and the other methods test the id before they use the world.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/platform/Log.h"

namespace fc {

namespace {

// Shared by all colliders without their own material, so material() can return a reference.
const PhysicMaterial defaultMaterial{};

}  // namespace

Collider::~Collider() { Unregister(); }

void Collider::SetIsTrigger(bool value) {
    if (trigger == value) return;
    trigger = value;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    return colliderId != 0 ? world->impl().AttachedBody(colliderId) : nullptr;
}

Bounds Collider::bounds() const {
    if (colliderId == 0) return Bounds(transform() ? transform()->position() : Vector3::zero, Vector3::zero);
    // Pending shape edits are applied first, or the box could describe the old shape.
    world->impl().Flush();
    return world->impl().ColliderBounds(colliderId);
}

const PhysicMaterial& Collider::material() const { return ownMaterial ? *ownMaterial : defaultMaterial; }

void Collider::SetMaterial(const PhysicMaterial& value) {
    ownMaterial = value;
    ShapeChanged();
}

void Collider::ClearMaterial() {
    ownMaterial.reset();
    ShapeChanged();
}

void Collider::OnEnable() { Register(); }

void Collider::OnDisable() { Unregister(); }

void Collider::OnDestroy() { Unregister(); }

void Collider::ShapeChanged() {
    // Edits made while unregistered need no notice, as AddCollider is handed the whole collider
    // later.
    if (colliderId != 0) world->impl().ColliderChanged(colliderId);
}

void Collider::Register() {
    if (colliderId != 0) return;
    world = PhysicsWorld::Current();
    if (world == nullptr) {
        Log::Warning("Collider on '" + name() + "': no engine is running, so it stays out of physics");
        return;
    }
    colliderId = world->impl().AddCollider(*this);
    if (colliderId == 0) world = nullptr;
}

void Collider::Unregister() {
    // Makes repeated calls harmless: OnDisable, OnDestroy and the destructor may each get here.
    if (colliderId == 0) return;
    world->impl().RemoveCollider(colliderId);
    colliderId = 0;
    world = nullptr;
}

}  // namespace fc
