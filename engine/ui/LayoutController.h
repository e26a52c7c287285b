#pragma once

#include "engine/core/Behaviour.h"

namespace fc {

// A component that sets rects from content: the layout groups and the
// ContentSizeFitter. The LayoutRebuilder runs every enabled one each frame,
// before touches are hit-tested and before drawing.
class LayoutController : public Behaviour {
public:
    // Fitters size themselves from their content (children first); groups
    // place their children (parents first).
    virtual bool isFitter() const { return false; }
    // 0 horizontal, 1 vertical. Widths are settled before heights, since
    // wrapped text is as tall as its width makes it.
    virtual void ApplyLayout(int axis) = 0;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fc
