/*
 * Types, presses keys and taps on a text field and checks its text, focus, events and caret. A tap
 * on the field gives it focus, injected text reaches it when a frame runs, and the listeners set
 * up in the fixture record value changes and ended edits in two lists. Tests compare those lists
 * as well as the text, because a missing or repeated notification would not show in the text.
 */
#include "UiTestSupport.h"

#include "engine/core/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Utf8.h"
#include "tests/support/CaseName.h"

namespace fc::test {
namespace {

// A name field as the profile panel has it: background, label and placeholder.
class InputFieldTest : public UiTest {
protected:
    InputFieldTest() {
        canvas = MakeCanvas();
        GameObject* root = MakeBox("NameInput", canvas, 100, 500, 400, 60);
        root->AddComponent<Image>();
        field = root->AddComponent<InputField>();
        GameObject* labelGo = GameObject::Create<RectTransform>("Text", root);
        Rt(labelGo)->Stretch();
        label = labelGo->AddComponent<Text>();
        GameObject* placeholderGo = GameObject::Create<RectTransform>("Placeholder", root);
        Rt(placeholderGo)->Stretch();
        placeholder = placeholderGo->AddComponent<Text>();
        placeholder->SetText("Enter name...");
        field->SetTextComponent(label);
        field->SetPlaceholder(placeholder);
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        Frame();
    }

    void Focus() { Tap(centre); }
    // Injecting text does not change the field by itself. The frame that follows lets it read the
    // input, so the result can be checked on return.
    void Type(std::string_view text) {
        InputSystem::InjectText(text);
        Frame();
    }

