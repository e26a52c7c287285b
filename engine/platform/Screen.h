#pragma once

#include "engine/platform/Signal.h"

namespace fc {

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

// The size of the drawable surface, set by the window or the headless runner.
class Screen {
public:
    static constexpr int defaultWidth = 1280;
    static constexpr int defaultHeight = 720;
    static constexpr float defaultDpi = 96.0f;

    static int width();
    static int height();
    // Non-positive sizes are logged and ignored. Raises `resized` on a change.
    static void SetSize(int width, int height);

    static float dpi();
    static void SetDpi(float dpi);  // non-positive or non-finite: logged, ignored

    // Seconds, or SleepTimeout::NeverSleep / SystemSetting.
    static int sleepTimeout();
    static void SetSleepTimeout(int value);

    static bool fullScreen();
    // Raises `fullScreenChanged` on a change, so the window can follow.
    static void SetFullScreen(bool value);

    static Signal<int, int>& resized();
    static Signal<bool>& fullScreenChanged();

    // Defaults, no listeners.
    static void Reset();
};

}  // namespace fc
