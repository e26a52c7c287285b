#pragma once

#include "engine/core/Behaviour.h"
#include "kits/vehicle/VehicleDef.h"

namespace fc {

// A hitch as level data: the truck and the trailer by stable name, the
// coupling and the limits (TrailerHitchDef). Attach() hitches them; a missing
// object or a trailer without its kit component is logged and refused.
class TrailerHitch : public Behaviour {
public:
    TrailerHitchDef def;
    bool Attach();
    void Detach();
};

}  // namespace fc
