#pragma once

#include "engine/ui/PointerEventData.h"

namespace fc {

// The pointer events a component can take. A component implements the ones it
// wants next to Behaviour (class Joystick : public Behaviour, public
// IDragHandler ...). Events go to the first object, from the hit one up
// through its parents, that has an enabled component taking the event; every
// such component on that object gets it.

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& eventData) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    // Goes to whoever took the press, wherever the finger is released.
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    // Only when released over the object that took the press, without a drag in between.
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    // At the press, on the object that would be dragged: ScrollRect stops its
    // inertia, Slider turns useDragThreshold off to follow the finger at once.
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    // Mouse wheel over the object; scrollDelta in wheel notches.
    virtual void OnScroll(const PointerEventData& eventData) = 0;
};

class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    // Became the EventSystem's selected object (an input field taking focus).
    virtual void OnSelect() = 0;
};

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    // Lost the selection: another press elsewhere, or a new selection.
    virtual void OnDeselect() = 0;
};

}  // namespace fc
