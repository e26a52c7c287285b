/*
 * Every text change first builds a candidate string. Set text and typed characters pass through
 * Append, which asks Accepts about each character against what was kept so far, while backspace
 * just trims the end. ApplyText then stores the result, refreshes the label and placeholder and
 * notifies. Focus follows the event system's selection: activating selects the object, OnSelect
 * and OnDeselect flip the focused flag, and leaving raises onEndEdit. LateUpdate places the caret
 * once the frame's typing has been applied.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

#include <cmath>

namespace fc {
namespace {

bool IsControl(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0); }
bool IsDigit(char32_t cp) { return cp >= '0' && cp <= '9'; }
bool IsAsciiLetter(char32_t cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); }
// Letters beyond ASCII are taken as letters: names come in every script.
bool IsLetter(char32_t cp) { return IsAsciiLetter(cp) || (cp >= 0xC0 && cp != Utf8::replacement); }

// Returns 0 for an empty string, which the Name rules read as the start of the text. No stored
// character can be mistaken for it, since Accepts refuses control characters.
char32_t LastChar(const std::string& s) {
    if (s.empty()) return 0;
    std::size_t i = Utf8::LastCharStart(s);
    return Utf8::Next(s, i);
}

// Without an engine there is no event system; focus is then local.
EventSystem* ExistingEventSystem() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetSubsystem<EventSystem>() : nullptr;
}

}  // namespace

// Filtering starts from an empty string, so rules that depend on position see the new value alone:
// "1-2" under IntegerNumber becomes "12".
void InputField::SetText(std::string_view value) {
    std::string filtered;
    Append(filtered, value);
    ApplyText(std::move(filtered), true);
}

void InputField::SetTextWithoutNotify(std::string_view value) {
    std::string filtered;
    Append(filtered, value);
    ApplyText(std::move(filtered), false);
}

// A negative limit counts as 0, no limit. Shortening the present text this way raises
// onValueChanged.
void InputField::SetCharacterLimit(int value) {
    limit = value < 0 ? 0 : value;
    SetText(std::string(content));  // cut what no longer fits
}

// The present text is filtered again under the new type, so "a1b2" becomes "12" when switching to
// IntegerNumber, and listeners hear of it.
void InputField::SetContentType(ContentType value) {
    type = value;
    SetText(std::string(content));
}

void InputField::SetTextComponent(Text* value) {
    label = value;
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* value) {
    placeholderGraphic = value;
    UpdateLabel();
}

void InputField::ActivateInputField() {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    else OnSelect();
}

void InputField::DeactivateInputField() {
    EventSystem* es = ExistingEventSystem();
    // If clearing the selection already reaches OnDeselect, the call below finds focused false and
    // returns, so onEndEdit is raised once.
    if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    // An object being switched off gets no deselect event, so end the edit here too (once).
    OnDeselect();
}

bool InputField::caretVisible() const {
    if (!focused) return false;
    // A rate of zero or less means a steady caret and keeps the division below from seeing zero.
    if (caretBlinkRate <= 0.0f) return true;
    const float period = 1.0f / caretBlinkRate;
    // The phase counts from the moment of focus, so the caret shows at once. At 0.85 blinks per
    // second the period is about 1.18 s, with the caret on for the first 0.59 s.
    return std::fmod(Time::unscaledTime - focusTime, period) < period * 0.5f;
}

void InputField::OnDisable() {
    if (focused && isDestroying()) {
        // Torn down with its scene: the listeners may be going too, so no onEndEdit.
        focused = false;
        // With focused already false, a deselect event caused by this call returns early and
        // raises nothing.
        EventSystem* es = ExistingEventSystem();
        if (es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
    } else if (focused) {
        DeactivateInputField();
    }
    Selectable::OnDisable();
}

void InputField::Update() {
    if (!focused) return;
    if (!IsInteractable()) {
        EndEdit();
        return;
    }
    const std::string& typed = Input::inputString();
    bool ended = Input::GetKeyDown(KeyCode::Escape);
    if (typed.empty() && !ended) return;  // the usual frame: nothing to copy
    // Edits go to a copy that is applied once after the loop, so several characters in one frame
    // raise onValueChanged at most once.
    std::string next = content;
    for (std::size_t i = 0; i < typed.size() && !ended;) {
        const std::size_t start = i;
        const char32_t cp = Utf8::Next(typed, i);
        if (cp == '\b') {
            if (!next.empty()) next.erase(Utf8::LastCharStart(next));
        } else if (cp == '\n' || cp == '\r') {
            // Enter stops the loop, so anything typed after it in the same frame is dropped.
            // Escape sets the flag before the loop, so that frame's typing is skipped and the text
            // stays as it was.
            ended = true;
        } else {
            Append(next, std::string_view(typed).substr(start, i - start));
        }
    }
    // Must come before EndEdit, so that onEndEdit carries the characters typed ahead of enter.
    ApplyText(std::move(next), true);
    if (ended) EndEdit();
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    UpdateCaret();
}

void InputField::OnPointerClick(const PointerEventData& /*eventData*/) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    ActivateInputField();
}

