/*
 * Computes how many screen pixels make one canvas unit, from a fixed factor or from the screen's
 * ratio to a reference size.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/platform/Log.h"

#include <cmath>

namespace fc {

float CanvasScaler::ComputeScaleFactor(int screenWidth, int screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        // Canvas divides the screen size by the result, so zero, negative, infinite and NaN
        // factors are turned away.
        if (std::isfinite(scaleFactor) && scaleFactor > 0.0f) return scaleFactor;
        Log::Warning("CanvasScaler: scaleFactor must be positive; using 1");
        return 1.0f;
    }
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenWidth <= 0 || screenHeight <= 0) {
        Log::Warning("CanvasScaler: reference resolution and screen size must be positive; using scale 1");
        return 1.0f;
    }
    const float match = Mathf::Clamp01(matchWidthOrHeight);
    const float logWidth = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    // For 2560x720 against 1280x720 the logs are 1 and 0: match 0 gives 2, match 1 gives 1 and 0.5
    // gives about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace fc
