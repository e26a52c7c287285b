#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextAnchor.h"

#include <functional>
#include <memory>
#include <string_view>

namespace fc {

class AudioSource;
class Button;
class GameObject;
class Image;
class InputField;
class RectTransform;
class Scene;
class Slider;
class Sprite;
class Text;

// Builds the menu's UI pieces in one style. Placement: At(name, parent,
// anchor, offset, size) puts a box's `anchor` point (a fraction of its own
// rect, e.g. {0, 1} its top-left corner) at the same fraction of the parent's
// rect, moved by `offset` canvas units, so boxes stay put relative to the
// edge or centre they are laid out from on any screen shape.
class MenuWidgets {
public:
    enum class Style { Primary, Secondary, Danger, Dark };

    explicit MenuWidgets(Scene& scene) : scene(scene) {}

    RectTransform* At(std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset, Vector2 size);
    // Fills the parent, inset by `inset` on every side.
    RectTransform* Fill(std::string_view name, GameObject* parent, float inset = 0.0f);

    Image* Paint(GameObject* go, const Color& color, std::shared_ptr<const Sprite> sprite = nullptr, bool sliced = true);
    // A label filling `parent` (its own object `name` under it).
    Text* Label(std::string_view name, GameObject* parent, std::string_view text, int size, const Color& color,
                TextAnchor align = TextAnchor::MiddleCenter, bool bold = true);
    Text* LabelAt(std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                  std::string_view text, int fontSize, const Color& color, TextAnchor align = TextAnchor::MiddleCenter,
                  bool bold = true);
    // A plate button with a caption child "Label".
    Button* MakeButton(std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                       std::string_view caption, Style style, int fontSize = 24);
    Slider* MakeSlider(std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset, Vector2 size);
    InputField* MakeInput(std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                          std::string_view placeholder, int characterLimit);
    // An amber frame around `parent`, inactive: the "chosen" mark.
    GameObject* Highlight(GameObject* parent, std::string_view name = "Selected");
    // The small "AD" tag on a button whose press may show an ad.
    GameObject* AdBadge(GameObject* parent);
    // A dark cover with a padlock over a locked level; the padlock sits at
    // `iconAnchor` of the cover, moved by `iconOffset`.
    GameObject* Lock(GameObject* parent, Vector2 iconAnchor = {0.5f, 0.5f}, Vector2 iconOffset = {0.0f, 6.0f});

    // Every click of `button` plays the click sound, then runs `action`.
    void OnClick(Button* button, std::function<void()> action);
    Ref<AudioSource> clickSound;

    static Color StyleColor(Style style);

private:
    Scene& scene;
};

}  // namespace fc
