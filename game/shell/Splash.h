#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <vector>

namespace fc {

class CanvasGroup;

// The start-up scene's component. It sorts the device into a performance
// tier by installed memory and picks the quality preset, cycles the splash
// images with a fade, and 8 s of game time later asks for the splash
// interstitial and the two top banners and loads "MainMenu".
class Splash : public Behaviour {
public:
    // Device tier for the rest of the process: 0 under 3072 MB, 1 under 6144 MB, else 2.
    static inline int Device = 0;

    static constexpr int lowMemoryMb = 3072;
    static constexpr int highMemoryMb = 6144;
    static constexpr float interstitialDelay = 5.0f;
    static constexpr float bannerDelay = 3.0f;

    // Scene-configured: the splash images to cycle. Keep the Splash itself
    // off these objects: the cycle deactivates them.
    std::vector<Ref<CanvasGroup>> groups;
    float fadeDuration = 1.5f;
    float displayTime = 3.0f;
    int currentIndex = -1;

    void Start() override;

    // The device tier (and the quality preset it implies) from the installed memory.
    static void CheckDeviceSpecs();
    // Shows one group at `alpha`; after the call it is the only active group.
    void SetAlpha(CanvasGroup* group, float alpha);

    Routine FadeGroups(Ref<CanvasGroup> from, Ref<CanvasGroup> to, float duration);
    Routine TransitionLoop();
    Routine LoadScene();
};

}  // namespace fc
