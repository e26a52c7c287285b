#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace fc {

class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;

// The splash pictures are drawn, not loaded: UI images over a few small
// procedural textures (gradients, coverage masks, a camouflage pattern),
// laid out on a 1280 x 720 reference canvas.
namespace splash_art {

// Textures, made anew on each call (the scene that shows them owns them).
std::shared_ptr<const Sprite> VerticalGradient(const Color& top, const Color& bottom);
std::shared_ptr<const Sprite> Disc();      // white circle with a soft edge
std::shared_ptr<const Sprite> HalfDisc();  // its upper half, flat side down
std::shared_ptr<const Sprite> Ridge(std::uint32_t seed);  // a hill line, ground below
std::shared_ptr<const Sprite> Camouflage();

// A child rect placed by its bottom-left corner in its parent's units.
RectTransform* Box(GameObject* parent, std::string_view name, float x, float y, float width, float height);
// A child rect that fills its parent.
RectTransform* Fill(GameObject* parent, std::string_view name);
// A box drawn in one colour, with a sprite when given.
Image* Shape(GameObject* parent, std::string_view name, float x, float y, float width, float height,
             const Color& color, std::shared_ptr<const Sprite> sprite = nullptr);
Text* Label(GameObject* parent, std::string_view name, std::string_view text, float x, float y, float width,
            float height, int fontSize, const Color& color, bool bold);

// Silhouettes, each in a box whose bottom-left corner sits at (x, y).
struct TruckColours {
    Color body;
    Color cover;
    Color tyre;
    Color glass;
    bool camouflage = false;
};
GameObject* Truck(GameObject* parent, std::string_view name, float x, float y, float scale, const TruckColours& colours);
GameObject* Soldier(GameObject* parent, std::string_view name, float x, float y, float scale, const Color& colour);

}  // namespace splash_art
}  // namespace fc
