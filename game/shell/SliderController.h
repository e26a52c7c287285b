#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class ScrollRect;

// Scrolls a vertical list with up and down buttons: the view glides towards
// targetPos (0 bottom, 1 top), covering moveSpeed x frame time of the
// remaining distance each frame. The list can also be dragged: when the view
// has moved by anything but this glide (a finger, its fling, the mouse
// wheel), the place the player scrolled to becomes the target, so the glide
// never pulls the list back, and the arrows step on from there.
class SliderController : public Behaviour {
public:
    Ref<ScrollRect> scrollRect;  // scene-configured
    float moveSpeed = 5.0f;
    float stepAmount = 0.2f;
    float targetPos = 0.0f;

    SliderController();

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void MoveUp();
    void MoveDown();
    void SetPosition(float value);

private:
    // Where the last glide step left the view; valid while `placed`.
    float placedPos = 0.0f;
    bool placed = false;
};

}  // namespace fc
