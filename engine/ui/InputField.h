#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <string_view>

namespace fc {

class GameObject;
class Graphic;
class Image;
class Text;

// A one-line text entry. A click focuses it; typed text (Input::inputString)
// is appended at the end, backspace removes the last character, enter (or
// escape, or a press elsewhere) ends the edit and raises onEndEdit. Control
// characters are never taken. characterLimit counts characters, not bytes
// (0: no limit). The placeholder shows while the text is empty; a blinking
// caret shows while focused.
class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name };

    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    float caretBlinkRate = 0.85f;  // blinks per second
    float caretWidth = 2.0f;
    Color caretColor{0.196f, 0.196f, 0.196f, 1.0f};

    const std::string& text() const { return content; }
    // Filtered by the content type and cut to the limit; notifies on a change.
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);
    int characterLimit() const { return limit; }
    void SetCharacterLimit(int value);
    ContentType contentType() const { return type; }
    void SetContentType(ContentType value);
    Text* textComponent() const { return label.get(); }
    void SetTextComponent(Text* value);
    Graphic* placeholder() const { return placeholderGraphic.get(); }
    void SetPlaceholder(Graphic* value);

    bool isFocused() const { return focused; }
    void ActivateInputField();
    void DeactivateInputField();
    // Visible this frame (focused and in the "on" half of the blink).
    bool caretVisible() const;

    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnPointerClick(const PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;

private:
    // Appends what the content type and the limit allow; true when something was taken.
    bool Append(std::string& target, std::string_view typed) const;
    bool Accepts(const std::string& target, char32_t codepoint) const;
    void ApplyText(std::string value, bool notify);
    void UpdateLabel();
    void UpdateCaret();
    void EndEdit();

    std::string content;
    int limit = 0;
    ContentType type = ContentType::Standard;
    Ref<Text> label;
    Ref<Graphic> placeholderGraphic;
    Ref<Image> caret;
    bool focused = false;
    float focusTime = 0.0f;
};

}  // namespace fc