void InputField::OnSelect() {
    if (focused) return;
    focused = true;
    focusTime = Time::unscaledTime;
    UpdateTransition();
}

void InputField::OnDeselect() {
    if (!focused) return;
    // Cleared before the listeners run, so one that deactivates the field again does not raise
    // onEndEdit twice. It also makes UpdateCaret hide the caret right away.
    focused = false;
    UpdateCaret();
    UpdateTransition();
    onEndEdit.Invoke(content);
}

bool InputField::Append(std::string& target, std::string_view typed) const {
    bool taken = false;
    for (std::size_t i = 0; i < typed.size();) {
        char32_t cp = Utf8::Next(typed, i);
        if (!Accepts(target, cp)) continue;
        // Name example: "o'BRIEN" becomes "O'Brien". The o starts a word and is raised, B follows
        // an apostrophe and keeps its case, and the rest is lowered. Letters beyond ASCII keep
        // their case.
        if (type == ContentType::Name && IsAsciiLetter(cp)) {
            // Each word starts with a capital, the rest is lower case.
            const char32_t before = LastChar(target);
            const bool wordStart = before == 0 || before == ' ';
            if (wordStart && cp >= 'a' && cp <= 'z') cp -= 'a' - 'A';
            if (!wordStart && before != '\'' && cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
        }
        Utf8::Append(target, cp);
        taken = true;
    }
    return taken;
}

bool InputField::Accepts(const std::string& target, char32_t cp) const {
    if (IsControl(cp) || cp == Utf8::replacement) return false;
    if (limit > 0 && Utf8::Length(target) >= static_cast<std::size_t>(limit)) return false;
    switch (type) {
        case ContentType::Standard: return true;
        case ContentType::IntegerNumber: return IsDigit(cp) || (cp == '-' && target.empty());
        // One dot at most and a minus only in front, so "-1.5.2" becomes "-1.52". A lone "-" or
        // "." passes, as it must while a number is being typed, so readers of the text have to
        // cope with it.
        case ContentType::DecimalNumber:
            return IsDigit(cp) || (cp == '-' && target.empty()) ||
                   (cp == '.' && target.find('.') == std::string::npos);
        case ContentType::Alphanumeric: return IsDigit(cp) || IsAsciiLetter(cp);
        case ContentType::Name: {
            const char32_t before = LastChar(target);
            // No space at the start or after another one: "  Al  B" becomes "Al B". A single
            // trailing space stays, because the next word may follow.
            if (cp == ' ') return before != 0 && before != ' ';
            if (cp == '\'') return before != 0 && before != '\'' && before != ' ';
            return IsLetter(cp);
        }
    }
    return false;
}

void InputField::ApplyText(std::string value, bool notify) {
    if (value == content) return;
    content = std::move(value);
    // Done before notifying, so listeners find the label and placeholder matching the new text.
    UpdateLabel();
    if (notify) onValueChanged.Invoke(content);
}

void InputField::UpdateLabel() {
    if (Text* t = label.get()) t->SetText(content);
    if (Graphic* p = placeholderGraphic.get()) p->SetEnabled(content.empty());
}

void InputField::UpdateCaret() {
    Text* t = label.get();
    if (!t) return;
    // The caret object is made on first focus, as a child of the label's object, and then reused.
    if (!caret && focused) {
        GameObject* go = GameObject::Create<RectTransform>("Caret", t->gameObject());
        Image* image = go->AddComponent<Image>();
        image->raycastTarget = false;
        caret = image;
    }
    Image* image = caret.get();
    if (!image) return;
    image->SetColor(caretColor);
    image->SetEnabled(caretVisible());
    if (!caretVisible()) return;
    Vector2 bottom, top;
    t->GetCaretLocal(bottom, top);
    auto* rt = image->rectTransform();
    const auto* labelRt = t->rectTransform();
    if (!rt || !labelRt) return;
    const Rect parentRect = labelRt->rect();
    rt->SetAnchors(Vector2::zero, Vector2::zero);
    rt->SetPivot({0.5f, 0.0f});
    rt->SetSizeDelta({caretWidth, top.y - bottom.y});
    // Anchored to the label's bottom-left corner, the caret needs its distance from there, while
    // label coordinates count from the pivot. With a label 200 wide and pivot 0.5, min x is -100,
    // so a caret at local x -40 gets 60.
    rt->SetAnchoredPosition(bottom - parentRect.min());
}

void InputField::EndEdit() { DeactivateInputField(); }

}  // namespace fc
