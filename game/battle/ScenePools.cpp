/*
 * Calls WakeParked on each listed pool at scene start, skipping empty entries.
 */
#include "game/battle/ScenePools.h"

#include "game/battle/ObjectPool.h"

namespace fc {

void ScenePools::Start() {
    for (const std::shared_ptr<ObjectPool>& pool : pools) {
        if (pool) pool->WakeParked();
    }
}

}  // namespace fc
