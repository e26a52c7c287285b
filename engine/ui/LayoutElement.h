#pragma once

#include "engine/core/Behaviour.h"

namespace fc {

// Overrides what layout groups and fitters read for this element. Negative
// values mean "not set": the element's own size (or its text's or group's
// preferred size) is used instead.
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;
};

}  // namespace fc
