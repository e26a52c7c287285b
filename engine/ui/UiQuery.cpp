/*
 * Finds UI objects by name or path and taps them on behalf of scripts. The finders forward to the
 * header's Find template, which tests each object with PathMatches, while Click turns an object's
 * centre into a simulated tap at that screen point.
 */
#include "engine/ui/UiQuery.h"

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace fc {

Button* UiQuery::FindButton(std::string_view nameOrPath) { return Find<Button>(nameOrPath); }
Slider* UiQuery::FindSlider(std::string_view nameOrPath) { return Find<Slider>(nameOrPath); }
Toggle* UiQuery::FindToggle(std::string_view nameOrPath) { return Find<Toggle>(nameOrPath); }
InputField* UiQuery::FindInputField(std::string_view nameOrPath) { return Find<InputField>(nameOrPath); }
Text* UiQuery::FindText(std::string_view nameOrPath) { return Find<Text>(nameOrPath); }

GameObject* UiQuery::FindObject(std::string_view nameOrPath, bool includeInactive) {
    // Asking for the Transform instead of a UI component lets the name alone decide the match.
    Transform* t = Find<Transform>(nameOrPath, includeInactive);
    return t ? t->gameObject() : nullptr;
}

bool UiQuery::PathMatches(const GameObject* object, std::string_view nameOrPath) {
    // Compare the path's parts from the last one up the parent chain.
    const GameObject* go = object;
    // "Panel/Play" needs the object itself to be "Play" and its direct parent to be "Panel";
    // whatever stands above that is not looked at.
    std::string_view rest = nameOrPath;
    while (!rest.empty()) {
        const std::size_t slash = rest.rfind('/');
        const std::string_view part = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
        if (!go || go->name() != part) return false;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(0, slash);
        const Transform* parent = go->transform()->parent();
        go = parent ? parent->gameObject() : nullptr;
    }
    // An empty name skips the loop and would otherwise match the first object scanned.
    return !nameOrPath.empty();
}

std::optional<Vector2> UiQuery::ScreenCenter(const GameObject* object) {
    const auto* rt = object ? dynamic_cast<const RectTransform*>(object->transform()) : nullptr;
    if (!rt) return std::nullopt;
    return rt->screenCenter();
}

bool UiQuery::Click(GameObject* object) {
    const auto centre = ScreenCenter(object);
    EventSystem* es = EventSystem::current();
    // Without a rect there is no point to tap, and without an event system nobody to receive it.
    if (!centre || !es) return false;
    return es->SimulateClick(*centre) == object;
}

}  // namespace fc
