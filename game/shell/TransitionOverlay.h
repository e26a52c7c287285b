#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class CanvasGroup;
class RectTransform;

// One half of a menu transition: while its object is active it plays once,
// from clear to covering the screen (an "in" half) or from covering to clear
// (an "out" half). The menu only switches the halves on and off, so every
// time a half is switched on it starts again from its beginning.
class TransitionOverlay : public Behaviour {
public:
    enum class Kind {
        Fade,   // the group's alpha
        Wipe,   // the overlay's own rect grows from the left edge, and leaves to the right
        Tiles,  // each tile grows from its centre after its own delay
    };

    Kind kind = Kind::Fade;
    bool covering = true;   // an "in" half
    float duration = 1.0f;  // seconds of game time
    Ref<CanvasGroup> group;              // Fade
    std::vector<Ref<RectTransform>> tiles;  // Tiles
    std::vector<float> tileDelays;          // Tiles: 0..1 of the duration, one per tile

    void OnEnable() override;
    void Update() override;

    // 0 clear .. 1 covered, `t` seconds into the half.
    float Coverage(float t) const;

private:
    void Apply(float t);
    float elapsed = 0.0f;
};

}  // namespace fc
