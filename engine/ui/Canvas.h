#pragma once

#include "engine/core/Behaviour.h"

#include <span>

namespace fc {

class RectTransform;

// A screen-space overlay: the root of a UI tree, drawn over the 3D scene.
// Its RectTransform covers the screen in canvas units (screen pixels divided
// by scaleFactor, which a CanvasScaler on the same object sets). Canvases
// draw and take touches in ascending sortingOrder, then in creation order;
// what is drawn last is on top. A canvas nested in another is part of the
// outer one's tree.
class Canvas : public Behaviour {
public:
    int sortingOrder = 0;

    float scaleFactor() const { return scale; }
    RectTransform* rectTransform() const;
    bool isRootCanvas() const;

    // Enabled root canvases in drawing order. The span is valid until the next call.
    static std::span<Canvas* const> RootCanvasesInOrder();
    // Every canvas root follows the screen size and its scaler.
    static void UpdateAllRoots();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateRoot(int screenWidth, int screenHeight);

    float scale = 1.0f;
};

}  // namespace fc
