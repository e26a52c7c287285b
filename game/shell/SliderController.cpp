#include "game/shell/SliderController.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace fc {

SliderController::SliderController() {
    RegisterMethod("MoveUp", &SliderController::MoveUp);
    RegisterMethod("MoveDown", &SliderController::MoveDown);
    RegisterMethod("SetPosition", &SliderController::SetPosition);
}

// Nothing moves until a button is pressed.
void SliderController::Start() {
    if (scrollRect) targetPos = scrollRect->verticalNormalizedPosition();
}

void SliderController::Update() {
    if (!scrollRect) return;
    const float current = scrollRect->verticalNormalizedPosition();
    const float step = Mathf::Clamp01(moveSpeed * Time::deltaTime);
    scrollRect->SetVerticalNormalizedPosition(current + (targetPos - current) * step);
}

void SliderController::MoveUp() { SetPosition(targetPos + stepAmount); }

void SliderController::MoveDown() { SetPosition(targetPos - stepAmount); }

void SliderController::SetPosition(float value) { targetPos = Mathf::Clamp01(value); }

}  // namespace fc
