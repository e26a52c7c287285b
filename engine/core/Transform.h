#pragma once

#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <string_view>
#include <vector>

namespace fc {

enum class Space { World, Self };

// Position, rotation and scale of a GameObject, and its place in the hierarchy.
//
// Style: read with the property name (`position()`, `localScale()`), write with
// Set + the name (`SetPosition(v)`, `SetLocalScale(v)`). World values are
// cached and recomputed lazily after a change anywhere above them. Euler angles
// are degrees and read back in 0..360.
//
// Subclassable (the UI's RectTransform): create the object with
// GameObject::Create<RectTransform>() or call AddComponent<RectTransform>(),
// which swaps the transform and keeps pose, parent and children.
class Transform : public Component {
public:
    Transform() : Component(Kind::Transform) {}
    ~Transform() override;

    // ---- local ----
    const Vector3& localPosition() const { return localPos; }
    void SetLocalPosition(const Vector3& value);
    const Quaternion& localRotation() const { return localRot; }
    void SetLocalRotation(const Quaternion& value);
    Vector3 localEulerAngles() const { return localRot.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    const Vector3& localScale() const { return localScl; }
    void SetLocalScale(const Vector3& value);
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    // ---- world ----
    Vector3 position() const;
    void SetPosition(const Vector3& value);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& value);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // Product of the scales up the chain (exact without rotated, non-uniform parents).
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    void GetPositionAndRotation(Vector3& position, Quaternion& rotation) const;

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    // Turns so that forward points along `direction` (world up kept as up).
    void SetForward(const Vector3& direction);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    // ---- motion ----
    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    // Moves in the axes of `relativeTo` (world axes when null).
    void Translate(const Vector3& translation, const Transform* relativeTo);
    // Degrees; Self turns about the local axes, World about the world axes.
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3::up);

    // ---- space conversion ----
    Vector3 TransformPoint(const Vector3& localPoint) const;
    Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
    // Rotation only.
    Vector3 TransformDirection(const Vector3& localDirection) const;
    Vector3 InverseTransformDirection(const Vector3& worldDirection) const;
    // Rotation and scale, no translation.
    Vector3 TransformVector(const Vector3& localVector) const;
    Vector3 InverseTransformVector(const Vector3& worldVector) const;

    // ---- hierarchy ----
    Transform* parent() const { return parentTransform; }
    // worldPositionStays keeps the world pose; otherwise the local values stay.
    // Parenting to a descendant (a cycle) or to itself is logged and refused.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children.size()); }
    // Null (logged) out of range.
    Transform* GetChild(int index) const;
    // True for itself, too.
    bool IsChildOf(const Transform* ancestor) const;
    // A direct child by name, or a path "Panel/Button" below this transform.
    // Inactive children are found as well.
    Transform* Find(std::string_view nameOrPath) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Set by every change of this transform or of one above it; cleared by whoever reads it.
    bool hasChanged = false;

protected:
    // Hooks for subclasses (RectTransform).
    virtual void OnParentChanged() {}
    virtual void OnLocalChanged() {}

private:
    friend class GameObject;
    friend class Engine;
    void MarkDirty();
    void UpdateWorld() const;
    void CopyFrom(Transform& old);  // takes over pose, parent and children on a transform swap
    void DetachFromParent();
    void AttachTo(Transform* newParent, int index);

    Vector3 localPos;
    Quaternion localRot;
    Vector3 localScl = Vector3::one;
    Transform* parentTransform = nullptr;
    std::vector<Transform*, PoolAllocator<Transform*>> children;
    bool sweepPending = false;  // the engine removes destroyed children from `children` in one sweep

    // World cache, valid while !worldDirty. Invariant: a dirty transform has only
    // dirty descendants, so marking can stop at the first dirty one.
    mutable bool worldDirty = true;
    mutable Vector3 worldPos;
    mutable Quaternion worldRot;
    mutable Vector3 worldScale = Vector3::one;
    mutable Matrix4x4 worldMatrix;
};

}  // namespace fc
