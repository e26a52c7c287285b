#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class GameObject;
class Transform;

// The direction arrow over the truck: it turns to look at its target, the
// level's destination ring. On every level but 4 it falls back to that ring
// whenever its target is switched off; on level 4 the mid stop points it at
// ring 5 (the bank's road) for good.
class LookAtExample : public Behaviour {
public:
    // ---- scene-configured ----
    std::vector<Ref<GameObject>> allParkingRings;  // by level number, then [5]: level 4's last ring

    Ref<Transform> currentTarget;

    void Start() override;
    void Update() override;

private:
    Transform* LevelRing() const;
    int level = 0;
};

}  // namespace fc
