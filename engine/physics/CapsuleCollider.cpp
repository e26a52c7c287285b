/*
 * Fills in an upright capsule and edits its stored description in place. Each accepted value is
 * written first and ShapeChanged() called after it, since that call is what tells the physics
 * world to rebuild.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/platform/Log.h"

namespace fc {

CapsuleCollider::CapsuleCollider() {
    editableShape().type = ColliderShapeType::Capsule;
    editableShape().radius = 0.5f;
    editableShape().height = 2.0f;
    editableShape().direction = 1;
}

void CapsuleCollider::SetCenter(const Vector3& value) {
    editableShape().center = value;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float value) {
    if (value < 0) Log::Warning("CapsuleCollider: negative radius, using its absolute value");
    editableShape().radius = Mathf::Abs(value);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    if (value < 0) Log::Warning("CapsuleCollider: negative height, using its absolute value");
    editableShape().height = Mathf::Abs(value);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // Checked before anything is written, so a bad axis costs no rebuild and the stored one stays
    // within 0 to 2.
    if (axis < 0 || axis > 2) {
        Log::Warning("CapsuleCollider: direction must be 0 (X), 1 (Y) or 2 (Z); kept the old one");
        return;
    }
    editableShape().direction = axis;
    ShapeChanged();
}

}  // namespace fc
