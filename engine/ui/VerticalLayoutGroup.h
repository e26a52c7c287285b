#pragma once

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace fc {

// Children stacked top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace fc
