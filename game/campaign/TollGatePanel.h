#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace fc {

class GameObject;

// The toll panel's own part: each time it is shown, the "AD" badge on its
// watch-an-ad button shows only while a rewarded ad may be asked for (the
// placement layer there, "AllAds" and "rewards" on). Without one the button
// still lets the truck through, for free and at once.
class TollGatePanel : public Behaviour {
public:
    Ref<GameObject> adBadge;

    void OnEnable() override;
    static bool AdWayUsesAnAd();
};

}  // namespace fc
