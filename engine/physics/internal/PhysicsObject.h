#pragma once

#include <cstdint>

namespace fc {

// What the pair filter, the contact reader and the queries need to know about
// one Bullet collision object, so none of them reaches into the components.
// The component layer owns it and hangs it on the object's user pointer.
struct PhysicsObject {
    // Collider of a single-shape object; a compound names one per child shape
    // in child order (the index Bullet reports in contacts and ray hits).
    std::uint32_t colliderId = 0;
    const std::uint32_t* childIds = nullptr;
    int childCount = 0;
    // Objects with the same non-zero owner (one rigidbody, one controller) never pair.
    std::uint32_t ownerId = 0;
    int layer = 0;
    bool isTrigger = false;
    bool isDynamic = false;
    // Dynamic, kinematic, controller, or a trigger riding on one of them:
    // triggers report only when one side has a body.
    bool hasBody = false;
    // Surface values (PhysicMaterial), combined per contact by the material callback.
    float friction = 0.6f;
    float bounciness = 0.0f;
    std::uint8_t frictionCombine = 0;  // PhysicMaterialCombine
    std::uint8_t bounceCombine = 0;

    std::uint32_t ColliderAt(int childIndex) const {
        if (childIds == nullptr) return colliderId;
        if (childIndex < 0 || childIndex >= childCount) return 0;
        return childIds[childIndex];
    }
};

}  // namespace fc
