#pragma once

#include "engine/math/Rect.h"

#include <vector>

namespace fc {

class Canvas;
class Graphic;
class Transform;

// Every graphic that is drawn this frame, in drawing order (canvas
// sortingOrder, then hierarchy order; the last one is on top), with what its
// canvas groups and masks make of it. The EventSystem hit-tests it from the
// back, the UiRenderSystem draws it from the front. Rebuilding reuses the
// buffers.
class UiDrawList {
public:
    struct Entry {
        Graphic* graphic = nullptr;
        float alpha = 1.0f;           // product of the canvas groups above
        bool blocksRaycasts = true;   // no group above lets touches through
        int clip = -1;                // index into clips(), -1 for none
    };

    void Build();
    // Room for this many more entries than the list holds now.
    void Reserve(int moreEntries) { items.reserve(items.capacity() + static_cast<std::size_t>(moreEntries > 0 ? moreEntries : 0)); }
    const std::vector<Entry>& entries() const { return items; }
    // Screen rects, each already cut to the masks around it.
    const std::vector<Rect>& clips() const { return clipRects; }
    // Top-most graphic that takes the touch at `screenPoint`, or null.
    Graphic* Raycast(const Vector2& screenPoint) const;

private:
    struct Inherited {
        float alpha;
        bool blocksRaycasts;
        int clip;
    };
    void Visit(Transform& node, Inherited state);

    std::vector<Entry> items;
    std::vector<Rect> clipRects;
};

}  // namespace fc
