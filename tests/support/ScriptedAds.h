#pragma once

#include "engine/core/ActivationBatch.h"
#include "engine/core/GameObject.h"
#include "game/ads/AdmobAdManager.h"
#include "game/ads/CallAds.h"
#include "services/ads/ScriptedAdsSdk.h"

#include <functional>
#include <initializer_list>
#include <memory>

namespace fc::test {

// The ads of a game test: a fresh scripted service installed (it records every
// call, fills every request and, unless told otherwise, completes rewarded ads
// at once), the facade "AdmobAdManager" with the units `units` gives it (set
// before it wakes, as in a scene) and the placement layer "CallAds" with the
// given switches on. The layer's object stays inactive, so its remote start-up
// never runs. A few frames must then pass for the facade's service to start and
// load its first ads.
inline std::shared_ptr<ScriptedAdsSdk> InstallScriptedAds(std::initializer_list<bool*> switchesOn,
                                                          const std::function<void(AdmobAdManager&)>& units) {
    auto sdk = std::make_shared<ScriptedAdsSdk>();
    AdsSdk::Install(sdk);
    {
        ActivationBatch batch;
        units(*GameObject::Create("AdmobAdManager")->AddComponent<AdmobAdManager>());
    }
    GameObject* placements = GameObject::Create("CallAds");
    placements->SetActive(false);
    CallAds::instance = placements->AddComponent<CallAds>();
    for (bool* on : switchesOn) *on = true;
    return sdk;
}

// An interstitial and a rewarded unit.
inline void InterstitialAndRewardedUnits(AdmobAdManager& m) {
    m.interstitialAdID = "int-1";
    m.rewardedVideoID = "rew-1";
    m.wantToShowVideoAd = true;
}

}  // namespace fc::test
