#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/EventHandlers.h"

namespace fc {

class Graphic;

// Base of the controls (Button, Toggle, Slider, InputField): the
// interactable switch and the colour-tint transition of targetGraphic
// (normal, highlighted while a finger is over it, pressed, selected,
// disabled). A control is interactable when its own switch is on and every
// CanvasGroup above it allows interaction.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
    struct ColorBlock {
        Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
        Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
        Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
        Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
        Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
        float colorMultiplier = 1.0f;
    };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;

    bool interactable() const { return interactableSelf; }
    void SetInteractable(bool value);
    bool IsInteractable() const;
    Graphic* targetGraphic() const { return target.get(); }
    void SetTargetGraphic(Graphic* graphic);
    SelectionState currentSelectionState() const;
    bool isPointerDown() const { return pointerDown; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnPointerEnter(const PointerEventData& eventData) override;
    void OnPointerExit(const PointerEventData& eventData) override;

protected:
    // Applies the tint for the current state at once (no fade: the UI is deterministic).
    void UpdateTransition();
    bool IsSelected() const;

private:
    Ref<Graphic> target;
    bool interactableSelf = true;
    bool pointerDown = false;
    int pointersInside = 0;
};

}  // namespace fc
