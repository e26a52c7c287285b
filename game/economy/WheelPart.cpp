/*
 * Labels one wheel sector with its prize, tells whether a world point lies in its wedge, and hands
 * its index to the wheel as the selected reward.
 */
#include "game/economy/WheelPart.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Text.h"
#include "game/economy/FortuneWheel.h"
#include "game/economy/FortuneWheelConfig.h"

#include <string>

namespace fc {

void WheelPart::Start() {
    myIndex = transform()->GetSiblingIndex();
    const FortuneWheelConfig* config = FortuneWheelConfig::Instance();
    if (valueText && config) valueText->SetText(std::to_string(config->PrizeOf(myIndex)));
}

void WheelPart::OnTriggerEnter2D() {
    if (FortuneWheel* wheel = FortuneWheel::Instance()) wheel->SetSelectedReward(transform()->GetSiblingIndex());
}

float WheelPart::AngleOf(const Vector3& worldPoint) const {
    const Vector3 local = transform()->InverseTransformPoint(worldPoint);
    // Passing x before y measures from local up instead of local right: (0, 1) gives 0 degrees and
    // (1, 0) gives 90.
    return Mathf::Atan2(local.x, local.y) * Mathf::Rad2Deg;
}

// Half-open, so a tip exactly on the line between two sectors is in one of them.
bool WheelPart::Contains(const Vector3& worldPoint) const {
    const float angle = AngleOf(worldPoint);
    return angle >= -halfAngle && angle < halfAngle;
}

}  // namespace fc
