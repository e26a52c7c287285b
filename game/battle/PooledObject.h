#pragma once

#include "engine/core/Behaviour.h"

#include <memory>
#include <vector>

namespace fc {

class IPooled;
class ObjectPool;

// Marks an instance of an ObjectPool: which pool it goes back to, its
// parking slot, and the components to tell when it is taken or returned.
class PooledObject : public Behaviour {
public:
    std::weak_ptr<ObjectPool> pool;
    int slot = 0;
    bool parked = false;
    std::vector<IPooled*> hooks;  // components of this object, found when it was made
};

}  // namespace fc
