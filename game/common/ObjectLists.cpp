/*
 * Turns an index into an object of a scene list and switches the objects on or off. ShowOnly
 * clears the list through SetAllActive, then tests the index and fetches its element through At.
 */
#include "game/common/ObjectLists.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

#include <string>

namespace fc {

GameObject* ObjectLists::At(const std::vector<Ref<GameObject>>& list, int index) {
    if (!InRange(list, index)) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

void ObjectLists::SetAllActive(const std::vector<Ref<GameObject>>& list, bool active) {
    for (const Ref<GameObject>& element : list) {
        if (element) element->SetActive(active);
    }
}

bool ObjectLists::ShowOnly(const std::vector<Ref<GameObject>>& list, int index, std::string_view owner) {
    SetAllActive(list, false);
    if (!InRange(list, index)) {
        Log::Warning(std::string(owner) + ": index " + std::to_string(index) + " is outside its list of " +
                     std::to_string(list.size()));
        return false;
    }
    // An empty element inside the range still returns true; nothing is shown then.
    if (GameObject* element = At(list, index)) element->SetActive(true);
    return true;
}

}  // namespace fc
