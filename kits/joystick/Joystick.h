#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

namespace fc {

class RectTransform;

// Which keys stand in for a joystick on a desktop.
enum class JoystickKeys { None, Wasd, Arrows };

// An on-screen joystick: a round base (this object's rect) and a knob
// (`handle`). It belongs to the finger that pressed it until that finger
// lifts, so two joysticks work at once, each with its own finger. The
// direction is the knob's offset over the base's radius, clamped to length 1.
// Keys stand in for a finger on a desktop (`keys`); a finger wins over them.
class Joystick : public Behaviour,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler,
                 public IInitializePotentialDragHandler {
public:
    Ref<RectTransform> handle;
    JoystickKeys keys = JoystickKeys::None;
    float deadZone = 0.08f;

    // -1..1 on each axis: x right, y up (forward).
    Vector2 Direction() const;
    bool held() const { return fingerId >= 0; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnDisable() override;

private:
    void Follow(const Vector2& screenPoint);
    Vector2 KeyDirection() const;

    int fingerId = -1;
    Vector2 offset;  // -1..1
};

}  // namespace fc
