/*
 * Keeps a text showing the caption of an input action. Show stores the InputBindings revision and
 * writes the caption; Update compares the stored number with the current one, so an unchanged
 * mapping costs one comparison a frame. Bind attaches the component to an existing text, while Add
 * first builds a plate and a text under a button.
 */
#include "engine/ui/BindingLabel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputBindings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace fc {

void BindingLabel::OnEnable() { Show(); }

void BindingLabel::Update() {
    if (shownRevision != InputBindings::revision()) Show();
}

void BindingLabel::Show() {
    shownRevision = InputBindings::revision();
    if (Text* t = text.get()) t->SetText(InputBindings::Caption(action));
}

BindingLabel* BindingLabel::Bind(Text* text, int action) {
    auto* binding = text->gameObject()->AddComponent<BindingLabel>();
    binding->action = action;
    binding->text = text;
    // Needed once both fields are set: an OnEnable that ran inside AddComponent would have stored
    // the revision without a text, and Update would then see nothing to redraw.
    binding->Show();
    return binding;
}

BindingLabel* BindingLabel::Add(GameObject* button, int action, int fontSize, float height) {
    GameObject* go = button->scene()->CreateGameObject<RectTransform>("Binding", button);
    auto* rect = go->GetComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetAnchoredPosition({0, 2});
    // The anchors span the bottom edge, so -8 is relative to the button's width: 100 units wide
    // gives a plate of 92, 4 free on each side.
    rect->SetSizeDelta({-8, height});
    auto* plate = go->AddComponent<Image>();
    plate->SetColor(Color(0, 0, 0, 0.45f));
    plate->raycastTarget = false;
    GameObject* label = button->scene()->CreateGameObject<RectTransform>("Text", go);
    static_cast<RectTransform*>(label->transform())->Stretch();
    auto* text = label->AddComponent<Text>();
    text->SetFontSize(fontSize);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor(Color(1, 1, 1, 0.9f));
    text->raycastTarget = false;
    auto* binding = go->AddComponent<BindingLabel>();
    binding->action = action;
    binding->text = text;
    binding->Show();
    return binding;
}

}  // namespace fc
