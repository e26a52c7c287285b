#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextAnchor.h"

#include <string_view>

namespace fc {

class GameObject;
class Image;
class RectTransform;
class Text;

// Small builders for the simulated service's overlay and banner boxes.
namespace simulated_ads_ui {

RectTransform* RectOf(GameObject* object);
// A child rect anchored at `anchor` of its parent (pivot there too), offset
// by `offset` canvas units, of the given size.
GameObject* MakeRect(std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset, Vector2 size);
// A child that fills its parent.
GameObject* MakeFill(std::string_view name, GameObject* parent);
Image* AddBox(GameObject* object, const Color& color);
Text* AddLabel(GameObject* object, std::string_view text, int fontSize, TextAnchor alignment = TextAnchor::MiddleCenter,
               const Color& color = Color::white);

}  // namespace simulated_ads_ui
}  // namespace fc
