#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Text;

// One sector of the wheel. Its trigger is the wedge of `halfAngle` degrees
// either side of its local up axis; the wheel's pointer (WheelPointer)
// reports when its tip enters it.
class WheelPart : public Behaviour {
public:
    Ref<Text> valueText;
    int myIndex = 0;  // its position among its siblings
    // Half the sector's opening; the wheel sets it from the sector count.
    float halfAngle = 15.0f;

    void Start() override;
    // The pointer's tip entered the wedge: this sector is under the pointer.
    void OnTriggerEnter2D();
    // The tip's angle from the local up axis, degrees in -180..180, clockwise
    // positive as seen on screen.
    float AngleOf(const Vector3& worldPoint) const;
    bool Contains(const Vector3& worldPoint) const;
};

}  // namespace fc
