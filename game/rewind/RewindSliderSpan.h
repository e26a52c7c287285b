#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class Slider;
class Transform;

// Lets the rewind slider's range follow its "AutoResizeAnim": the animation
// scales the empty `span` (x from 0 to 1 over HowManySecondsToTrack); the
// slider then runs from -x (x of the span ago) to 0 (now) over a bar
// `fullWidth` x x wide, growing from its right end, so a pixel of the bar is
// the same time however much is recorded.
class RewindSliderSpan : public Behaviour {
public:
    Ref<Slider> slider;
    Ref<Transform> span;
    float fullWidth = 330.0f;  // canvas units at the whole span

    void LateUpdate() override;
    // The share of the span shown now, 0..1.
    float shown() const { return current; }

private:
    float current = -1.0f;
};

}  // namespace fc
