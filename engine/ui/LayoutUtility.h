#pragma once

namespace fc {

class RectTransform;

// What an element asks for along an axis (0 horizontal, 1 vertical), in
// canvas units: a LayoutElement's value if set, else its layout group's or
// text's preferred size, else its current size.
class LayoutUtility {
public:
    static float GetMinSize(RectTransform& rect, int axis);
    static float GetPreferredSize(RectTransform& rect, int axis);
    // 0 when not flexible.
    static float GetFlexibleSize(RectTransform& rect, int axis);
    // Inactive children and ignoreLayout elements take no part.
    static bool TakesPart(RectTransform& rect);
};

}  // namespace fc
