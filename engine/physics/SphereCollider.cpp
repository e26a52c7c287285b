/*
 * Keeps a sphere's type, centre and radius in the shape record of the base Collider; both setters
 * write there first and then call ShapeChanged to announce the edit.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/platform/Log.h"

namespace fc {

SphereCollider::SphereCollider() {
    editableShape().type = ColliderShapeType::Sphere;
    editableShape().radius = 0.5f;
}

void SphereCollider::SetCenter(const Vector3& value) {
    editableShape().center = value;
    ShapeChanged();
}

void SphereCollider::SetRadius(float value) {
    if (value < 0) Log::Warning("SphereCollider: negative radius, using its absolute value");
    editableShape().radius = Mathf::Abs(value);
    ShapeChanged();
}

}  // namespace fc
