/*
 * Sets the badge from three conditions, read afresh at each enabling; all must hold.
 */
#include "game/campaign/TollGatePanel.h"

#include "engine/core/GameObject.h"
#include "game/ads/CallAds.h"

namespace fc {

bool TollGatePanel::AdWayUsesAnAd() { return CallAds::instance && CallAds::AllAds && CallAds::rewards; }

void TollGatePanel::OnEnable() {
    if (adBadge) adBadge->SetActive(AdWayUsesAnAd());
}

}  // namespace fc
