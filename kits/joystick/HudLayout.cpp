/*
 * Builds the pieces of a HUD: Canvas makes the scaled root, Box places a control under it, and
 * Paint and Label give it a picture and a text. The objects belong to the scene, and the returned
 * pointers are for further setup.
 */
#include "kits/joystick/HudLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fc {

GameObject* HudLayout::Canvas(Scene& scene, std::string_view name, int sortingOrder) {
    GameObject* go = scene.CreateGameObject<RectTransform>(name);
    // Qualified because inside HudLayout the plain name Canvas means this function, not the
    // component.
    go->AddComponent<fc::Canvas>()->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Weighs the screen's width and height equally when scaling.
    scaler->matchWidthOrHeight = 0.5f;
    return go;
}

RectTransform* HudLayout::Box(Scene& scene, std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset,
                              Vector2 size) {
    auto* rt = static_cast<RectTransform*>(scene.CreateGameObject<RectTransform>(name, parent)->transform());
    rt->SetAnchors(anchor, anchor);
    // With the pivot equal to the anchor, an anchor of (1, 0) and an offset of (-20, 20) puts the
    // box's bottom-right corner 20 units in from the parent's.
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    return rt;
}

Image* HudLayout::Paint(GameObject* go, const Color& color, std::shared_ptr<const Sprite> sprite) {
    auto* image = go->AddComponent<Image>();
    image->SetColor(color);
    if (sprite) image->SetSprite(std::move(sprite));
    return image;
}

Text* HudLayout::Label(Scene& scene, std::string_view name, GameObject* parent, std::string_view text, int size,
                       const Color& color) {
    auto* rt = static_cast<RectTransform*>(scene.CreateGameObject<RectTransform>(name, parent)->transform());
    rt->Stretch();
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetFontStyle(Font::Style::Bold);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetColor(color);
    label->raycastTarget = false;
    return label;
}

}  // namespace fc
