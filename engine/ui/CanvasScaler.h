#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"

namespace fc {

// Sets its canvas's scale factor. ScaleWithScreenSize keeps a layout designed
// for referenceResolution the same on every screen: it matches the width
// (matchWidthOrHeight 0), the height (1) or a blend of both, blended in log
// space so that doubling one side counts like halving the other.
class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;  // ConstantPixelSize
    Vector2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.0f;

    // The factor for a screen of this size; bad settings log and give 1.
    float ComputeScaleFactor(int screenWidth, int screenHeight) const;
};

}  // namespace fc
