/*
 * Keeps one process-wide record of the surface size, dpi, sleep timeout and full-screen flag
 * behind static functions. Setters for size, dpi and timeout refuse bad input with a warning and
 * keep the old value. Size and full-screen changes are stored before their signal is raised, so a
 * listener reading back sees the new state. Nothing here takes a lock.
 */
#include "engine/platform/Screen.h"

#include "engine/platform/Log.h"

#include <cmath>
#include <string>

namespace fc {

namespace {

struct ScreenState {
    int width = Screen::defaultWidth;
    int height = Screen::defaultHeight;
    float dpi = Screen::defaultDpi;
    int sleepTimeout = SleepTimeout::SystemSetting;
    bool fullScreen = false;
    Signal<int, int> resized;
    Signal<bool> fullScreenChanged;
};

// Built on the first call, so static initializers in other files can already use it.
ScreenState& State() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::width() { return State().width; }

int Screen::height() { return State().height; }

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Warning("Screen: size " + std::to_string(width) + "x" + std::to_string(height) +
                     " ignored; both sides must be positive");
        return;
    }
    ScreenState& state = State();
    // An unchanged size raises nothing, so a listener that sets the same size again does not
    // recurse.
    if (width == state.width && height == state.height) return;
    state.width = width;
    state.height = height;
    state.resized.Invoke(width, height);
}

float Screen::dpi() { return State().dpi; }

void Screen::SetDpi(float dpi) {
    // The negated comparison also catches NaN, which compares false with everything.
    if (!(dpi > 0.0f) || !std::isfinite(dpi)) {
        Log::Warning("Screen: dpi " + std::to_string(dpi) + " ignored");
        return;
    }
    State().dpi = dpi;
}

int Screen::sleepTimeout() { return State().sleepTimeout; }

void Screen::SetSleepTimeout(int value) {
    // SystemSetting is -2 and NeverSleep -1, so -3 is refused while 0 passes.
    if (value < SleepTimeout::SystemSetting) {
        Log::Warning("Screen: sleep timeout " + std::to_string(value) + " ignored");
        return;
    }
    State().sleepTimeout = value;
}

bool Screen::fullScreen() { return State().fullScreen; }

void Screen::SetFullScreen(bool value) {
    ScreenState& state = State();
    if (state.fullScreen == value) return;
    state.fullScreen = value;
    state.fullScreenChanged.Invoke(value);
}

Signal<int, int>& Screen::resized() { return State().resized; }

Signal<bool>& Screen::fullScreenChanged() { return State().fullScreenChanged; }

void Screen::Reset() {
    ScreenState& state = State();
    state.width = defaultWidth;
    state.height = defaultHeight;
    state.dpi = defaultDpi;
    state.sleepTimeout = SleepTimeout::SystemSetting;
    state.fullScreen = false;
    // Listeners are dropped without hearing of the defaults.
    state.resized.RemoveAllListeners();
    state.fullScreenChanged.RemoveAllListeners();
}

}  // namespace fc