    GameObject* canvas = nullptr;
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* placeholder = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
    // Middle of the field: 100 + 400 / 2 and 500 + 60 / 2.
    const Vector2 centre{300, 530};
};

TEST_F(InputFieldTest, ClickFocusesAndTypingAppends) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    Focus();
    EXPECT_TRUE(field->isFocused());
    Type("Ali");
    Type("ce");
    EXPECT_EQ(field->text(), "Alice");
    EXPECT_EQ(label->text(), "Alice");
    EXPECT_FALSE(placeholder->enabled());
    // A batch of text gives one change event however many characters it has, and the text typed
    // before focus gave none.
    EXPECT_EQ(changes, (std::vector<std::string>{"Ali", "Alice"}));
}

TEST_F(InputFieldTest, EnterEndsTheEdit) {
    Focus();
    Type("Bob\nIgnored");
    // The newline closes the edit in the middle of the batch, and the characters behind it are
    // dropped.
    EXPECT_EQ(field->text(), "Bob");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Bob"}));
    InputSystem::InjectKey(KeyCode::Return);  // a key press adds '\n' too; unfocused now
    Frame(2);
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(InputFieldTest, EnterKeyAndEscapeEndTheEdit) {
    Focus();
    Type("Kim");
    InputSystem::InjectKey(KeyCode::Return);
    Frame(2);
    EXPECT_EQ(ends, (std::vector<std::string>{"Kim"}));
    Focus();
    InputSystem::InjectKey(KeyCode::Escape);
    Frame(2);
    EXPECT_FALSE(field->isFocused());
    // The second edit changed nothing and was left with Escape, yet it reports too: onEndEdit
    // tells that editing ended, not that the text differs.
    EXPECT_EQ(ends, (std::vector<std::string>{"Kim", "Kim"}));
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEdit) {
    Focus();
    Type("Zoe");
    Tap({1000, 100});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Zoe"}));
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersNotBytes) {
    field->SetCharacterLimit(4);
    Focus();
    Type("\xC3\xA9t\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // é t é € 😀
    // Five characters were typed and the limit keeps four. Those take 2 + 1 + 2 + 3 = 8 bytes, so
    // a limit counted in bytes would have cut the text earlier.
    EXPECT_EQ(field->text(), "\xC3\xA9t\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(Utf8::Length(field->text()), 4u);
    InputSystem::PushKey(KeyCode::Backspace, true);  // removes the whole 3-byte €
    Frame();
    EXPECT_EQ(field->text(), "\xC3\xA9t\xC3\xA9");
    // Backspace left three characters, so the emoji fits as the fourth and the exclamation mark is
    // refused.
    Type("\xF0\x9F\x98\x80!");
    EXPECT_EQ(field->text(), "\xC3\xA9t\xC3\xA9\xF0\x9F\x98\x80");
    field->SetCharacterLimit(2);  // lowering the limit cuts the text
    EXPECT_EQ(field->text(), "\xC3\xA9t");
}

TEST_F(InputFieldTest, ControlCharactersAndBrokenBytesAreRejected) {
    Focus();
    // The literal is split because a hex escape takes in all hex digits after it: "\x01c" would be
    // one character. The input mixes control characters, including the two-byte U+0085, with a
    // byte that is invalid in UTF-8 and a lead byte without its continuation.
    Type("a\tb\x01" "c\x7F" "d\xC2\x85" "e\xFF\xC3" "f");
    EXPECT_EQ(field->text(), "abcdef");
    // Text set from code goes through the same filter as typed text.
    field->SetText("x\ty\rz");
    EXPECT_EQ(field->text(), "xyz");
}

TEST_F(InputFieldTest, BackspaceOnEmptyIsHarmless) {
    Focus();
    InputSystem::PushKey(KeyCode::Backspace, true);
    InputSystem::PushKey(KeyCode::Backspace, false);
    Frame(2);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(changes.empty());
}

struct ContentCase {
    const char* name;
    InputField::ContentType type;
    const char* typed;
    const char* expected;
};

class ContentTypeTable : public InputFieldTest, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(ContentTypeTable, ContentTypeFiltersWhatIsTyped) {
    field->SetContentType(GetParam().type);
    Focus();
    Type(GetParam().typed);
    EXPECT_EQ(field->text(), GetParam().expected);
}

// Filters look at what is already there: a minus sign counts at the start but not later, and a
// second decimal point is dropped. Name removes leading spaces, joins double ones and fixes the
// case of words, but leaves the letter after an apostrophe small.
INSTANTIATE_TEST_SUITE_P(
    Types, ContentTypeTable,
    ::testing::Values(ContentCase{"Standard", InputField::ContentType::Standard, "a 1-!", "a 1-!"},
                      ContentCase{"IntegerNumber", InputField::ContentType::IntegerNumber, "-12a3-4.5", "-12345"},
                      ContentCase{"DecimalNumber", InputField::ContentType::DecimalNumber, "3.1.4x", "3.14"},
                      ContentCase{"Alphanumeric", InputField::ContentType::Alphanumeric, "ab_1 C!", "ab1C"},
                      ContentCase{"Name", InputField::ContentType::Name, "  jOHN  o'neil9", "John O'neil"},
                      ContentCase{"NameKeepsAccents", InputField::ContentType::Name, "\xC3\xA9lise", "\xC3\xA9lise"}),
    fc::test::CaseName());

TEST_F(InputFieldTest, SetTextNotifiesAndWithoutNotifyDoesNot) {
    field->SetTextWithoutNotify("Quiet");
    // The label must follow even when listeners are not told.
    EXPECT_EQ(label->text(), "Quiet");
    EXPECT_TRUE(changes.empty());
    field->SetText("Loud");
    // Setting the same text again is not a change, so the list below holds a single entry.
    field->SetText("Loud");
    EXPECT_EQ(changes, (std::vector<std::string>{"Loud"}));
    field->SetText("");
    EXPECT_TRUE(placeholder->enabled());
}

TEST_F(InputFieldTest, CaretBlinksWhileFocusedAtTheEndOfTheText) {
    Focus();
    EXPECT_TRUE(field->caretVisible());
    Transform* caretTransform = label->transform()->Find("Caret");
    // The caret is a child of the label, looked up by name. The test stops here if it is missing,
    // since the next lines use the pointer.
    ASSERT_NE(caretTransform, nullptr);
    GameObject* caret = caretTransform->gameObject();
    Image* caretImage = caret->GetComponent<Image>();
    EXPECT_TRUE(caretImage->enabled());
    const float emptyX = Rt(caret)->screenCenter().x;
    Type("WWW");
    EXPECT_GT(Rt(caret)->screenCenter().x, emptyX + 20.0f);
    // Half a blink period later it is off.
    engine.RunFor(0.5f / field->caretBlinkRate + 0.02f, frameTime);
    // The extra 0.02 seconds in the run above carry it past the moment of switching.
    EXPECT_FALSE(field->caretVisible());
    EXPECT_FALSE(caretImage->enabled());
    Tap({1000, 100});
    EXPECT_FALSE(field->caretVisible());
}

TEST_F(InputFieldTest, NotInteractableFieldCannotBeFocused) {
    field->SetInteractable(false);
    Focus();
    EXPECT_FALSE(field->isFocused());
    field->SetInteractable(true);
    Focus();
    Type("A");
    field->SetInteractable(false);  // losing interactability ends the edit
    Type("B");
    EXPECT_EQ(field->text(), "A");
    // The refused focus at the start adds no entry, as no edit had begun.
    EXPECT_EQ(ends, (std::vector<std::string>{"A"}));
}

TEST_F(InputFieldTest, SwitchingThePanelOffMidEditEndsTheEdit) {
    Focus();
    Type("Max");
    canvas->SetActive(false);
    // No frame has run since the canvas was switched off, so the edit has to end within SetActive
    // itself. Switching the canvas back on does not restore the focus.
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Max"}));
    EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
    canvas->SetActive(true);
    Type("ignored");
    EXPECT_EQ(field->text(), "Max");
}

TEST_F(InputFieldTest, DestroyedMidEditEndsSilently) {
    Focus();
    Type("Max");
    Object::Destroy(canvas);
    Frame();
    // Unlike switching off, destroying the field sends no onEndEdit. The event system must still
    // drop its selection, or it would point at a destroyed object.
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace fc::test
