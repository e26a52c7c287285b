#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

namespace fc {

class RectTransform;

// A viewport onto a larger content rect, scrolled by dragging (or the mouse
// wheel). The content must be a direct, unscaled child of the viewport (the
// viewport defaults to the scroll rect itself, which then clips its
// children). Clamped stops at the edges; Elastic lets the content overshoot
// with resistance and springs back; inertia keeps a released fling going.
// Normalized positions run 0..1: vertical 0 is the bottom, 1 the top.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;         // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f; // velocity kept per second
    float scrollSensitivity = 1.0f;
    Event<Vector2> onValueChanged;

    RectTransform* content() const { return contentRect.get(); }
    void SetContent(RectTransform* value) { contentRect = value; }
    // The clipping window; the scroll rect's own rect when unset.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* value);
    const Vector2& velocity() const { return currentVelocity; }
    void StopMovement() { currentVelocity = Vector2::zero; }

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(const Vector2& value);
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    // Clamped to 0..1.
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);

    void Start() override;
    void LateUpdate() override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& eventData) override;
    void OnScroll(const PointerEventData& eventData) override;

private:
    struct Bounds {
        Vector2 min;
        Vector2 max;
        Vector2 size() const { return max - min; }
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    // How far the content at `delta` from here would have to move back inside.
    Vector2 CalculateOffset(const Vector2& delta) const;
    float NormalizedOn(int axis) const;
    void SetNormalizedOn(int axis, float value);
    void SetContentAnchoredPosition(Vector2 position);
    bool AxisEnabled(int axis) const { return axis == 0 ? horizontal : vertical; }
    bool LocalPointer(const Vector2& screenPoint, Vector2& local) const;
    void EnsureMask();

    Ref<RectTransform> contentRect;
    Ref<RectTransform> viewRect;
    Vector2 currentVelocity;
    Vector2 pointerStartLocal;
    Vector2 contentStartPosition;
    Vector2 previousPosition;
    bool dragging = false;
    bool hasPrevious = false;
};

}  // namespace fc
