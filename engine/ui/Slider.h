#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Selectable.h"

namespace fc {

class RectTransform;

// A value between minValue and maxValue, shown by a fill rect that grows from
// the start edge and a handle rect at the value. Pressing or dragging sets the
// value from the finger's position along the handle's parent rect (or the
// fill's parent, or the slider itself); grabbing the handle keeps the grab
// offset so it does not jump. onValueChanged runs only on a real change.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Event<float> onValueChanged;

    float value() const { return current; }
    // Clamped to the range and rounded with wholeNumbers; non-finite is ignored.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;
    void SetNormalizedValue(float value);
    float minValue() const { return minimum; }
    float maxValue() const { return maximum; }
    // Changing the range re-clamps the value (and notifies if it moves).
    void SetMinValue(float value);
    void SetMaxValue(float value);
    bool wholeNumbers() const { return whole; }
    void SetWholeNumbers(bool value);
    Direction direction() const { return dir; }
    void SetDirection(Direction value);
    RectTransform* fillRect() const { return fill.get(); }
    void SetFillRect(RectTransform* value);
    RectTransform* handleRect() const { return handle.get(); }
    void SetHandleRect(RectTransform* value);

    void OnEnable() override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

private:
    void Set(float value, bool notify);
    float ClampAndRound(float value) const;
    void UpdateVisuals();
    void SetFromPointer(const Vector2& screenPoint);
    RectTransform* DragArea() const;
    int axis() const { return dir == Direction::LeftToRight || dir == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return dir == Direction::RightToLeft || dir == Direction::TopToBottom; }

    float current = 0.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
    bool whole = false;
    Direction dir = Direction::LeftToRight;
    Ref<RectTransform> fill;
    Ref<RectTransform> handle;
    Vector2 grabOffset;
};

}  // namespace fc
