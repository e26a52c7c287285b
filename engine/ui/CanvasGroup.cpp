/*
 * Answers whether an object may be interacted with or hit, by walking from it towards the root
 * through the enabled groups. Both queries share this walk and differ in the flag they read; the
 * first false ends it, and an object without groups is allowed.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace fc {
namespace {

// Visits every enabled group that applies to `object`, innermost first; the
// visitor returns false to stop.
template <typename F>
void ForEachApplyingGroup(const GameObject* object, F&& visit) {
    for (const GameObject* go = object; go; go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr) {
        for (int i = 0; i < go->componentCount(); ++i) {
            const auto* group = dynamic_cast<const CanvasGroup*>(go->GetComponentAt(i));
            if (!group || !group->enabled()) continue;
            if (!visit(*group)) return;
            // Tested after the visit, so a group that ignores its parents still has its own say.
            if (group->ignoreParentGroups) return;
        }
    }
}

}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    bool allowed = true;
    ForEachApplyingGroup(object, [&allowed](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
    bool allowed = true;
    ForEachApplyingGroup(object, [&allowed](const CanvasGroup& g) { return allowed = g.blocksRaycasts; });
    return allowed;
}

}  // namespace fc
