#pragma once

#include "engine/ui/LayoutGroup.h"

namespace fc {

// Children in a row (horizontal) or a column (vertical, top to bottom), with
// spacing between them. With childControl on an axis the group sets the
// children's sizes to their preferred sizes (see LayoutUtility); otherwise
// they keep their own. childForceExpand hands spare room out: to the
// children's sizes when controlled, to the slots they are aligned in
// otherwise. Off by default, so a child's rect is what it says.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

    float PreferredSize(int axis) override;
    void ApplyLayout(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : isVertical(vertical) {}

private:
    bool MainAxis(int axis) const { return (axis == 1) == isVertical; }
    bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
    bool Expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
    float ChildSize(RectTransform& child, int axis) const;
    void LayoutMain(int axis);
    void LayoutCross(int axis);

    bool isVertical;
};

}  // namespace fc
