/*
 * Lines children up along one axis and aligns each of them separately on the other. An axis is 0
 * for width and 1 for height, and MainAxis decides which of the two layout routines handles it.
 * Both take sizes from ChildSize, as does the size request, so measuring and placing agree.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace fc {

float HorizontalOrVerticalLayoutGroup::ChildSize(RectTransform& child, int axis) const {
    return Controls(axis) ? LayoutUtility::GetPreferredSize(child, axis) : child.rect().size()[axis];
}

float HorizontalOrVerticalLayoutGroup::PreferredSize(int axis) {
    const auto& kids = CollectChildren();
    float total = 0.0f;
    for (RectTransform* child : kids) {
        const float size = ChildSize(*child, axis);
        // Sizes 50 and 30 with spacing 10 add up to 90 on the main axis, but count as 50 across
        // it.
        total = MainAxis(axis) ? total + size : Mathf::Max(total, size);
    }
    if (MainAxis(axis) && kids.size() > 1) total += spacing * static_cast<float>(kids.size() - 1);
    return total + PaddingTotal(axis);
}

void HorizontalOrVerticalLayoutGroup::ApplyLayout(int axis) {
    if (MainAxis(axis)) LayoutMain(axis);
    else LayoutCross(axis);
}

void HorizontalOrVerticalLayoutGroup::LayoutCross(int axis) {
    const float available = OwnSize(axis) - PaddingTotal(axis);
    for (RectTransform* child : CollectChildren()) {
        float size = ChildSize(*child, axis);
        if (Controls(axis) && Expands(axis)) size = Mathf::Max(0.0f, available);
        // A child larger than the available room makes the difference negative, so at a fraction
        // of 0.5 it overflows equally on both sides.
        const float position = PaddingStart(axis) + (available - size) * AlignmentOnAxis(axis);
        SetChildAlongAxis(*child, axis, position, size);
    }
}

void HorizontalOrVerticalLayoutGroup::LayoutMain(int axis) {
    const auto& kids = CollectChildren();
    // Also keeps the unsigned size() - 1 below from wrapping around.
    if (kids.empty()) return;
    float total = spacing * static_cast<float>(kids.size() - 1);
    float flexTotal = 0.0f;
    for (RectTransform* child : kids) {
        total += ChildSize(*child, axis);
        // Force-expand guarantees a weight of at least 1. The placing loop must use the same
        // formula, or the shares would not add up to the spare room.
        flexTotal += Mathf::Max(Controls(axis) ? LayoutUtility::GetFlexibleSize(*child, axis) : 0.0f,
                                Expands(axis) ? 1.0f : 0.0f);
    }
    const float available = OwnSize(axis) - PaddingTotal(axis);
    const float spare = available - total;
    const bool share = spare > 0.0f && flexTotal > 0.0f;
    // When spare room is shared the slots fill the whole length, so alignment moves the block only
    // when nothing is shared.
    float position = PaddingStart(axis) + (share ? 0.0f : spare * AlignmentOnAxis(axis));
    const int n = static_cast<int>(kids.size());
    for (int k = 0; k < n; ++k) {
        RectTransform& child = *kids[reverseArrangement ? n - 1 - k : k];
        float size = ChildSize(child, axis);
        float slot = size;
        if (share) {
            const float flex = Mathf::Max(Controls(axis) ? LayoutUtility::GetFlexibleSize(child, axis) : 0.0f,
                                          Expands(axis) ? 1.0f : 0.0f);
            // Spare 200 with weights 1 and 3 adds 50 and 150. An uncontrolled child keeps its size
            // and is aligned inside the larger slot.
            slot += spare * flex / flexTotal;
            if (Controls(axis)) size = slot;
        }
        SetChildAlongAxis(child, axis, position + (slot - size) * AlignmentOnAxis(axis), size);
        position += slot + spacing;
    }
}

}  // namespace fc
