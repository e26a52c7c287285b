#pragma once

#include "engine/core/Behaviour.h"

namespace fc {

// Settings for a whole subtree: alpha multiplies the drawing of everything
// below, interactable false makes every Selectable below non-interactable,
// blocksRaycasts false lets touches pass through the subtree to what lies
// beneath. Nested groups combine (alphas multiply, a false wins) unless a
// group ignores its parents.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Walks up from `object`: are all groups that apply interactable / blocking?
    static bool AllowsInteraction(const GameObject* object);
    static bool AllowsRaycasts(const GameObject* object);
};

}  // namespace fc
