/*
 * Turns one finger's position on the base into a direction. OnPointerDown claims the finger,
 * OnDrag follows that one alone, and OnPointerUp or disabling frees the stick and centres the
 * knob. Direction reads the stored offset while a finger is held, otherwise the keys.
 */
#include "kits/joystick/Joystick.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace fc {

Vector2 Joystick::Direction() const {
    const Vector2 d = fingerId >= 0 ? offset : KeyDirection();
    // The dead zone is a plain cut-off, not rescaled: at 0.08 a length of 0.07 gives zero and 0.09
    // stays 0.09.
    return d.magnitude() < deadZone ? Vector2(0, 0) : d;
}

Vector2 Joystick::KeyDirection() const {
    Vector2 d(0, 0);
    switch (keys) {
        case JoystickKeys::None: return d;
        case JoystickKeys::Wasd:
            d.x = (Input::GetKey(KeyCode::D) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::A) ? 1.0f : 0.0f);
            d.y = (Input::GetKey(KeyCode::W) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::S) ? 1.0f : 0.0f);
            break;
        case JoystickKeys::Arrows:
            d.x = (Input::GetKey(KeyCode::RightArrow) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::LeftArrow) ? 1.0f : 0.0f);
            d.y = (Input::GetKey(KeyCode::UpArrow) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::DownArrow) ? 1.0f : 0.0f);
            break;
    }
    // W and D together give (1, 1), cut to about (0.71, 0.71) so that diagonals are no stronger;
    // opposite keys cancel out.
    return d.magnitude() > 1.0f ? d.normalized() : d;
}

void Joystick::OnPointerDown(const PointerEventData& eventData) {
    if (fingerId >= 0) return;  // already someone's
    fingerId = eventData.pointerId;
    Follow(eventData.position);
}

void Joystick::OnInitializePotentialDrag(PointerEventData& eventData) {
    // The knob follows from the first pixel, not after the drag threshold.
    eventData.useDragThreshold = false;
}

void Joystick::OnDrag(const PointerEventData& eventData) {
    if (eventData.pointerId == fingerId) Follow(eventData.position);
}

void Joystick::OnPointerUp(const PointerEventData& eventData) {
    if (eventData.pointerId != fingerId) return;
    fingerId = -1;
    offset = Vector2(0, 0);
    if (RectTransform* knob = handle.get()) knob->SetAnchoredPosition({0, 0});
}

// Without this, a finger still down when the joystick is disabled could leave it held with its
// last offset.
void Joystick::OnDisable() {
    fingerId = -1;
    offset = Vector2(0, 0);
    if (RectTransform* knob = handle.get()) knob->SetAnchoredPosition({0, 0});
}

void Joystick::Follow(const Vector2& screenPoint) {
    auto* base = static_cast<RectTransform*>(transform());
    const Rect rect = base->screenRect();
    // The shorter side sets the radius, and the minimum of one pixel avoids dividing by zero on an
    // empty rect.
    const float radius = std::max(1.0f, std::min(rect.width, rect.height) * 0.5f);
    Vector2 d = (screenPoint - base->screenCenter()) / radius;
    if (d.magnitude() > 1.0f) d = d.normalized();
    offset = d;
    if (RectTransform* knob = handle.get()) {
        // The direction comes from screen pixels, but the knob is placed in the base's own units,
        // hence the second size.
        const Vector2 size = base->rect().size();
        knob->SetAnchoredPosition({d.x * size.x * 0.5f, d.y * size.y * 0.5f});
    }
}

}  // namespace fc
