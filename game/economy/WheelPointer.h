#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class DotForSound;
class WheelPart;

// The wheel's pointer and its small 2D contact test, run after everything
// has moved each frame: its tip entering a sector's wedge is that sector's
// trigger event, and a peg sweeping past the tip is the peg's collision.
// Pegs are tracked by their angle around the disc's centre, so a peg is
// heard once per pass however far the disc turns in a frame (below half a
// turn).
class WheelPointer : public Behaviour {
public:
    Ref<Transform> wheel;  // the turning disc: sectors and pegs are below it
    Ref<Transform> tip;    // the point that touches; its own transform when not set

    void Start() override;
    void LateUpdate() override;

    // The sector the tip is in now, or -1.
    int SectorUnderTip() const;

private:
    struct PartState {
        Ref<WheelPart> part;
        bool inside = false;
    };
    struct PegState {
        Ref<DotForSound> peg;
        float angle = 0.0f;  // from the tip, around the centre, degrees
    };

    void Collect();
    Vector3 TipPosition() const;
    float AngleFromTip(const Vector3& worldPoint) const;

    std::vector<PartState> parts;
    std::vector<PegState> pegs;
};

}  // namespace fc
