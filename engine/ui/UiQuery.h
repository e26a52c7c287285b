#pragma once

#include "engine/math/Vector2.h"

#include <optional>
#include <string_view>

namespace fc {

class Button;
class GameObject;
class InputField;
class Slider;
class Text;
class Toggle;

// Finding UI by the stable object names (docs/SCENES.md), for the script
// driver and tests. A name matches an object's name; a path "Panel/Play"
// matches an object named "Play" under one named "Panel" (a leading part may
// be left out). Active objects first, in creation order.
class UiQuery {
public:
    static GameObject* FindObject(std::string_view nameOrPath, bool includeInactive = false);
    template <typename T>
    static T* Find(std::string_view nameOrPath, bool includeInactive = false);

    static Button* FindButton(std::string_view nameOrPath);
    static Slider* FindSlider(std::string_view nameOrPath);
    static Toggle* FindToggle(std::string_view nameOrPath);
    static InputField* FindInputField(std::string_view nameOrPath);
    static Text* FindText(std::string_view nameOrPath);

    // Centre of a UI object's rect in screen pixels (bottom-left origin);
    // nothing for an object without a RectTransform.
    static std::optional<Vector2> ScreenCenter(const GameObject* object);
    // Taps the centre of the object through the EventSystem (so whatever
    // covers it takes the tap). True when the object's own click handler ran.
    static bool Click(GameObject* object);

private:
    static bool PathMatches(const GameObject* object, std::string_view nameOrPath);
    template <typename T>
    static T* Scan(std::string_view nameOrPath, bool activeOnly);
};

}  // namespace fc

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace fc {

template <typename T>
T* UiQuery::Scan(std::string_view nameOrPath, bool activeOnly) {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    for (const auto& go : engine->objects()) {
        if (!go || go->isDestroying() || (activeOnly && !go->activeInHierarchy())) continue;
        if (!PathMatches(go.get(), nameOrPath)) continue;
        if (T* found = go->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <typename T>
T* UiQuery::Find(std::string_view nameOrPath, bool includeInactive) {
    if (T* active = Scan<T>(nameOrPath, true)) return active;
    return includeInactive ? Scan<T>(nameOrPath, false) : nullptr;
}

}  // namespace fc
