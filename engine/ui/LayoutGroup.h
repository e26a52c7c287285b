#pragma once

#include "engine/ui/LayoutController.h"
#include "engine/ui/TextAnchor.h"

#include <vector>

namespace fc {

class RectTransform;

struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// Places the active children of its object inside its rect minus padding.
// Children are anchored to the group's top-left corner; positions count from
// there, x to the right and y downwards.
class LayoutGroup : public LayoutController {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The size the group needs along an axis for its children.
    virtual float PreferredSize(int axis) = 0;

protected:
    // The children that take part, in hierarchy order; the buffer is reused.
    const std::vector<RectTransform*>& CollectChildren();
    void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
    // 0 at the left/top, 1 at the right/bottom.
    float AlignmentOnAxis(int axis) const;
    float PaddingStart(int axis) const { return axis == 0 ? padding.left : padding.top; }
    float PaddingTotal(int axis) const { return axis == 0 ? padding.horizontal() : padding.vertical(); }
    float OwnSize(int axis) const;

private:
    std::vector<RectTransform*> children;
};

}  // namespace fc
