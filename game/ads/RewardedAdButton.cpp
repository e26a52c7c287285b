#include "game/ads/RewardedAdButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/ads/CallAds.h"

namespace fc {

// A group of its own, so the owner's switch (the coin cards' 3-s lock) and
// this one combine instead of overwriting each other.
void RewardedAdButton::Awake() {
    group = GetComponent<CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<CanvasGroup>();
}

void RewardedAdButton::OnEnable() {
    applied = false;
    Apply(CallAds::RewardedAdAvailable());
}

void RewardedAdButton::Update() { Apply(CallAds::RewardedAdAvailable()); }

void RewardedAdButton::Apply(bool canShow) {
    if (applied && canShow == shownAvailable) return;
    applied = true;
    shownAvailable = canShow;
    if (CanvasGroup* g = group.get()) {
        g->interactable = canShow;
        g->alpha = canShow ? 1.0f : unavailableAlpha;
    }
    if (adBadge) adBadge->SetActive(canShow);
    if (hint) hint->SetText(canShow ? availableHint : unavailableHint);
}

}  // namespace fc
