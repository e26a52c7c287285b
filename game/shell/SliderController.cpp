#include "game/shell/SliderController.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <cmath>

namespace fc {

namespace {
// Normalised positions closer than this count as the same place.
constexpr float samePlace = 1e-4f;
}  // namespace

SliderController::SliderController() {
    RegisterMethod("MoveUp", &SliderController::MoveUp);
    RegisterMethod("MoveDown", &SliderController::MoveDown);
    RegisterMethod("SetPosition", &SliderController::SetPosition);
}

// Nothing moves until a button is pressed.
void SliderController::Start() {
    if (scrollRect) targetPos = scrollRect->verticalNormalizedPosition();
}

// Hidden, the list may have been laid out again; that is no drag.
void SliderController::OnEnable() { placed = false; }

void SliderController::Update() {
    if (!scrollRect) return;
    const float current = scrollRect->verticalNormalizedPosition();
    if (placed && std::fabs(current - placedPos) > samePlace) targetPos = current;
    const float step = Mathf::Clamp01(moveSpeed * Time::deltaTime);
    scrollRect->SetVerticalNormalizedPosition(current + (targetPos - current) * step);
    placedPos = scrollRect->verticalNormalizedPosition();
    placed = true;
}

void SliderController::MoveUp() { SetPosition(targetPos + stepAmount); }

void SliderController::MoveDown() { SetPosition(targetPos - stepAmount); }

void SliderController::SetPosition(float value) { targetPos = Mathf::Clamp01(value); }

}  // namespace fc
