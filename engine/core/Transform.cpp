/*
 * Keeps a tree of poses in which the local position, rotation and scale are the source of truth
 * and the world values are a cache derived from them. The world setters convert their argument
 * into the parent's space and end in a local setter, which stores the value, marks the subtree
 * dirty and then calls the subclass hook. The world getters go through UpdateWorld, which
 * refreshes the parents first, so even a const getter may write the cache. SetParent and CopyFrom
 * write the local fields directly and must call MarkDirty themselves.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Check.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <string>

namespace fc {

namespace {

// A zero divisor gives 0, so a flattened axis never spreads infinities or NaN through the poses.
float SafeDivide(float a, float b) { return b != 0.0f ? a / b : 0.0f; }

// Works per axis: (6, 4, 5) divided by (2, 0, 1) gives (3, 0, 5).
Vector3 DivideScale(const Vector3& a, const Vector3& b) {
    return {SafeDivide(a.x, b.x), SafeDivide(a.y, b.y), SafeDivide(a.z, b.z)};
}

}  // namespace

// The child list holds plain pointers, so destroying a transform does not free its children.
Transform::~Transform() = default;

// ---- dirty tracking ----

void Transform::MarkDirty() {
    // Set before the early return, so a caller that cleared the flag sees the next change to this
    // transform even if nobody has read the world pose in between.
    hasChanged = true;
    if (worldDirty) return;  // descendants are dirty already
    worldDirty = true;
    for (Transform* child : children) child->MarkDirty();
}

void Transform::UpdateWorld() const {
    // A clean transform has only clean ancestors, so one flag is enough and the chain need not be
    // walked.
    if (!worldDirty) return;
    const Matrix4x4 local = Matrix4x4::TRS(localPos, localRot, localScl);
    if (parentTransform) {
        // The parent must be refreshed first, because the next lines read its cached fields
        // directly. It also becomes clean before this transform does, which keeps the
        // dirty-descendants invariant.
        parentTransform->UpdateWorld();
        worldRot = parentTransform->worldRot * localRot;
        // A plain per-axis product: a local scale of 3 under a parent scale of 2 gives 6, whatever
        // the rotations are.
        worldScale = Vector3::Scale(parentTransform->worldScale, localScl);
        worldMatrix = parentTransform->worldMatrix * local;
    } else {
        worldRot = localRot;
        worldScale = localScl;
        worldMatrix = local;
    }
    // The local origin sent through the matrix is the world position, with the parents' rotation
    // and scale already applied to the offset.
    worldPos = worldMatrix.MultiplyPoint3x4(Vector3::zero);
    worldDirty = false;
}

// ---- local ----

void Transform::SetLocalPosition(const Vector3& value) {
    localPos = value;
    MarkDirty();
    // Runs after the marking, so a hook that reads world values gets them recomputed from the new
    // position.
    OnLocalChanged();
}

void Transform::SetLocalRotation(const Quaternion& value) {
    // Rotate feeds products of the current rotation back in here; normalizing stops rounding
    // errors from building up over many turns.
    localRot = Quaternion::Normalize(value);
    MarkDirty();
    OnLocalChanged();
}

void Transform::SetLocalScale(const Vector3& value) {
    localScl = value;
    MarkDirty();
    OnLocalChanged();
}

// Stores both values before one marking and one hook call, so a subclass never sees the new
// position with the old rotation.
void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    localPos = position;
    localRot = Quaternion::Normalize(rotation);
    MarkDirty();
    OnLocalChanged();
}

// ---- world ----

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPos;
}

void Transform::SetPosition(const Vector3& value) {
    // Under an unrotated root parent at x = 10 with scale 2, world x = 16 is stored as (16 - 10) /
    // 2 = 3. On an axis where the parent's scale is 0 the local value becomes 0.
    SetLocalPosition(parentTransform ? parentTransform->InverseTransformPoint(value) : value);
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRot;
}

void Transform::SetRotation(const Quaternion& value) {
    // World rotation is parent * local, so the local part is the parent's inverse times the wanted
    // rotation. The order matters, as quaternion products do not commute.
    SetLocalRotation(parentTransform ? Quaternion::Inverse(parentTransform->rotation()) * value : value);
}

Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale;
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    if (!parentTransform) {
        SetLocalPositionAndRotation(position, rotation);
        return;
    }
    SetLocalPositionAndRotation(parentTransform->InverseTransformPoint(position),
                                Quaternion::Inverse(parentTransform->rotation()) * rotation);
}

void Transform::GetPositionAndRotation(Vector3& position, Quaternion& rotation) const {
    UpdateWorld();
    position = worldPos;
    rotation = worldRot;
}

void Transform::SetForward(const Vector3& direction) {
    // Directions shorter than about 1e-6 have no usable heading, so the rotation stays as it is.
    if (direction.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, Vector3::up));
}

// The reference points into the cache: its contents are overwritten by the first world read after
// a later change. Copy the matrix to keep an old pose.
const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return worldMatrix;
}

// ---- motion ----

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    // Self rotates the offset but does not scale it, so a step of 1 covers one world unit even on
    // a scaled object.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Translate(const Vector3& translation, const Transform* relativeTo) {
    SetPosition(position() + (relativeTo ? relativeTo->TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        // Multiplying on the right applies the turn in the transform's own axes; the World branch
        // multiplies on the left to turn about the world axes.
        SetLocalRotation(localRot * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRot * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    // Swings the offset from the pivot and turns the object by the same amount. With the pivot at
    // the origin, 180 degrees about y takes (1, 0, 0) to (-1, 0, 0). Both arguments are computed
    // from the old pose before either is stored.
    SetPositionAndRotation(point + turn * (position() - point), turn * rotation());
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (!target) {
        Log::Warning("LookAt on '" + name() + "': no target");
        return;
    }
    LookAt(target->position(), worldUp);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 direction = worldPoint - position();
    if (direction.sqrMagnitude() < 1e-12f) return;  // looking at itself: keep the rotation
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

// ---- space conversion ----

Vector3 Transform::TransformPoint(const Vector3& localPoint) const {
    return localToWorldMatrix().MultiplyPoint3x4(localPoint);
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const {
    // Undo the chain step by step: exact for rotated and scaled parents, and a
    // zero scale maps to 0 instead of infinity.
    const Vector3 inParent = parentTransform ? parentTransform->InverseTransformPoint(worldPoint) : worldPoint;
    // A point goes out by scale, rotation, then translation, so the way back subtracts, unrotates
    // and divides, in that order. Only local values are read, so this works without refreshing the
    // world cache.
    return DivideScale(Quaternion::Inverse(localRot) * (inParent - localPos), localScl);
}

Vector3 Transform::TransformDirection(const Vector3& localDirection) const { return rotation() * localDirection; }

Vector3 Transform::InverseTransformDirection(const Vector3& worldDirection) const {
    return Quaternion::Inverse(rotation()) * worldDirection;
}

Vector3 Transform::TransformVector(const Vector3& localVector) const {
    return localToWorldMatrix().MultiplyVector(localVector);
}

Vector3 Transform::InverseTransformVector(const Vector3& worldVector) const {
    // The same walk as for points but without subtracting positions, since a vector has no origin.
    const Vector3 inParent = parentTransform ? parentTransform->InverseTransformVector(worldVector) : worldVector;
    return DivideScale(Quaternion::Inverse(localRot) * inParent, localScl);
}

// ---- hierarchy ----

void Transform::DetachFromParent() {
    // Leaves the world cache untouched; SetParent marks it dirty once the new link is in place.
    if (!parentTransform) return;
    auto& siblings = parentTransform->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parentTransform = nullptr;
}

// Expects a transform already taken out of its old parent's list, since it only adds. The index is
// clamped to the list, and a null parent makes this a root and ends before the marking.
void Transform::AttachTo(Transform* newParent, int index) {
    parentTransform = newParent;
    if (!newParent) return;
    auto& siblings = newParent->children;
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    // The new parent may be dirty, and a clean child below it would break the invariant that lets
    // marking stop early.
    MarkDirty();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // Setting the same parent again changes nothing: the sibling order stays and no hook runs.
    if (newParent == parentTransform) return;
    // IsChildOf counts the transform itself, so this refuses self-parenting as well as cycles. A
    // cycle would make root() loop forever and UpdateWorld recurse without end.
    if (!FC_CHECK(!newParent || !newParent->IsChildOf(this),
                  "SetParent: '" + (newParent ? newParent->name() : std::string()) + "' is '" + name() +
                      "' or below it; refused")) {
        return;
    }
    if (newParent && newParent->isDestroying()) {
        Log::Warning("SetParent: '" + newParent->name() + "' is being destroyed; '" + name() + "' follows it");
    }
    Vector3 pos;
    Quaternion rot;
    Vector3 scale;
    // The world pose has to be read while the old parent is still linked; after the detach it
    // would be computed from another chain.
    if (worldPositionStays) {
        GetPositionAndRotation(pos, rot);
        scale = lossyScale();
    }
    Transform* oldParent = parentTransform;
    DetachFromParent();
    AttachTo(newParent, newParent ? newParent->childCount() : 0);
    if (worldPositionStays) {
        if (newParent) {
            localPos = newParent->InverseTransformPoint(pos);
            localRot = Quaternion::Normalize(Quaternion::Inverse(newParent->rotation()) * rot);
            // A world scale of 6 under a parent scale of 2 becomes a local 3; where the parent's
            // scale is 0 the local scale becomes 0.
            localScl = DivideScale(scale, newParent->lossyScale());
        } else {
            localPos = pos;
            localRot = rot;
            localScl = scale;
        }
    }
    // Needed when moving to the root, where AttachTo returns before marking. Under a new parent
    // the subtree is already dirty and this stops at once.
    MarkDirty();
    // Both notifications come last, when links and local values agree. Subclasses learn of the
    // rewritten local values here, as OnLocalChanged is not called.
    OnParentChanged();
    if (GameObject* go = gameObject()) go->OnParentChanged(oldParent);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Warning("GetChild(" + std::to_string(index) + ") out of range on '" + name() + "' (" +
                     std::to_string(childCount()) + " children)");
        return nullptr;
    }
    return children[index];
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    if (!ancestor) return false;
    // Walks up from this transform, so the cost follows its depth and not the size of the
    // ancestor's subtree.
    for (const Transform* t = this; t; t = t->parentTransform) {
        if (t == ancestor) return true;
    }
    return false;
}

Transform* Transform::Find(std::string_view nameOrPath) const {
    const Transform* current = this;
    while (!nameOrPath.empty()) {
        const std::size_t slash = nameOrPath.find('/');
        // Without a slash, find gives npos and substr takes the whole rest. "Panel/Button" first
        // yields "Panel", leaving "Button", then yields "Button" and leaves nothing, which ends
        // the loop.
        const std::string_view part = nameOrPath.substr(0, slash);
        nameOrPath = slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
        const Transform* next = nullptr;
        // The first child with a matching name wins and the search does not go back: if two
        // children share a name, only the first one's subtree is followed.
        for (const Transform* child : current->children) {
            if (child->name() == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    // An empty path never leaves the start, and that counts as not found.
    return current == this ? nullptr : const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (parentTransform) {
        const auto& siblings = parentTransform->children;
        return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
    }
    const GameObject* go = gameObject();
    if (!go || !go->scene()) return 0;
    go->scene()->CompactRoots();
    // A root's index is its slot in the scene's root list, read after CompactRoots; a negative
    // slot reads as 0.
    return std::max(go->rootSlot, 0);
}

void Transform::SetSiblingIndex(int index) {
    auto* siblingsOfParent = parentTransform ? &parentTransform->children : nullptr;
    if (siblingsOfParent) {
        auto& siblings = *siblingsOfParent;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        // Clamped after the removal, so the index is the final position: moving A to 2 in A B C D
        // leaves B C D, then gives B C A D. Order does not affect the pose, so nothing is marked
        // dirty.
        index = std::clamp(index, 0, static_cast<int>(siblings.size()));
        siblings.insert(siblings.begin() + index, this);
        return;
    }
    GameObject* go = gameObject();
    if (!go || !go->scene()) return;
    Scene& scene = *go->scene();
    scene.CompactRoots();
    auto& roots = scene.roots;
    roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
    index = std::clamp(index, 0, static_cast<int>(roots.size()));
    roots.insert(roots.begin() + index, go);
    scene.RenumberRoots();
}

// Relies on the clamp in SetSiblingIndex to turn a huge index into the last place.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::DetachChildren() {
    while (!children.empty()) children.back()->SetParent(nullptr, true);
}

// Puts this transform in the old one's place and leaves the old one without parent or children.
// Neither subclass hook is called.
void Transform::CopyFrom(Transform& old) {
    localPos = old.localPos;
    localRot = old.localRot;
    localScl = old.localScl;
    hasChanged = true;
    parentTransform = old.parentTransform;
    // Swapping the pointer in place keeps the sibling index, which a detach and attach would have
    // to restore.
    if (parentTransform) std::replace(parentTransform->children.begin(), parentTransform->children.end(), &old, this);
    children = std::move(old.children);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly; the children
    // must be listed under one parent only.
    old.children.clear();
    old.parentTransform = nullptr;
    for (Transform* child : children) child->parentTransform = this;
    worldDirty = false;  // force the marking below to reach the children
    MarkDirty();
}

}  // namespace fc
