/*
 * Moves a content rect inside a viewport by changing its anchored position. Drag and wheel events
 * propose a position, CalculateOffset measures how far that would leave a gap at an edge, and
 * SetContentAnchoredPosition applies the result and notifies. LateUpdate carries on between
 * events: while dragging it samples a velocity, and after release it spends that velocity as a
 * fling or a spring back. All edge tests compare bounds in the viewport's local space, so content
 * and view share one set of units.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace fc {
namespace {

// Canvas units the content moves per wheel notch at sensitivity 1.
constexpr float wheelStep = 20.0f;
// Below this (units per second) a fling or a spring has stopped.
constexpr float restingSpeed = 1.0f;

// Overshoot resistance: the further past the edge, the less the content follows.
float RubberDelta(float overStretching, float viewSize) {
    // The result grows with the overshoot but stays below viewSize. With a view of 200, an
    // overshoot of 100 gives (1 - 1 / 1.275) * 200, about 43 units.
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f)) * viewSize *
           Mathf::Sign(overStretching);
}

}  // namespace

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewRect.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::SetViewport(RectTransform* value) {
    viewRect = value;
    // Before waking, the mask is left to Start. A previous viewport keeps the mask it was given.
    if (isAwake()) EnsureMask();
}

Vector2 ScrollRect::normalizedPosition() const { return {NormalizedOn(0), NormalizedOn(1)}; }

void ScrollRect::SetNormalizedPosition(const Vector2& value) {
    // Each axis is applied on its own, so changing both runs onValueChanged twice, the first time
    // with the old vertical position.
    SetNormalizedOn(0, value.x);
    SetNormalizedOn(1, value.y);
}

float ScrollRect::horizontalNormalizedPosition() const { return NormalizedOn(0); }
float ScrollRect::verticalNormalizedPosition() const { return NormalizedOn(1); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedOn(0, value); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedOn(1, value); }

void ScrollRect::Start() { EnsureMask(); }

void ScrollRect::LateUpdate() {
    RectTransform* c = contentRect.get();
    if (!c) return;
    // Unscaled: a list in the pause menu scrolls while the game stands still.
    const float dt = Time::unscaledDeltaTime;
    const Vector2 offset = CalculateOffset(Vector2::zero);
    // During a drag OnDrag alone places the content. At rest inside the edges there is nothing to
    // do, and a zero dt would also break the division further down.
    if (!dragging && dt > 0.0f && (offset != Vector2::zero || currentVelocity != Vector2::zero)) {
        Vector2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (!AxisEnabled(a)) {
                currentVelocity[a] = 0.0f;
                continue;
            }
            // The spring takes over an axis as soon as it is past an edge, even with inertia off.
            // It starts from the fling's speed, so the motion has no visible break.
            if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
                float speed = currentVelocity[a];
                position[a] = Mathf::SmoothDamp(position[a], position[a] + offset[a], speed, elasticity,
                                                Mathf::Infinity, dt);
                if (std::fabs(speed) < restingSpeed) speed = 0.0f;
                currentVelocity[a] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a
                // speed of 1000 is down to 135 after one second, however many frames that took.
                currentVelocity[a] *= std::pow(decelerationRate, dt);
                if (std::fabs(currentVelocity[a]) < restingSpeed) currentVelocity[a] = 0.0f;
                position[a] += currentVelocity[a] * dt;
            } else {
                currentVelocity[a] = 0.0f;
            }
        }
        // The correction is measured at the proposed position, not the current one, so a fast
        // fling lands exactly on the edge.
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    // hasPrevious keeps the first frame from measuring a jump from an unset previousPosition.
    if (dragging && inertia && dt > 0.0f && hasPrevious) {
        const Vector2 measured = (c->anchoredPosition() - previousPosition) / dt;
        // Blending smooths uneven pointer events. At 60 frames per second each frame moves the
        // velocity about a sixth of the way to the measured one.
        currentVelocity = Vector2::Lerp(currentVelocity, measured, dt * 10.0f);
    }
    previousPosition = c->anchoredPosition();
    hasPrevious = true;
}

// Pressing catches a moving list, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& /*eventData*/) { currentVelocity = Vector2::zero; }

void ScrollRect::OnBeginDrag(const PointerEventData& eventData) {
    RectTransform* c = contentRect.get();
    if (!c || !isActiveAndEnabled()) return;
    // The pointer is measured in the viewport, not the content, because the content moves under
    // the finger and would feed its own motion back into the drag.
    if (!LocalPointer(eventData.position, pointerStartLocal)) return;
    contentStartPosition = c->anchoredPosition();
    dragging = true;
}

void ScrollRect::OnDrag(const PointerEventData& eventData) {
    RectTransform* c = contentRect.get();
    Vector2 local;
    if (!dragging || !c || !LocalPointer(eventData.position, local)) return;
    // Working from the start of the drag rather than the last event keeps rounding and resistance
    // from adding up.
    Vector2 position = contentStartPosition + (local - pointerStartLocal);
    const Vector2 offset = CalculateOffset(position - c->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Bounds view = ViewBounds();
        for (int a = 0; a < 2; ++a) {
            // The position is already back at the edge here, so this lets out only the resisted
            // part. Dragged 100 past the edge of a 200 view, offset is -100 and the content ends
            // about 43 past it.
            if (offset[a] != 0.0f) position[a] -= RubberDelta(offset[a], view.size()[a]);
        }
    }
    SetContentAnchoredPosition(position);
}

