#pragma once

#include "engine/core/Ref.h"

#include <string_view>
#include <vector>

namespace fc {

class GameObject;

// The scene-configured lists of objects that the shell switches by index
// (highlights, previews, panels, locks). An index comes from saved data or
// from a button, so it is checked here once: out of range reads as nothing.
class ObjectLists {
public:
    // Element `index`, or null when the index is outside the list or the
    // element is empty or gone.
    static GameObject* At(const std::vector<Ref<GameObject>>& list, int index);
    static void SetAllActive(const std::vector<Ref<GameObject>>& list, bool active);
    // Switches every element off, then element `index` on. An index outside
    // the list is logged under `owner` and leaves them all off; false then.
    static bool ShowOnly(const std::vector<Ref<GameObject>>& list, int index, std::string_view owner);
    static bool InRange(const std::vector<Ref<GameObject>>& list, int index) {
        return index >= 0 && index < static_cast<int>(list.size());
    }
};

}  // namespace fc
