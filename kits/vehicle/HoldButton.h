#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"

#include <array>

namespace fc {

// An on-screen button that counts while a finger holds it (gas, brake,
// steer left and right): pressed from the finger's down to its up, by any
// number of fingers at once. Needs a Graphic on its object to be hit.
class HoldButton : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    Event<> onPress;
    Event<> onRelease;

    bool pressed() const { return holders > 0; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    // A button switched off with the HUD lets go of every finger.
    void OnDisable() override;

private:
    static constexpr int maxFingers = 8;
    std::array<int, maxFingers> fingers{};
    int holders = 0;
};

}  // namespace fc
