#pragma once

#include <cstdint>

namespace fc {

// A slot in the global liveness table plus the generation the object was
// created with. A destroyed object bumps its slot's generation, so every handle
// still naming the old generation reads as dead without touching the object.
struct ObjectHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0 never names a live object

    // Main thread only; cheap (one bounds check and one compare).
    bool IsAlive() const;

    static ObjectHandle Acquire();
    static void Release(ObjectHandle handle);
};

}  // namespace fc
