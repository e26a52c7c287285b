/*
 * Answers size queries about an element by trying its sources in a fixed order. An enabled
 * LayoutElement comes first, and for the preferred size an enabled group, an enabled text and the
 * present rect follow.
 */
#include "engine/ui/LayoutUtility.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fc {
namespace {

// A disabled LayoutElement counts as absent, so its sizes and its ignoreLayout flag have no
// effect.
const LayoutElement* ElementOf(const RectTransform& rect) {
    const auto* e = rect.gameObject()->GetComponent<LayoutElement>();
    return e && e->enabled() ? e : nullptr;
}

}  // namespace

float LayoutUtility::GetMinSize(RectTransform& rect, int axis) {
    const LayoutElement* e = ElementOf(rect);
    const float min = e ? (axis == 0 ? e->minWidth : e->minHeight) : -1.0f;
    return min >= 0.0f ? min : 0.0f;
}

float LayoutUtility::GetPreferredSize(RectTransform& rect, int axis) {
    if (const LayoutElement* e = ElementOf(rect)) {
        const float preferred = axis == 0 ? e->preferredWidth : e->preferredHeight;
        // A set preferred size is never less than the minimum: preferred 50 with minimum 80 gives
        // 80.
        if (preferred >= 0.0f) return Mathf::Max(preferred, GetMinSize(rect, axis));
    }
    GameObject* go = rect.gameObject();
    // The group is asked before the text, so an object with both is measured by its children.
    if (auto* group = go->GetComponent<LayoutGroup>(); group && group->enabled()) return group->PreferredSize(axis);
    if (auto* text = go->GetComponent<Text>(); text && text->enabled())
        return axis == 0 ? text->preferredWidth() : text->preferredHeight();
    return rect.rect().size()[axis];
}

float LayoutUtility::GetFlexibleSize(RectTransform& rect, int axis) {
    const LayoutElement* e = ElementOf(rect);
    const float flexible = e ? (axis == 0 ? e->flexibleWidth : e->flexibleHeight) : 0.0f;
    return flexible > 0.0f ? flexible : 0.0f;
}

bool LayoutUtility::TakesPart(RectTransform& rect) {
    if (!rect.gameObject()->activeInHierarchy()) return false;
    const LayoutElement* e = ElementOf(rect);
    return !(e && e->ignoreLayout);
}

}  // namespace fc
