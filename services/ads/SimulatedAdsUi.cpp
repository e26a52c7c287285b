/*
 * Creates the rects, coloured boxes and text labels from which the simulated ads are drawn, each
 * attached to a parent or object the caller supplies.
 */
#include "services/ads/SimulatedAdsUi.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fc::simulated_ads_ui {

RectTransform* RectOf(GameObject* object) { return object ? dynamic_cast<RectTransform*>(object->transform()) : nullptr; }

GameObject* MakeRect(std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset, Vector2 size) {
    GameObject* go = GameObject::Create<RectTransform>(name, parent);
    RectTransform* rt = RectOf(go);
    rt->SetAnchors(anchor, anchor);
    // With pivot and anchor equal, a zero offset puts the box flush with that point: anchor (1, 1)
    // places its top right corner in the parent's top right corner.
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    return go;
}

GameObject* MakeFill(std::string_view name, GameObject* parent) {
    GameObject* go = GameObject::Create<RectTransform>(name, parent);
    RectOf(go)->Stretch();
    return go;
}

Image* AddBox(GameObject* object, const Color& color) {
    Image* image = object->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

Text* AddLabel(GameObject* object, std::string_view text, int fontSize, TextAnchor alignment, const Color& color) {
    Text* label = object->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetAlignment(alignment);
    label->SetColor(color);
    // Keeps the text from taking touches meant for whatever lies behind it.
    label->raycastTarget = false;
    return label;
}

}  // namespace fc::simulated_ads_ui
