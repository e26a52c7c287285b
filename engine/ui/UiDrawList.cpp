/*
 * Flattens the object trees of the root canvases into one list of graphics, each with its final
 * alpha, touch blocking and clip index. Visit goes depth first and takes the inherited state by
 * value, so a group or mask affects its own object and descendants but not its siblings. Raycast
 * reads the finished list, so Build has to run first.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace fc {
namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    const float xMin = Mathf::Max(a.xMin(), b.xMin()), yMin = Mathf::Max(a.yMin(), b.yMin());
    const float xMax = Mathf::Min(a.xMax(), b.xMax()), yMax = Mathf::Min(a.yMax(), b.yMax());
    // Rects that do not meet give an empty one, not a negative size: x ranges 0..10 and 20..30
    // give 20..20.
    return Rect::MinMaxRect(xMin, yMin, Mathf::Max(xMin, xMax), Mathf::Max(yMin, yMax));
}

}  // namespace

void UiDrawList::Build() {
    items.clear();
    clipRects.clear();
    for (Canvas* canvas : Canvas::RootCanvasesInOrder()) Visit(*canvas->transform(), {1.0f, true, -1});
}

void UiDrawList::Visit(Transform& node, Inherited state) {
    GameObject* go = node.gameObject();
    if (!go->activeInHierarchy()) return;
    const int first = static_cast<int>(items.size());
    for (int i = 0; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (!c->enabled()) continue;
        if (const auto* group = dynamic_cast<const CanvasGroup*>(c)) {
            // A group at 0.5 inside another at 0.5 gives 0.25, or 0.5 if it ignores its parents.
            state.alpha = group->ignoreParentGroups ? group->alpha : state.alpha * group->alpha;
            state.blocksRaycasts = group->blocksRaycasts && (group->ignoreParentGroups || state.blocksRaycasts);
        } else if (dynamic_cast<const RectMask2D*>(c)) {
            if (const auto* rt = dynamic_cast<const RectTransform*>(&node)) {
                const Rect own = rt->screenRect();
                // Already cut to the enclosing mask, so one index is enough for a graphic under
                // several masks.
                clipRects.push_back(state.clip >= 0 ? Intersect(clipRects[state.clip], own) : own);
                state.clip = static_cast<int>(clipRects.size()) - 1;
            }
        } else if (auto* graphic = dynamic_cast<Graphic*>(c)) {
            // Placeholder values: a group or mask may come later among the components, so the loop
            // below fills them in.
            items.push_back({graphic, 1.0f, true, -1});
        }
    }
    // Groups and masks apply to the object's own graphics whatever the component order.
    for (int i = first; i < static_cast<int>(items.size()); ++i) {
        items[i].alpha = state.alpha;
        items[i].blocksRaycasts = state.blocksRaycasts;
        items[i].clip = state.clip;
    }
    // Children come after their parent in the list, and so on top of it.
    for (int i = 0; i < node.childCount(); ++i) Visit(*node.GetChild(i), state);
}

Graphic* UiDrawList::Raycast(const Vector2& screenPoint) const {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Graphic* g = it->graphic;
        // A graphic that fails a test here is passed over, and the touch can reach what lies under
        // it.
        if (!g->raycastTarget || !it->blocksRaycasts) continue;
        if (it->clip >= 0 && !clipRects[it->clip].Contains(screenPoint)) continue;
        const RectTransform* rt = g->rectTransform();
        Vector2 local;
        if (!rt || !rt->ScreenPointToLocal(screenPoint, local) || !rt->rect().Contains(local)) continue;
        if (g->IsRaycastLocationValid(local)) return g;
    }
    return nullptr;
}

}  // namespace fc
