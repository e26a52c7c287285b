#pragma once

#include "engine/ui/LayoutController.h"

namespace fc {

// Sizes its own rect to its content: the preferred (or minimum) size of its
// layout group or text, per axis. The usual partner of a ScrollRect's
// content, so the list is as tall as its entries.
class ContentSizeFitter : public LayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    bool isFitter() const override { return true; }
    void ApplyLayout(int axis) override;
};

}  // namespace fc
