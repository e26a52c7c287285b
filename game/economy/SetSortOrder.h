#pragma once

#include "engine/core/Behaviour.h"

namespace fc {

// Puts its object's canvas at a fixed place in the drawing order, so the
// wheel's layers stack the same way whatever order they were built in.
class SetSortOrder : public Behaviour {
public:
    int layerID = 8;

    void Start() override;
};

}  // namespace fc
