#pragma once

#include <memory>

union SDL_Event;

namespace fc {

// The window's game controllers through SDL's game controller support:
// opened as they are plugged in (and those present at the start), closed as
// they go, their buttons and axes pushed into the input feed (InputSystem's
// pad events). A removed controller's buttons are released by the feed.
class SdlGamepads {
public:
    SdlGamepads();
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Starts SDL's controller subsystem; false (logged once) when it cannot,
    // and the game plays on without controllers.
    bool Start();
    void Stop();
    // True when the event was a controller's (and was pushed).
    bool Translate(const SDL_Event& event);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace fc
