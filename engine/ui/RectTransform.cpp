/*
 * Anchors, pivot, size delta and anchored position are the source of truth; the transform's local
 * position is derived from them. Most setters end in RefreshLayoutTree, which places this element
 * and then its RectTransform descendants, since their places depend on this rect. The rect itself
 * is not stored but worked out from the parent's on each call. In the other direction,
 * OnLocalChanged carries a direct move of the transform back into the anchored position.
 */
#include "engine/ui/RectTransform.h"

#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace fc {
namespace {

Vector2 LerpComponents(const Vector2& a, const Vector2& b, const Vector2& t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

bool SameXY(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y; }

// Exact, unlike Vector2's ==: layout re-sets the same values every frame and
// must not miss a real change of a hundredth of a pixel.
bool Same(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

void RectTransform::SetAnchorMin(const Vector2& value) {
    if (Same(minAnchor, value)) return;
    minAnchor = value;
    RefreshLayoutTree();
}

void RectTransform::SetAnchorMax(const Vector2& value) {
    if (Same(maxAnchor, value)) return;
    maxAnchor = value;
    RefreshLayoutTree();
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    if (Same(minAnchor, min) && Same(maxAnchor, max)) return;
    minAnchor = min;
    maxAnchor = max;
    RefreshLayoutTree();
}

void RectTransform::SetPivot(const Vector2& value) {
    if (Same(pivotPoint, value)) return;
    pivotPoint = value;
    RefreshLayoutTree();
}

void RectTransform::SetSizeDelta(const Vector2& value) {
    if (Same(delta, value)) return;
    delta = value;
    RefreshLayoutTree();
}

void RectTransform::SetAnchoredPosition(const Vector2& value) {
    if (Same(anchored, value)) return;
    anchored = value;
    SyncLocalPosition();  // children sit relative to the pivot, so they follow for free
}

// With anchored 10, delta 100 and pivot 0.5 the offsets are 10 - 50 = -40 and 10 + 50 = 60.
Vector2 RectTransform::offsetMin() const { return anchored - Vector2::Scale(delta, pivotPoint); }

Vector2 RectTransform::offsetMax() const { return anchored + Vector2::Scale(delta, Vector2::one - pivotPoint); }

// Moves the lower corner and leaves the upper one in place. From offsets -40 and 60 with pivot
// 0.5, setting -20 is a change of 20: delta goes from 100 to 80 and anchored from 10 to 20, and
// offsetMax is still 20 + 40 = 60.
void RectTransform::SetOffsetMin(const Vector2& value) {
    const Vector2 change = value - offsetMin();
    delta -= change;
    anchored += Vector2::Scale(change, Vector2::one - pivotPoint);
    RefreshLayoutTree();
}

void RectTransform::SetOffsetMax(const Vector2& value) {
    const Vector2 change = value - offsetMax();
    delta += change;
    // The pivot takes only its share of the growth, which keeps offsetMin where it was.
    anchored += Vector2::Scale(change, pivotPoint);
    RefreshLayoutTree();
}

// In local space, where the pivot is the origin. Under a parent 400 wide, anchors 0 to 1 and a
// delta of -20 give a width of 380, running from -190 to 190 with pivot 0.5. Each call walks up
// the chain of RectTransform parents until it meets a root.
Rect RectTransform::rect() const {
    const Vector2 size = isRoot ? rootSize
                                : Vector2::Scale(ParentRect().size(), maxAnchor - minAnchor) + delta;
    return {-Vector2::Scale(size, pivotPoint), size};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const float parentSize = ParentRect().size()[i];
    Vector2 d = delta;
    // The anchors already supply part of the size. For 300 in a parent 400 wide with anchors 0.25
    // to 0.75, they give 200 and delta supplies the other 100.
    d[i] = size - parentSize * (maxAnchor[i] - minAnchor[i]);
    SetSizeDelta(d);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    minAnchor[axis] = anchor;
    maxAnchor[axis] = anchor;
    delta[axis] = size;
    // From the top or right edge, inwards is negative. An inset of 10 from the right with size 50
    // and pivot 0.5 gives -10 - 25 = -35.
    anchored[axis] = fromEnd ? -inset - size * (1.0f - pivotPoint[axis]) : inset + size * pivotPoint[axis];
    RefreshLayoutTree();
}

void RectTransform::Stretch() {
    minAnchor = Vector2::zero;
    maxAnchor = Vector2::one;
    delta = Vector2::zero;
    anchored = Vector2::zero;
    RefreshLayoutTree();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Matrix4x4& m = localToWorldMatrix();
    // Order: bottom-left, top-left, top-right, bottom-right, as seen in the element's own frame.
    return {m.MultiplyPoint3x4(Vector3(r.xMin(), r.yMin(), 0.0f)), m.MultiplyPoint3x4(Vector3(r.xMin(), r.yMax(), 0.0f)),
            m.MultiplyPoint3x4(Vector3(r.xMax(), r.yMax(), 0.0f)), m.MultiplyPoint3x4(Vector3(r.xMax(), r.yMin(), 0.0f))};
}

Rect RectTransform::screenRect() const {
    const auto corners = GetWorldCorners();
    // Rotation or negative scale can make any corner the outermost, so all four are compared. The
    // result for a rotated element is its bounding box, larger than the element;
    // ContainsScreenPoint tests the exact shape.
    float xMin = corners[0].x, xMax = corners[0].x, yMin = corners[0].y, yMax = corners[0].y;
    for (const Vector3& c : corners) {
        xMin = Mathf::Min(xMin, c.x);
        xMax = Mathf::Max(xMax, c.x);
        yMin = Mathf::Min(yMin, c.y);
        yMax = Mathf::Max(yMax, c.y);
    }
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

Vector2 RectTransform::screenCenter() const {
    const Rect r = rect();
    return Vector2(localToWorldMatrix().MultiplyPoint3x4(Vector3(r.center())));
}

bool RectTransform::ScreenPointToLocal(const Vector2& screenPoint, Vector2& localPoint) const {
    // Solve in the element's own 2D frame so a z-rotated or scaled element hits
    // exactly; a degenerate frame (scale 0) has no local point.
    const Matrix4x4& m = localToWorldMatrix();
    // Inverts the 2x2 part of the matrix. The z column can be left out because points of the rect
    // have local z 0.
    const float a = m(0, 0), b = m(0, 1), c = m(1, 0), d = m(1, 1);
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    const float px = screenPoint.x - m(0, 3);
    const float py = screenPoint.y - m(1, 3);
    localPoint = {(d * px - b * py) / det, (a * py - c * px) / det};
    return true;
}

bool RectTransform::ContainsScreenPoint(const Vector2& screenPoint) const {
    Vector2 local;
    if (!ScreenPointToLocal(screenPoint, local)) return false;
    return rect().Contains(local);
}

void RectTransform::RefreshLayoutTree() {
    SyncLocalPosition();
    SyncChildren();
}

void RectTransform::OnParentChanged() { RefreshLayoutTree(); }

void RectTransform::OnLocalChanged() {
    // SyncLocalPosition's own write must not be taken for an outside move, or the shift would be
    // added to anchored a second time.
    if (syncing || isRoot) return;
    const Vector3 now = localPosition();
    // A change in z alone ends here, since the layout covers only x and y.
    if (SameXY(now, syncedLocal)) return;
    // Someone moved the transform directly: carry it into the anchored values.
    anchored += Vector2(now.x - syncedLocal.x, now.y - syncedLocal.y);
    syncedLocal = now;
}

Rect RectTransform::ParentRect() const {
    if (const auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
    return {};
}

Vector2 RectTransform::PivotPointInParent() const {
    const Rect parentRect = ParentRect();
    // The reference point lies between the anchors in proportion to the pivot. In a parent
    // spanning -200 to 200, anchors 0 to 1 with pivot 0.5 and anchored 10 give -200 + 200 + 10 =
    // 10.
    const Vector2 anchorPoint = LerpComponents(minAnchor, maxAnchor, pivotPoint);
    return parentRect.min() + Vector2::Scale(parentRect.size(), anchorPoint) + anchored;
}

void RectTransform::SyncLocalPosition() {
    if (isRoot) return;  // placed by its canvas
    const Vector2 p = PivotPointInParent();
    const Vector3 current = localPosition();
    const Vector3 wanted(p.x, p.y, current.z);
    // Recorded even when the element is already in place, because OnLocalChanged measures outside
    // moves from this value.
    syncedLocal = wanted;
    if (SameXY(current, wanted)) return;
    syncing = true;
    SetLocalPosition(wanted);
    syncing = false;
}

void RectTransform::SyncChildren() {
    for (int i = 0; i < childCount(); ++i) {
        // Children that are not RectTransforms are passed over, along with everything below them.
        if (auto* child = dynamic_cast<RectTransform*>(GetChild(i))) child->RefreshLayoutTree();
    }
}

void RectTransform::SetRootSize(const Vector2& size) {
    // Set before the size check, so even a call with an unchanged size hands the placing of this
    // element over to its canvas.
    isRoot = true;
    if (rootSize.x == size.x && rootSize.y == size.y) return;
    rootSize = size;
    SyncChildren();
}

}  // namespace fc
