/*
 * Turns one finger's circling about the wheel's centre into a clamped angle: a press claims the
 * finger, drags apply the change in its bearing, and once it is let go Update winds the angle back
 * to zero. Show has to follow every change of the angle, as the picture is turned only there.
 */
#include "kits/vehicle/SteeringWheelControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace fc {

float SteeringWheelControl::PointerAngle(const Vector2& screenPoint) const {
    const Vector2 centre = static_cast<RectTransform*>(transform())->screenCenter();
    return std::atan2(screenPoint.y - centre.y, screenPoint.x - centre.x) * Mathf::Rad2Deg;
}

void SteeringWheelControl::OnPointerDown(const PointerEventData& eventData) {
    if (fingerId >= 0) return;
    fingerId = eventData.pointerId;
    // Only changes from this bearing count, so the wheel does not jump to the finger.
    lastPointer = PointerAngle(eventData.position);
}

void SteeringWheelControl::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void SteeringWheelControl::OnDrag(const PointerEventData& eventData) {
    if (eventData.pointerId != fingerId) return;
    const float now = PointerAngle(eventData.position);
    float delta = now - lastPointer;
    // Crossing the left side wraps the bearing: 179 to -179 reads as -358, which becomes the true
    // step of 2.
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    lastPointer = now;
    // Screen angles grow counter-clockwise; turning clockwise steers right.
    angle = std::clamp(angle - delta, -maxAngle, maxAngle);
    Show();
}

void SteeringWheelControl::OnPointerUp(const PointerEventData& eventData) {
    if (eventData.pointerId == fingerId) fingerId = -1;
}

void SteeringWheelControl::OnDisable() {
    fingerId = -1;
    angle = 0.0f;
    Show();
}

void SteeringWheelControl::Update() {
    if (fingerId >= 0 || angle == 0.0f) return;
    angle = Mathf::MoveTowards(angle, 0.0f, returnSpeed * Time::unscaledDeltaTime);
    Show();
}

void SteeringWheelControl::Show() { transform()->SetLocalEulerAngles({0, 0, -angle}); }

}  // namespace fc
