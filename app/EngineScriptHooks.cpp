/*
 * Lets a script work the user interface and take pictures. The actions on an object check in the
 * same order that it is active, has the right component and is interactable, then return an empty
 * string or a message naming what stood in the way. The two readers return nullopt when the object
 * has no fitting component. MakeEngineScriptHooks bundles the functions for the caller, and no
 * state is kept here between calls.
 */
#include "app/EngineScriptHooks.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiQuery.h"

namespace fc {
namespace {

// A press and release on the object's centre, through the same hit-testing
// as a finger: if something covers it, that takes the press instead.
std::string Click(GameObject& go) {
    if (!go.activeInHierarchy()) return "'" + go.name() + "' is inactive";
    auto* selectable = go.GetComponent<Selectable>();
    if (!selectable) return "'" + go.name() + "' is not a button";
    if (!selectable->IsInteractable()) return "'" + go.name() + "' is not interactable";
    std::optional<Vector2> centre = UiQuery::ScreenCenter(&go);
    if (!centre) return "'" + go.name() + "' has no screen rect";
    EventSystem* events = EventSystem::current();
    if (!events) return "no event system";
    GameObject* hit = events->SimulateClick(*centre);
    // A hit on a child counts as a hit on the object, since a button's label or icon usually lies
    // on top of it. A hit on anything else, or on nothing, is a failure, though the click has been
    // sent by then.
    if (hit != &go && !(hit && hit->transform()->IsChildOf(go.transform())))
        return "the press landed on '" + (hit ? hit->name() : std::string("nothing")) + "', which covers '" +
               go.name() + "'";
    return {};
}

std::string Slide(GameObject& go, float value) {
    if (!go.activeInHierarchy()) return "'" + go.name() + "' is inactive";
    auto* slider = go.GetComponent<Slider>();
    if (!slider) return "'" + go.name() + "' is not a slider";
    if (!slider->IsInteractable()) return "'" + go.name() + "' is not interactable";
    // Sets the value directly, without the hit-testing that Click goes through, so a slider under
    // another element can still be moved.
    slider->SetValue(value);
    return {};
}

std::string Type(GameObject& go, const std::string& text) {
    if (!go.activeInHierarchy()) return "'" + go.name() + "' is inactive";
    auto* field = go.GetComponent<InputField>();
    if (!field) return "'" + go.name() + "' is not an input field";
    if (!field->IsInteractable()) return "'" + go.name() + "' is not interactable";
    // Typed, not assigned: the field's limit and character rules apply as
    // they would to a player's keys. The driver lets the frames pass.
    field->SetText("");
    // Activated before the text is injected, so that the field is there to receive it; Return
    // comes last, after the whole text.
    field->ActivateInputField();
    InputSystem::InjectText(text);
    InputSystem::InjectKey(KeyCode::Return);
    return {};
}

std::optional<std::string> ReadText(const GameObject& go) {
    // The input field goes first: an object with both components reports what was typed, not its
    // Text.
    if (auto* field = go.GetComponent<InputField>()) return field->text();
    if (auto* text = go.GetComponent<Text>()) return text->text();
    return std::nullopt;
}

std::optional<bool> Interactable(const GameObject& go) {
    auto* selectable = go.GetComponent<Selectable>();
    // Nullopt says there is nothing to interact with, which differs from false, a control that is
    // there but disabled.
    if (!selectable) return std::nullopt;
    return selectable->IsInteractable();
}

std::string Screenshot(const std::string& file) {
    RenderSystem* render = RenderSystem::Current();
    if (!render) return "no render system";
    if (!render->SaveScreenshot(file)) return "could not write '" + file + "'";
    return {};
}

}  // namespace

ScriptHooks MakeEngineScriptHooks() {
    ScriptHooks hooks;
    hooks.click = Click;
    hooks.slide = Slide;
    hooks.type = Type;
    hooks.readText = ReadText;
    hooks.interactable = Interactable;
    hooks.screenshot = Screenshot;
    return hooks;
}

}  // namespace fc
