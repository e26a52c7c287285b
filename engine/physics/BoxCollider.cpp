/*
 * Sets up a box shape and edits its centre and size, calling ShapeChanged after each edit so that
 * it sees the new values.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/platform/Log.h"

namespace fc {

BoxCollider::BoxCollider() { editableShape().type = ColliderShapeType::Box; }

void BoxCollider::SetCenter(const Vector3& value) {
    editableShape().center = value;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& value) {
    if (value.x < 0 || value.y < 0 || value.z < 0) Log::Warning("BoxCollider: negative size, using its absolute value");
    // A size of (-2, 1, 3) is stored as (2, 1, 3).
    editableShape().size = Vector3(Mathf::Abs(value.x), Mathf::Abs(value.y), Mathf::Abs(value.z));
    ShapeChanged();
}

}  // namespace fc
