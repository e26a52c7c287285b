/*
 * Keeps a value in a range and shows it by moving the anchors of a fill and a handle. Every change
 * of value goes through Set, which cleans the input, redraws and then notifies. Pointer input
 * takes the opposite path to UpdateVisuals: a screen point becomes a fraction of the drag area,
 * then a value.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace fc {

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::normalizedValue() const {
    // An empty range has no meaningful fraction, and interpolating back would divide by zero.
    if (minimum == maximum) return 0.0f;
    return Mathf::InverseLerp(minimum, maximum, current);
}

void Slider::SetNormalizedValue(float value) { SetValue(Mathf::LerpUnclamped(minimum, maximum, Mathf::Clamp01(value))); }

void Slider::SetMinValue(float value) {
    if (!std::isfinite(value) || value == minimum) return;
    minimum = value;
    Set(current, true);
    // Set redraws only when the value changes, but the fraction can change alone: 5 in 0..10 sits
    // at 0.5, and in 0..20 at 0.25.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    if (!std::isfinite(value) || value == maximum) return;
    maximum = value;
    Set(current, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    whole = value;
    Set(current, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction value) {
    dir = value;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* value) {
    fill = value;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* value) {
    handle = value;
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Fits the value to the range and rounding without telling listeners, as enabling is not a
    // user change.
    Set(current, false);
    UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (!IsInteractable()) return;
    // A press beside the handle has no offset, so the handle moves to the finger.
    grabOffset = Vector2::zero;
    if (RectTransform* h = handle.get(); h && h->ContainsScreenPoint(eventData.position)) {
        grabOffset = eventData.position - h->screenCenter();
    }
    SetFromPointer(eventData.position);
}

void Slider::OnDrag(const PointerEventData& eventData) {
    if (!IsInteractable()) return;
    SetFromPointer(eventData.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::Set(float value, bool notify) {
    if (!std::isfinite(value)) {
        Log::Warning("Slider: ignoring a non-finite value on " + name());
        return;
    }
    const float next = ClampAndRound(value);
    // Compared after rounding: with whole numbers, going from 2 to 2.4 is no change and runs no
    // event.
    if (next == current) return;
    current = next;
    // Listeners run last, so they see the new value already drawn.
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(current);
}

float Slider::ClampAndRound(float value) const {
    // Sorting the bounds lets a range run backwards, with minimum above maximum.
    const float lo = Mathf::Min(minimum, maximum), hi = Mathf::Max(minimum, maximum);
    float v = Mathf::Clamp(value, lo, hi);
    if (whole) v = Mathf::Round(v);
    return v;
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    if (RectTransform* f = fill.get()) {
        Vector2 min = f->anchorMin(), max = f->anchorMax();
        auto* image = f->gameObject()->GetComponent<Image>();
        if (image && image->type() == Image::Type::Filled) {
            // A filled image crops itself, so its rect must span the whole axis or the value would
            // shrink it twice.
            image->SetFillAmount(n);
            min[a] = 0.0f;
            max[a] = 1.0f;
        } else if (reversed()) {
            // Reversed, the fill grows from the far edge: 0.3 covers 0.7..1.
            min[a] = 1.0f - n;
            max[a] = 1.0f;
        } else {
            min[a] = 0.0f;
            max[a] = n;
        }
        f->SetAnchors(min, max);
    }
    if (RectTransform* h = handle.get()) {
        Vector2 min = h->anchorMin(), max = h->anchorMax();
        // Equal anchors pin the handle to a point on this axis and leave its size to sizeDelta.
        min[a] = max[a] = reversed() ? 1.0f - n : n;
        h->SetAnchors(min, max);
    }
}

RectTransform* Slider::DragArea() const {
    // The handle's anchors are fractions of its parent, so measuring the finger in that same rect
    // puts the handle under it.
    if (const RectTransform* h = handle.get(); h && h->parent())
        if (auto* area = dynamic_cast<RectTransform*>(h->parent())) return area;
    if (const RectTransform* f = fill.get(); f && f->parent())
        if (auto* area = dynamic_cast<RectTransform*>(f->parent())) return area;
    return dynamic_cast<RectTransform*>(transform());
}

void Slider::SetFromPointer(const Vector2& screenPoint) {
    RectTransform* area = DragArea();
    Vector2 local;
    if (!area || !area->ScreenPointToLocal(screenPoint - grabOffset, local)) return;
    const Rect r = area->rect();
    const int a = axis();
    const float size = r.size()[a];
    if (size <= 0.0f) return;
    // In an area from -100 to 100, a local 50 gives 0.75, or 0.25 when reversed, which is 2.5 in a
    // range of 0..10.
    float t = Mathf::Clamp01((local[a] - r.min()[a]) / size);
    if (reversed()) t = 1.0f - t;
    SetValue(Mathf::LerpUnclamped(minimum, maximum, t));
}

}  // namespace fc
