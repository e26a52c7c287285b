/*
 * Checks named actions that each pair a key with a gamepad button, from definition through
 * rebinding to saving and loading. Define returns an id that the other calls take; Down and Held
 * answer from the snapshot made by InputSystem::BeginFrame, while Save and Load go through
 * PlayerPrefs, backed here by memory. Bindings, input state and the prefs store are static, so
 * every test has to set up its own. The parameterised tests load damaged mappings and expect the
 * defaults throughout.
 */
#include "engine/input/InputBindings.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedGamepad.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <string>

namespace fc {
namespace {

class InputBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        InputBindings::Clear();
        InputSystem::Reset();
        fire = InputBindings::Define("Fire", "FIRE", "Battle", KeyCode::Space, GamepadButton::RightTrigger);
        reload = InputBindings::Define("Reload", "RELOAD", "Battle", KeyCode::R, GamepadButton::X);
        // Shares Space with Fire but belongs to another group, which the swap test depends on.
        handbrake = InputBindings::Define("Handbrake", "HANDBRAKE", "Truck", KeyCode::Space, GamepadButton::A);
    }
    void TearDown() override {
        InputBindings::Clear();
        InputSystem::Reset();
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    }

    // As a member it is built before SetUp runs and lasts until after TearDown.
    LogCapture logs;
    int fire = -1, reload = -1, handbrake = -1;
};

TEST_F(InputBindingsTest, AnActionAnswersItsKeyAndItsButton) {
    EXPECT_EQ(InputBindings::Define("Fire", "OTHER", "Battle", KeyCode::Q, GamepadButton::B), fire);  // first wins
    EXPECT_EQ(InputBindings::key(fire), KeyCode::Space);
    InputSystem::PushKey(KeyCode::R, true);
    InputSystem::BeginFrame(0.02f);
    EXPECT_TRUE(InputBindings::Down(reload));
    EXPECT_FALSE(InputBindings::Down(fire));
    // The trigger is set as an axis, yet it counts as a button once pulled far enough, so Fire is
    // held without its key.
    ScriptedGamepad::SetAxis(GamepadAxis::RightTrigger, 1.0f);
    InputSystem::BeginFrame(0.02f);
    EXPECT_TRUE(InputBindings::Held(fire));
    EXPECT_EQ(InputBindings::Caption(fire), "SPACE / RT");
    EXPECT_FALSE(InputBindings::Held(-1));
}

TEST_F(InputBindingsTest, ATakenKeySwapsWithinItsGroupOnly) {
    InputBindings::BindKey(fire, KeyCode::R);
    EXPECT_EQ(InputBindings::key(fire), KeyCode::R);
    EXPECT_EQ(InputBindings::key(reload), KeyCode::Space);      // took Fire's old key
    EXPECT_EQ(InputBindings::key(handbrake), KeyCode::Space);   // another group: untouched
    // Buttons swap the same way: Reload gives up X for RightTrigger, and Fire, which had
    // RightTrigger, gets X instead of being left without a button.
    InputBindings::BindButton(reload, GamepadButton::RightTrigger);
    EXPECT_EQ(InputBindings::button(fire), GamepadButton::X);
    InputBindings::ResetToDefaults();
    EXPECT_EQ(InputBindings::key(fire), KeyCode::Space);
    EXPECT_EQ(InputBindings::button(reload), GamepadButton::X);
}

TEST_F(InputBindingsTest, TheMappingIsSavedInOneTransactionAndReadBack) {
    InputBindings::BindKey(reload, KeyCode::T);
    InputBindings::BindButton(fire, GamepadButton::B);
    InputBindings::Save();
    EXPECT_EQ(PlayerPrefs::GetString("BindReload"), "T|X");
    // Only the button of Fire was changed, but an entry always holds the pair, key first.
    EXPECT_EQ(PlayerPrefs::GetString("BindFire"), "Space|B");
    // Puts the defaults back in memory, so the values checked below can only have come from the
    // store.
    InputBindings::ResetToDefaults();
    InputBindings::Load();
    EXPECT_EQ(InputBindings::key(reload), KeyCode::T);
    EXPECT_EQ(InputBindings::button(fire), GamepadButton::B);
}

// One damaged saved mapping. The key names the prefs entry to write, except for the marker "int",
// which makes the test store a number under BindFire and ignore value.
struct Malformed {
    const char* name;
    const char* key;
    const char* value;
};

// Does not share the fixture above, so the test body prepares the store and the actions itself.
class MalformedMapping : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedMapping, IsLoggedAndTheDefaultsAreUsed) {
    PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    InputBindings::Clear();
    const int fire = InputBindings::Define("Fire", "FIRE", "Battle", KeyCode::Space, GamepadButton::RightTrigger);
    const int reload = InputBindings::Define("Reload", "RELOAD", "Battle", KeyCode::R, GamepadButton::X);
    PlayerPrefs::SetString("BindReload", "T|Y");  // good on its own
    if (std::string(GetParam().key) == "int") PlayerPrefs::SetInt("BindFire", 3);
    else PlayerPrefs::SetString(GetParam().key, GetParam().value);
    // Created just before Load, so nothing logged during the setup can satisfy the check.
    LogCapture logs;
    InputBindings::Load();
    EXPECT_TRUE(logs.Contains("Controls: the saved mapping")) << GetParam().name;
    EXPECT_EQ(InputBindings::key(fire), KeyCode::Space);
    EXPECT_EQ(InputBindings::key(reload), KeyCode::R);  // the good part is not kept either
    EXPECT_EQ(InputBindings::button(reload), GamepadButton::X);
    InputBindings::Clear();
}

// The last two cases are well formed on their own but clash with Reload's saved "T|Y": one claims
// T for Fire as well, the other claims Y. The whole mapping is refused for that, not just one
// entry.
INSTANTIATE_TEST_SUITE_P(Mappings, MalformedMapping,
                         ::testing::Values(Malformed{"UnknownKey", "BindFire", "Banana|A"},
                                           Malformed{"UnknownButton", "BindFire", "Space|Z9"},
                                           Malformed{"NoSeparator", "BindFire", "Space"},
                                           Malformed{"Empty", "BindFire", ""},
                                           Malformed{"NotAText", "int", ""},
                                           Malformed{"KeyTwice", "BindFire", "T|RightTrigger"},
                                           Malformed{"ButtonTwice", "BindFire", "Space|Y"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fc
