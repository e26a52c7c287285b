/*
 * Shared tools for layout groups: gathering the children that take part, and writing a position
 * and size along one axis into a child's anchors, size and anchored position. The other axis is
 * left as it was, so widths and heights can be settled in separate passes.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace fc {

const std::vector<RectTransform*>& LayoutGroup::CollectChildren() {
    children.clear();
    Transform* self = transform();
    for (int i = 0; i < self->childCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(self->GetChild(i));
        if (child && LayoutUtility::TakesPart(*child)) children.push_back(child);
    }
    return children;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    Vector2 anchorMin = child.anchorMin(), anchorMax = child.anchorMax();
    Vector2 sizeDelta = child.sizeDelta(), anchored = child.anchoredPosition();
    const float anchor = axis == 0 ? 0.0f : 1.0f;  // left / top edge
    anchorMin[axis] = anchorMax[axis] = anchor;
    sizeDelta[axis] = size;
    const float pivot = child.pivot()[axis];
    // The anchored position refers to the pivot, and y grows upwards while position counts
    // downwards. A child at 10 from the top, 40 high with pivot 0.5, gets -(10 + 20) = -30.
    anchored[axis] = axis == 0 ? position + size * pivot : -(position + size * (1.0f - pivot));
    child.SetAnchors(anchorMin, anchorMax);
    child.SetSizeDelta(sizeDelta);
    child.SetAnchoredPosition(anchored);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalFraction(childAlignment) : VerticalFraction(childAlignment);
}

float LayoutGroup::OwnSize(int axis) const {
    const auto* rt = dynamic_cast<const RectTransform*>(transform());
    return rt ? rt->rect().size()[axis] : 0.0f;
}

}  // namespace fc
