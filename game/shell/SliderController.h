#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class ScrollRect;

// Scrolls a vertical list with up and down buttons: the view glides towards
// targetPos (0 bottom, 1 top), covering moveSpeed x frame time of the
// remaining distance each frame.
class SliderController : public Behaviour {
public:
    Ref<ScrollRect> scrollRect;  // scene-configured
    float moveSpeed = 5.0f;
    float stepAmount = 0.2f;
    float targetPos = 0.0f;

    SliderController();

    void Start() override;
    void Update() override;

    void MoveUp();
    void MoveDown();
    void SetPosition(float value);
};

}  // namespace fc
