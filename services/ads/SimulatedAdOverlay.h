#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "services/ads/AdTypes.h"

#include <functional>
#include <string>

namespace fc {

class Text;

// The simulated service's full-screen ad: a top-most canvas titled
// "Advertisement" with a countdown in real time (the game may be at time
// scale 0 below it) and a close button. It swallows every touch, so nothing
// of the game can be pressed while it is up, and it survives scene loads.
//
// Objects: "AdOverlay" (root), "AdOverlay/Title", "AdOverlay/Countdown",
// "AdOverlay/AdBody" (a tap counts as a click on the ad) and
// "AdOverlay/CloseButton".
class SimulatedAdOverlay : public Behaviour {
public:
    static constexpr int sortingOrder = 32000;

    struct Options {
        AdKind kind = AdKind::Interstitial;
        std::string unitId;
        float countdownSeconds = 5.0f;
        // Main thread. completed: the countdown ran out before the close.
        std::function<void(bool completed)> onClosed;
        std::function<void()> onClicked;
    };

    // Builds the overlay in the persistent scene; null without a running engine.
    static SimulatedAdOverlay* Open(Options options);

    bool completed() const { return countdownDone; }
    float remainingSeconds() const { return remaining; }
    // The close button's handler.
    void Close();

    void Update() override;
    void OnDestroy() override;

private:
    void Build();
    void ShowRemaining();
    void Report(bool completedNow);

    static constexpr int doneMarker = -2;

    Options options;
    float remaining = 0.0f;
    int shownSeconds = -1;
    bool countdownDone = false;
    bool reported = false;
    Ref<Text> countdownText;
};

}  // namespace fc
