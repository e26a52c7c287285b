#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <span>

namespace fc {

// A thing the HUD points the player to while this component is enabled and
// its object active: a marker over it on the screen when it is in view, an
// arrow at the screen's edge pointing towards it when it is not.
class HudNavigationElement : public Behaviour {
public:
    Color color{1.0f, 0.8f, 0.2f, 1.0f};
    Vector3 offset{0.0f, 2.0f, 0.0f};  // the marker floats this far above the object
    bool showMarker = true;
    bool showEdgeArrow = true;
    float hideWithin = 3.0f;           // m: close by, the marker gets out of the way

    Vector3 markerPosition() const;
    static std::span<HudNavigationElement* const> all();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fc
