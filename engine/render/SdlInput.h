#pragma once

union SDL_Event;

namespace fc {

// The one place SDL events become the engine's input feed (InputSystem).
// Screen y is flipped to the bottom-left origin; `scale` converts window
// points to drawable pixels on high-DPI displays.
class SdlInput {
public:
    // Returns true when the event was input (and pushed).
    static bool Translate(const SDL_Event& event, int drawableHeight, float scaleX, float scaleY);
};

}  // namespace fc
