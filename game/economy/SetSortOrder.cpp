/*
 * Copies layerID into the sorting order of the canvas on its own object, once at Start.
 */
#include "game/economy/SetSortOrder.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Canvas.h"

namespace fc {

void SetSortOrder::Start() {
    if (Canvas* canvas = GetComponent<Canvas>()) {
        canvas->sortingOrder = layerID;
        return;
    }
    Log::Warning("SetSortOrder on '" + gameObject()->name() + "': no canvas to order");
}

}  // namespace fc
