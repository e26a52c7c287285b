#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

namespace fc {

// The on-screen steering wheel: a finger turns it about its centre up to
// `maxAngle` either way; let go, it springs back at `returnSpeed`. The wheel's
// own rect turns with it. Output -1 (full left) .. 1 (full right).
class SteeringWheelControl : public Behaviour,
                             public IPointerDownHandler,
                             public IDragHandler,
                             public IPointerUpHandler,
                             public IInitializePotentialDragHandler {
public:
    float maxAngle = 270.0f;     // degrees of wheel for full lock
    float returnSpeed = 540.0f;  // degrees per second back to the centre

    float steer() const { return angle / maxAngle; }
    float wheelAngle() const { return angle; }
    bool held() const { return fingerId >= 0; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnDisable() override;
    void Update() override;

private:
    float PointerAngle(const Vector2& screenPoint) const;
    void Show();

    int fingerId = -1;
    float angle = 0.0f;        // + is clockwise on screen: steering right
    float lastPointer = 0.0f;  // degrees, counter-clockwise from +x
};

}  // namespace fc
