#pragma once

#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>

namespace fc {

// The transform of a UI element: a rectangle placed relative to its parent's
// rectangle by anchors (fractions of the parent), a pivot (fraction of itself)
// and offsets in canvas units.
//
//   size          = parentSize * (anchorMax - anchorMin) + sizeDelta
//   pivot point   = parentMin + parentSize * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
//   offsetMin/Max = the corners' distances from the anchor corners
//
// The canvas's own RectTransform sits at the screen centre scaled by the
// canvas scale, so world positions of UI elements are screen pixels (origin
// bottom-left). The transform's localPosition is kept at the pivot point in
// the parent's rect space; moving localPosition moves anchoredPosition by the
// same amount. localRotation (about z) and localScale apply to drawing and
// hit-testing. Reparenting keeps the anchored values, not the world pose.
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform() = default;

    const Vector2& anchorMin() const { return minAnchor; }
    const Vector2& anchorMax() const { return maxAnchor; }
    const Vector2& pivot() const { return pivotPoint; }
    const Vector2& sizeDelta() const { return delta; }
    const Vector2& anchoredPosition() const { return anchored; }
    void SetAnchorMin(const Vector2& value);
    void SetAnchorMax(const Vector2& value);
    void SetAnchors(const Vector2& min, const Vector2& max);
    // The anchored values stay, so the rectangle moves around its new pivot.
    void SetPivot(const Vector2& value);
    void SetSizeDelta(const Vector2& value);
    void SetAnchoredPosition(const Vector2& value);

    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(const Vector2& value);
    void SetOffsetMax(const Vector2& value);

    // In local space: the pivot is at (0, 0).
    Rect rect() const;
    // Sets sizeDelta so the size along `axis` is `size` with the current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge and sets the inset from it and the size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Fills the parent: anchors 0..1, offsets 0.
    void Stretch();

    // Bottom-left, top-left, top-right, bottom-right, in world space (screen
    // pixels for a UI element under a canvas).
    std::array<Vector3, 4> GetWorldCorners() const;
    // The screen-aligned bounds of the world corners.
    Rect screenRect() const;
    Vector2 screenCenter() const;
    // Screen point to the local rect space; false when the element is scaled to nothing.
    bool ScreenPointToLocal(const Vector2& screenPoint, Vector2& localPoint) const;
    bool ContainsScreenPoint(const Vector2& screenPoint) const;

    // Rewrites localPosition from the anchored values, here and below. The
    // canvas calls it when the screen changes; setters call it themselves.
    void RefreshLayoutTree();

    // Objects created under a parent are placed when they first wake.
    void Awake() override { RefreshLayoutTree(); }

protected:
    void OnParentChanged() override;
    void OnLocalChanged() override;

private:
    friend class Canvas;

    Rect ParentRect() const;
    Vector2 PivotPointInParent() const;
    void SyncLocalPosition();
    void SyncChildren();
    // The canvas root is sized by its canvas, not by anchors.
    void SetRootSize(const Vector2& size);

    Vector2 minAnchor{0.5f, 0.5f};
    Vector2 maxAnchor{0.5f, 0.5f};
    Vector2 pivotPoint{0.5f, 0.5f};
    Vector2 delta{100.0f, 100.0f};
    Vector2 anchored;
    Vector3 syncedLocal;  // the localPosition we wrote last
    bool syncing = false;
    bool isRoot = false;
    Vector2 rootSize;
};

}  // namespace fc
