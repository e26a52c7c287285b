#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

namespace fc {

class CanvasGroup;
class GameObject;
class Text;

// A button that only works through a rewarded ad (the coin cards, the shop's
// and the double prize's "watch an ad"). While no rewarded ad can be shown
// (ads switched off, or none loaded) it reads as unavailable: it takes no
// press, it is dimmed, its "AD" badge is hidden and its hint says so. It
// follows the ad's availability while shown, so the button comes back as
// soon as an ad has loaded.
class RewardedAdButton : public Behaviour {
public:
    // ---- scene-configured ----
    Ref<GameObject> adBadge;          // optional: the "AD" tag
    Ref<Text> hint;                   // optional: the line under the caption
    std::string availableHint;        // the hint's text while an ad can show
    std::string unavailableHint = "NO AD RIGHT NOW";
    float unavailableAlpha = 0.6f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    bool available() const { return shownAvailable; }

private:
    void Apply(bool canShow);

    Ref<CanvasGroup> group;  // gates the button without touching its own switch
    bool shownAvailable = true;
    bool applied = false;
};

}  // namespace fc
