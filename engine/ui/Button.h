#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace fc {

// Raises onClick when a finger goes down and comes up on it, while it is
// active and interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(const PointerEventData& eventData) override;
};

}  // namespace fc
