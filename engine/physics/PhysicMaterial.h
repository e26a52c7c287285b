#pragma once

#include <string>

namespace fc {

// How the values of two touching colliders combine. When the two differ the
// one later in this list wins (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

// Surface values of a collider. A collider without one behaves like the
// default: friction 0.6, no bounce, both averaged with the other side.
struct PhysicMaterial {
    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;  // 0 (no bounce) .. 1 (keeps all speed)
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

}  // namespace fc
