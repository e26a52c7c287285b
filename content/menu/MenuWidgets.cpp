/*
 * Creates the menu's UI objects in the scene and gives them a common look. At and Fill make and
 * place a box, Paint puts an Image on it, and the larger widgets are put together from those three
 * plus the labels. Pointers returned here refer to objects that hang under the parent passed in.
 * Widgets get no click behaviour until OnClick is called, which also adds the click sound.
 */
#include "content/menu/MenuWidgets.h"

#include "content/menu/MenuArt.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>

namespace fc {
namespace {

// The cast is unchecked, so the object must have been created with a RectTransform, as At and Fill
// do.
RectTransform* RectOf(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

}  // namespace

Color MenuWidgets::StyleColor(Style style) {
    switch (style) {
        case Style::Primary: return MenuArt::amber;
        case Style::Secondary: return MenuArt::oliveLight;
        case Style::Danger: return MenuArt::alert;
        case Style::Dark: return MenuArt::oliveDark;
    }
    // Reached only by a value outside the enum, since the switch returns for each named style.
    return MenuArt::olive;
}

// With both anchors on one point the box does not stretch, and the size delta is its full size.
// Anchor {1, 0} with offset {-20, 16} puts the box's bottom-right corner 20 units left of and 16
// above the parent's.
RectTransform* MenuWidgets::At(std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset,
                               Vector2 size) {
    RectTransform* rt = RectOf(scene.CreateGameObject<RectTransform>(name, parent));
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    return rt;
}

// The upper offsets are negated because moving inwards from the top right means going down and
// left. A negative inset makes the box larger than its parent, which Highlight relies on.
RectTransform* MenuWidgets::Fill(std::string_view name, GameObject* parent, float inset) {
    RectTransform* rt = RectOf(scene.CreateGameObject<RectTransform>(name, parent));
    rt->Stretch();
    rt->SetOffsetMin({inset, inset});
    rt->SetOffsetMax({-inset, -inset});
    return rt;
}

// Adds a new Image on each call, so call it once per object and change the returned Image
// afterwards. Without a sprite the colour fills the plain box and `sliced` has no effect.
Image* MenuWidgets::Paint(GameObject* go, const Color& color, std::shared_ptr<const Sprite> sprite, bool sliced) {
    auto* image = go->AddComponent<Image>();
    image->SetColor(color);
    if (sprite) {
        image->SetSprite(std::move(sprite));
        image->SetType(sliced ? Image::Type::Sliced : Image::Type::Simple);
    }
    return image;
}

Text* MenuWidgets::Label(std::string_view name, GameObject* parent, std::string_view text, int size,
                         const Color& color, TextAnchor align, bool bold) {
    RectTransform* rt = Fill(name, parent);
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetFontStyle(bold ? Font::Style::Bold : Font::Style::Normal);
    label->SetAlignment(align);
    label->SetColor(color);
    // Text must not catch touches, or a caption would take the press meant for the button beneath
    // it.
    label->raycastTarget = false;
    return label;
}

// Differs from Label only in how the box is placed; a change to the text setup belongs in both.
Text* MenuWidgets::LabelAt(std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                           std::string_view text, int fontSize, const Color& color, TextAnchor align, bool bold) {
    RectTransform* rt = At(name, parent, anchor, offset, size);
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetFontStyle(bold ? Font::Style::Bold : Font::Style::Normal);
    label->SetAlignment(align);
    label->SetColor(color);
    label->raycastTarget = false;
    return label;
}

Button* MenuWidgets::MakeButton(std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset,
                                Vector2 size, std::string_view caption, Style style, int fontSize) {
    GameObject* go = At(name, parent, anchor, offset, size)->gameObject();
    Image* plate = Paint(go, StyleColor(style), MenuArt::Plate());
    auto* button = go->AddComponent<Button>();
    // The plate is the graphic that the button tints for its states, including the disabled colour
    // below.
    button->SetTargetGraphic(plate);
    // Locked levels read as greyed plates, not as see-through ones.
    button->colors.disabledColor = Color(0.62f, 0.62f, 0.62f, 1.0f);
    const Color ink = style == Style::Primary ? MenuArt::ink : MenuArt::white;
    // An empty caption creates no child, which leaves the face free for callers that draw their
    // own, as the avatar and flag buttons do.
    if (!caption.empty()) Label("Label", go, caption, fontSize, ink);
    return button;
}

Slider* MenuWidgets::MakeSlider(std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset,
                                Vector2 size) {
    GameObject* go = At(name, parent, anchor, offset, size)->gameObject();
    // The track is thinner than the touch area, which is the whole box.
    Paint(go, Color(0, 0, 0, 0));
    RectTransform* track = Fill("Background", go);
    // Takes 30% off the top and the bottom: a box 50 high gets a track 20 high, in the middle.
    track->SetOffsetMin({0.0f, size.y * 0.3f});
    track->SetOffsetMax({0.0f, -size.y * 0.3f});
    Paint(track->gameObject(), MenuArt::ink, MenuArt::Rounded())->raycastTarget = false;
    RectTransform* fillArea = Fill("Fill Area", track->gameObject());
    RectTransform* fill = Fill("Fill", fillArea->gameObject());
    Paint(fill->gameObject(), MenuArt::amber, MenuArt::Rounded())->raycastTarget = false;
    RectTransform* handleArea = Fill("Handle Slide Area", go);
    // The handle is as wide as the box is high, so its centre must stop half that width from
    // either end to keep the knob inside.
    handleArea->SetOffsetMin({size.y * 0.5f, 0.0f});
    handleArea->SetOffsetMax({-size.y * 0.5f, 0.0f});
    RectTransform* handle = Fill("Handle", handleArea->gameObject());
    // Pinned to the left edge at full height; the width comes from the size delta, and the slider
    // moves the handle from there.
    handle->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    handle->SetSizeDelta({size.y, 0.0f});
    Image* knob = Paint(handle->gameObject(), MenuArt::sand, MenuArt::Disc(), false);
    auto* slider = go->AddComponent<Slider>();
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->SetTargetGraphic(knob);
    // Starts at full without calling listeners, so building the slider does not look like a change
    // made by the player.
    slider->SetValueWithoutNotify(1.0f);
    return slider;
}

InputField* MenuWidgets::MakeInput(std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset,
                                   Vector2 size, std::string_view placeholder, int characterLimit) {
    GameObject* go = At(name, parent, anchor, offset, size)->gameObject();
    Image* frame = Paint(go, MenuArt::sand, MenuArt::Plate());
    RectTransform* area = Fill("Text Area", go, 14.0f);
    // The hint and the typed text share one area and alignment, so the hint stands where the
    // typing will appear.
    Text* hint = Label("Placeholder", area->gameObject(), placeholder, 24, Color(0.35f, 0.35f, 0.30f, 0.8f),
                       TextAnchor::MiddleLeft, false);
    Text* text = Label("Text", area->gameObject(), "", 26, MenuArt::ink, TextAnchor::MiddleLeft, true);
    auto* field = go->AddComponent<InputField>();
    field->SetTargetGraphic(frame);
    field->SetTextComponent(text);
    field->SetPlaceholder(hint);
    field->SetCharacterLimit(characterLimit);
    field->caretColor = MenuArt::ink;
    return field;
}

GameObject* MenuWidgets::Highlight(GameObject* parent, std::string_view name) {
    // The negative inset puts the frame 6 units outside the parent on each side.
    RectTransform* frame = Fill(name, parent, -6.0f);
    Image* image = Paint(frame->gameObject(), MenuArt::gold, MenuArt::Plate());
    // Leaves out the middle of the plate, so the parent's own picture stays visible inside the
    // frame.
    image->SetFillCenter(false);
    image->raycastTarget = false;
    frame->gameObject()->SetActive(false);
    return frame->gameObject();
}

GameObject* MenuWidgets::AdBadge(GameObject* parent) {
    // The offset pushes the tag 10 units past the parent's top-right corner. It is active from the
    // start, and the returned object lets the caller hide it.
    RectTransform* badge = At("AdBadge", parent, {1.0f, 1.0f}, {10.0f, 10.0f}, {44.0f, 26.0f});
    Paint(badge->gameObject(), MenuArt::alert, MenuArt::Rounded())->raycastTarget = false;
    Label("Label", badge->gameObject(), "AD", 16, MenuArt::white);
    return badge->gameObject();
}

GameObject* MenuWidgets::Lock(GameObject* parent, Vector2 iconAnchor, Vector2 iconOffset) {
    RectTransform* cover = Fill("Lock", parent);
    // Not a touch target: the button below is simply not interactable.
    Paint(cover->gameObject(), Color(0.02f, 0.03f, 0.02f, 0.78f), MenuArt::Rounded())->raycastTarget = false;
    RectTransform* icon = At("Padlock", cover->gameObject(), iconAnchor, iconOffset, {56.0f, 56.0f});
    Paint(icon->gameObject(), MenuArt::khaki, MenuArt::Padlock(), false)->raycastTarget = false;
    // The padlock is a child of the cover, so switching the cover on or off takes both along.
    return cover->gameObject();
}

void MenuWidgets::OnClick(Button* button, std::function<void()> action) {
    // The handle is copied when the button is wired, so clickSound has to be set first; setting it
    // later does not reach buttons already wired.
    Ref<AudioSource> sound = clickSound;
    button->onClick.AddListener([sound, action = std::move(action)] {
        // A missing or inactive source skips the sound, but the action still runs.
        if (sound && sound->isActiveAndEnabled()) sound->PlayOneShot(sound->clip);
        // Calling an empty std::function throws, so an action left empty is passed over.
        if (action) action();
    });
}

}  // namespace fc