// The velocity is kept on purpose: LateUpdate continues from it as the fling.
void ScrollRect::OnEndDrag(const PointerEventData& /*eventData*/) { dragging = false; }

void ScrollRect::OnScroll(const PointerEventData& eventData) {
    RectTransform* c = contentRect.get();
    if (!c || !isActiveAndEnabled()) return;
    Vector2 wheel = eventData.scrollDelta;
    // A vertical-only list also takes a sideways wheel, and the other way round.
    if (vertical && !horizontal && std::fabs(wheel.x) > std::fabs(wheel.y)) wheel = {0.0f, wheel.x};
    if (horizontal && !vertical && std::fabs(wheel.y) > std::fabs(wheel.x)) wheel = {wheel.y, 0.0f};
    // Wheel up shows what is above: the content moves down.
    Vector2 position = c->anchoredPosition() - wheel * (wheelStep * scrollSensitivity);
    // Elastic content may pass the edge here without resistance; LateUpdate then springs it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const RectTransform* v = viewport();
    if (!v) return {};
    const Rect r = v->rect();
    return {r.min(), r.max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    const RectTransform* c = contentRect.get();
    const RectTransform* v = viewport();
    if (!c || !v) return {};
    Bounds b{Vector2::positiveInfinity, Vector2::negativeInfinity};
    for (const Vector3& corner : c->GetWorldCorners()) {
        Vector2 local;
        // A viewport scaled to nothing has no local space, so the bounds come back empty.
        if (!v->ScreenPointToLocal(Vector2(corner), local)) return {};
        b.min = Vector2::Min(b.min, local);
        b.max = Vector2::Max(b.max, local);
    }
    // Content smaller than the view behaves as if view-sized, placed by its pivot.
    const Vector2 excess = ViewBounds().size() - b.size();
    for (int a = 0; a < 2; ++a) {
        if (excess[a] <= 0.0f) continue;
        // The padding is split by the pivot. Content 60 tall in a 200 view with pivot y 1 gets all
        // 140 units below it, so it rests at the top; pivot 0.5 centres it.
        b.min[a] -= excess[a] * c->pivot()[a];
        b.max[a] += excess[a] * (1.0f - c->pivot()[a]);
    }
    return b;
}

Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted || !contentRect) return offset;
    const Bounds view = ViewBounds();
    Bounds content = ContentBounds();
    // Shifting the bounds tests a move without touching the content. With a view of 0..200,
    // content at 50..450 gives an offset of -50.
    content.min += delta;
    content.max += delta;
    for (int a = 0; a < 2; ++a) {
        if (!AxisEnabled(a)) continue;
        if (content.min[a] > view.min[a]) offset[a] = view.min[a] - content.min[a];
        else if (content.max[a] < view.max[a]) offset[a] = view.max[a] - content.max[a];
    }
    return offset;
}

float ScrollRect::NormalizedOn(int axis) const {
    if (!contentRect) return 0.0f;
    const Bounds view = ViewBounds();
    const Bounds content = ContentBounds();
    const float hidden = content.size()[axis] - view.size()[axis];
    // With nothing to scroll the division would be by almost zero, so the answer is just which
    // side of the edge the content is on.
    if (hidden <= 0.001f) return view.min[axis] > content.min[axis] + 0.001f ? 1.0f : 0.0f;
    // A view starting at 0 over content starting at -150 with 400 hidden gives 0.375.
    return Mathf::Clamp01((view.min[axis] - content.min[axis]) / hidden);
}

void ScrollRect::SetNormalizedOn(int axis, float value) {
    RectTransform* c = contentRect.get();
    if (!c || !std::isfinite(value)) return;
    value = Mathf::Clamp01(value);
    const Bounds view = ViewBounds();
    const Bounds content = ContentBounds();
    const float hidden = content.size()[axis] - view.size()[axis];
    const float wantedMin = view.min[axis] - value * hidden;
    Vector2 position = c->anchoredPosition();
    // Inverse of NormalizedOn: with 400 hidden and a view starting at 0, a value of 0.25 wants the
    // content to start at -100, so content at -150 moves by 50.
    position[axis] += wantedMin - content.min[axis];
    SetContentAnchoredPosition(position);
}

// Every move of the content here ends in this method, which holds a switched-off axis in place and
// stays silent when nothing changes.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = contentRect.get();
    if (!c) return;
    const Vector2 old = c->anchoredPosition();
    if (!horizontal) position.x = old.x;
    if (!vertical) position.y = old.y;
    if (position.x == old.x && position.y == old.y) return;
    c->SetAnchoredPosition(position);
    onValueChanged.Invoke(normalizedPosition());
}

bool ScrollRect::LocalPointer(const Vector2& screenPoint, Vector2& local) const {
    const RectTransform* v = viewport();
    return v && v->ScreenPointToLocal(screenPoint, local);
}

void ScrollRect::EnsureMask() {
    RectTransform* v = viewport();
    // An existing mask is reused, so repeated calls do not stack components.
    if (v && !v->gameObject()->GetComponent<RectMask2D>()) v->gameObject()->AddComponent<RectMask2D>();
}

}  // namespace fc
