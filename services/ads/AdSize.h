#pragma once

#include <string>

namespace fc {

// Where a banner sits on the screen.
enum class AdPosition { Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight, Center };

const char* AdPositionName(AdPosition position);
bool IsTopPosition(AdPosition position);

enum class AdOrientation { Current, Portrait, Landscape };

// The size of a banner. Fixed sizes are in screen points; adaptive sizes are
// resolved against the screen when the banner is laid out.
class AdSize {
public:
    enum class Type { Fixed, AnchoredAdaptive, Smart };

    static constexpr int fullWidth = -1;

    // 320 x 50.
    static AdSize Banner();
    // 300 x 250.
    static AdSize MediumRectangle();
    // The whole screen width, the height the network picks for it.
    static AdSize FullWidthAdaptive(AdOrientation orientation = AdOrientation::Current);
    // A given width, the height the network picks for it.
    static AdSize WidthAdaptive(int width, AdOrientation orientation = AdOrientation::Current);
    // Full width, 50 high on small screens and 90 on large ones.
    static AdSize Smart();

    Type type() const { return sizeType; }
    // fullWidth for the full-width kinds.
    int width() const { return requestedWidth; }
    // 0 for the adaptive kinds until resolved.
    int height() const { return requestedHeight; }
    AdOrientation orientation() const { return sizeOrientation; }

    // The size in pixels on a screen of the given size.
    void Resolve(int screenWidth, int screenHeight, int& outWidth, int& outHeight) const;
    // "banner 320x50", "adaptive full width", ...
    std::string Describe() const;

    friend bool operator==(const AdSize&, const AdSize&) = default;

private:
    AdSize(Type type, int width, int height, AdOrientation orientation)
        : sizeType(type), requestedWidth(width), requestedHeight(height), sizeOrientation(orientation) {}

    Type sizeType = Type::Fixed;
    int requestedWidth = 0;
    int requestedHeight = 0;
    AdOrientation sizeOrientation = AdOrientation::Current;
};

}  // namespace fc
