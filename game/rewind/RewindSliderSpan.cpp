#include "game/rewind/RewindSliderSpan.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace fc {

void RewindSliderSpan::LateUpdate() {
    Slider* s = slider.get();
    const Transform* t = span.get();
    if (s == nullptr || t == nullptr) return;
    const float x = std::clamp(std::isfinite(t->localScale().x) ? t->localScale().x : 0.0f, 0.0f, 1.0f);
    if (x == current) return;
    current = x;
    // The value never leaves the range: moving the end past it sets it quietly.
    if (s->value() < -x) s->SetValueWithoutNotify(-x);
    s->SetMinValue(-x);
    if (auto* rt = dynamic_cast<RectTransform*>(s->transform())) {
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, fullWidth * x);
    }
}

}  // namespace fc
