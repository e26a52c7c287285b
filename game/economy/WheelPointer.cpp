/*
 * Turns the wheel's movement into sector and peg events by comparing each frame with the one
 * before. Collect gathers the sectors and pegs below the wheel once, at Start, and LateUpdate then
 * reports only changes. SectorUnderTip tests the same sectors directly, without the remembered
 * state.
 */
#include "game/economy/WheelPointer.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "game/economy/DotForSound.h"
#include "game/economy/WheelPart.h"

namespace fc {

void WheelPointer::Start() { Collect(); }

void WheelPointer::Collect() {
    parts.clear();
    pegs.clear();
    if (!wheel) return;
    const Vector3 tipPoint = TipPosition();
    for (WheelPart* part : wheel->gameObject()->GetComponentsInChildren<WheelPart>(true)) {
        // Starting from the present state keeps the sector already under the tip from counting as
        // newly entered on the first LateUpdate.
        parts.push_back({part, part->Contains(tipPoint)});
    }
    for (DotForSound* peg : wheel->gameObject()->GetComponentsInChildren<DotForSound>(true)) {
        pegs.push_back({peg, AngleFromTip(peg->transform()->position())});
    }
}

Vector3 WheelPointer::TipPosition() const { return tip ? tip->position() : transform()->position(); }

float WheelPointer::AngleFromTip(const Vector3& worldPoint) const {
    const Vector3 centre = wheel->position();
    const Vector3 toTip = TipPosition() - centre;
    const Vector3 toPoint = worldPoint - centre;
    // Both products carry the same length factor, which cancels in Atan2. A tip direction of (0,
    // 1) and a peg direction of (1, 0) give cross -1 and dot 0, so -90 degrees.
    const float cross = toTip.x * toPoint.y - toTip.y * toPoint.x;
    const float dot = toTip.x * toPoint.x + toTip.y * toPoint.y;
    return Mathf::Atan2(cross, dot) * Mathf::Rad2Deg;
}

void WheelPointer::LateUpdate() {
    if (!wheel) return;
    const Vector3 tipPoint = TipPosition();
    for (PartState& s : parts) {
        if (!s.part) continue;
        const bool inside = s.part->Contains(tipPoint);
        if (inside && !s.inside && s.part->isActiveAndEnabled()) s.part->OnTriggerEnter2D();
        // Stored even for a disabled sector, so enabling one with the tip already inside raises no
        // event until the tip leaves and returns.
        s.inside = inside;
    }
    for (PegState& s : pegs) {
        if (!s.peg) continue;
        const float angle = AngleFromTip(s.peg->transform()->position());
        // A change of side near the tip is a pass; one across the far side
        // (from +180 to -180) is not.
        const bool crossed = (angle >= 0.0f) != (s.angle >= 0.0f) && Mathf::Abs(angle) < 90.0f &&
                             Mathf::Abs(s.angle) < 90.0f;
        s.angle = angle;
        if (crossed && s.peg->isActiveAndEnabled()) s.peg->OnCollisionEnter2D();
    }
}

int WheelPointer::SectorUnderTip() const {
    const Vector3 tipPoint = TipPosition();
    for (const PartState& s : parts) {
        if (s.part && s.part->Contains(tipPoint)) return s.part->transform()->GetSiblingIndex();
    }
    return -1;
}

}  // namespace fc
