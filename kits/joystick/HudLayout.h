#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

#include <memory>
#include <string_view>

namespace fc {

class GameObject;
class Image;
class RectTransform;
class Scene;
class Sprite;
class Text;

// Small builders the kits' HUDs are laid out with. A box's `anchor` point (a
// fraction of its own rect) sits at the same fraction of its parent's rect,
// moved by `offset` canvas units, so controls keep to their corner on any
// screen shape (reference size 1280 x 720).
class HudLayout {
public:
    // A screen overlay canvas scaled with the screen.
    static GameObject* Canvas(Scene& scene, std::string_view name, int sortingOrder = 0);
    static RectTransform* Box(Scene& scene, std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset,
                              Vector2 size);
    static Image* Paint(GameObject* go, const Color& color, std::shared_ptr<const Sprite> sprite = nullptr);
    // A label filling `parent`, not hit by touches.
    static Text* Label(Scene& scene, std::string_view name, GameObject* parent, std::string_view text, int size,
                       const Color& color);
};

}  // namespace fc
