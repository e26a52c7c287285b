/*
 * Names banner positions, builds banner sizes and turns them into screen measurements. The
 * factories only record a kind, a width and an orientation, with height 0 for the kinds whose
 * height depends on the screen. Resolve works the real width and height out from the screen it is
 * given and stores nothing, so one AdSize can be resolved again after the screen changes.
 */
#include "services/ads/AdSize.h"

#include <algorithm>
#include <cmath>

namespace fc {

const char* AdPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return "top";
        case AdPosition::TopLeft: return "top left";
        case AdPosition::TopRight: return "top right";
        case AdPosition::Bottom: return "bottom";
        case AdPosition::BottomLeft: return "bottom left";
        case AdPosition::BottomRight: return "bottom right";
        case AdPosition::Center: return "center";
    }
    // Reached only by a value outside the enum, since every enumerator returns above.
    return "?";
}

bool IsTopPosition(AdPosition position) {
    return position == AdPosition::Top || position == AdPosition::TopLeft || position == AdPosition::TopRight;
}

AdSize AdSize::Banner() { return AdSize(Type::Fixed, 320, 50, AdOrientation::Current); }

AdSize AdSize::MediumRectangle() { return AdSize(Type::Fixed, 300, 250, AdOrientation::Current); }

AdSize AdSize::FullWidthAdaptive(AdOrientation orientation) {
    return AdSize(Type::AnchoredAdaptive, fullWidth, 0, orientation);
}

// The floor of 1 keeps a width of -1 from being taken for fullWidth; 0 and other negatives become
// 1 as well.
AdSize AdSize::WidthAdaptive(int width, AdOrientation orientation) {
    return AdSize(Type::AnchoredAdaptive, std::max(width, 1), 0, orientation);
}

AdSize AdSize::Smart() { return AdSize(Type::Smart, fullWidth, 0, AdOrientation::Current); }

void AdSize::Resolve(int screenWidth, int screenHeight, int& outWidth, int& outHeight) const {
    // A width larger than the screen is cut to it, but a fixed height stays: 320x50 on a screen
    // 300 wide gives 300x50.
    outWidth = requestedWidth == fullWidth ? screenWidth : std::min(requestedWidth, screenWidth);
    switch (sizeType) {
        case Type::Fixed:
            outHeight = requestedHeight;
            break;
        case Type::AnchoredAdaptive: {
            // About a sixth of the width, kept within what a banner slot may
            // take of a landscape screen.
            const bool landscape = sizeOrientation == AdOrientation::Landscape ||
                                   (sizeOrientation == AdOrientation::Current && screenWidth > screenHeight);
            // An explicit Portrait takes the 90 cap even on a wide screen; only Current looks at
            // the screen's shape.
            const int cap = landscape ? std::max(50, screenHeight / 7) : 90;
            // A 400x800 screen at full width gives 60, under the cap of 90. At 1920x1080 the width
            // asks for 288, but the landscape cap is 1080 / 7 = 154. The lower bound of 50 wins on
            // narrow widths, and std::clamp needs its upper bound to be no less than that.
            outHeight = std::clamp(static_cast<int>(std::lround(outWidth * 0.15)), 50, std::max(50, cap));
            break;
        }
        case Type::Smart:
            outHeight = screenHeight > 720 ? 90 : 50;
            break;
    }
}

std::string AdSize::Describe() const {
    switch (sizeType) {
        case Type::Fixed:
            return (requestedWidth == 320 && requestedHeight == 50 ? std::string("banner ")
                    : requestedWidth == 300 && requestedHeight == 250 ? std::string("medium rectangle ")
                                                                      : std::string("fixed ")) +
                   std::to_string(requestedWidth) + "x" + std::to_string(requestedHeight);
        case Type::AnchoredAdaptive:
            return requestedWidth == fullWidth ? "adaptive full width"
                                               : "adaptive width " + std::to_string(requestedWidth);
        case Type::Smart:
            return "smart";
    }
    return "?";
}

}  // namespace fc
