#pragma once

#include "engine/core/Behaviour.h"

namespace fc {

// Grows its object with the distance from the main camera beyond
// `referenceDistance`, so a marker over something far away (the launcher's
// lock diamond) reads as clearly as one over something near.
class ConstantScreenSize : public Behaviour {
public:
    float referenceDistance = 12.0f;  // at or nearer than this: scale 1

    void LateUpdate() override;
};

}  // namespace fc
