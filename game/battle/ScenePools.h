#pragma once

#include "engine/core/Behaviour.h"

#include <memory>
#include <vector>

namespace fc {

class ObjectPool;

// Keeps a scene's shared pools alive as long as the scene, so instances
// made in advance are used even before (or after) any gun holds the pool.
// Once the scene is up it wakes their parked instances, so a first use in
// the heat of a fight allocates nothing.
class ScenePools : public Behaviour {
public:
    std::vector<std::shared_ptr<ObjectPool>> pools;

    void Start() override;
};

}  // namespace fc
