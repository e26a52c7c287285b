// The main menu played with a controller only (the scripted one, no device):
// the focus frame, A and B through the panels to a battle, and the controls
// panel's remapping.
#include "content/SceneRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedGamepad.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNavigator.h"
#include "engine/ui/UiQuery.h"
#include "game/common/SaveKeys.h"
#include "game/shell/ControlsRemapper.h"
#include "game/shell/MainMenu.h"

#include <gtest/gtest.h>

#include <string>

namespace fc {
namespace {

class MenuPadTest : public ::testing::Test {
protected:
    static constexpr float dt = 1.0f / 64.0f;

    MenuPadTest() {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        PlayerPrefs::SetInt(SaveKeys::PP, 2);
        RegisterGameScenes();
        SceneManager::LoadScene("MainMenu");
        Run(0.1f);
        nav = GameObject::FindObjectOfType<UiNavigator>();
        ScriptedGamepad::Connect();
        Run(0.05f);
    }
    ~MenuPadTest() override { PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>()); }

    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    void Tap(GamepadButton button, float after = 0.1f) {
        ScriptedGamepad::Tap(button);
        Run(after);
    }
    std::string Focused() const { return nav && nav->focused() ? nav->focused()->gameObject()->name() : "nothing"; }
    static bool Shown(const char* name) {
        GameObject* go = UiQuery::FindObject(name, true);
        return go && go->activeInHierarchy();
    }

    LogCapture logs;
    Engine engine;
    UiNavigator* nav = nullptr;
};

TEST_F(MenuPadTest, FromTheMainPanelToABattleOnTheController) {
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(Focused(), "nothing");
    Tap(GamepadButton::A);  // the first press only shows the focus
    EXPECT_EQ(Focused(), "PlayButton");
    ASSERT_NE(nav->focusFrame(), nullptr);
    EXPECT_TRUE(nav->focusFrame()->activeInHierarchy());
    EXPECT_EQ(nav->focusFrame()->transform()->parent()->gameObject()->name(), "PlayButton");

    // Left of PLAY and back: the nearest button that way, then PLAY again.
    Tap(GamepadButton::DpadLeft);
    const std::string left = Focused();
    EXPECT_NE(left, "PlayButton");
    Tap(GamepadButton::DpadRight);
    EXPECT_NE(Focused(), left);

    nav->Focus(UiQuery::FindButton("PlayButton"));
    Tap(GamepadButton::A, 2.2f);
    EXPECT_TRUE(Shown("ModePanel"));
    Tap(GamepadButton::B, 2.2f);  // the mode panel's BACK
    EXPECT_TRUE(Shown("MainMenuPanel"));
    EXPECT_FALSE(Shown("ModePanel"));

    Tap(GamepadButton::A);
    EXPECT_EQ(Focused(), "PlayButton");
    Tap(GamepadButton::A, 2.2f);
    Tap(GamepadButton::A);
    EXPECT_EQ(Focused(), "BattleModeButton");
    Tap(GamepadButton::A, 2.2f);
    EXPECT_TRUE(Shown("BattleLevelPanel"));
    Tap(GamepadButton::A);
    EXPECT_EQ(Focused(), "BattleLevel0");
    Tap(GamepadButton::A, 7.0f);  // the loading panel, then the battle
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Battle");
}

TEST_F(MenuPadTest, EscapeGoesBackAsTheBackButtonDoes) {
    GameObject::FindObjectOfType<MainMenu>()->GoToNextPanel(UiQuery::FindObject("ModePanel", true));
    Run(1.2f);
    ASSERT_TRUE(Shown("ModePanel"));
    InputSystem::InjectKey(KeyCode::Escape);
    Run(1.2f);
    EXPECT_TRUE(Shown("MainMenuPanel"));
}

// The controls panel: a new key and button for Reload, a swap with the key
// Fire had, saved at once; closed and opened again; Reset.
TEST_F(MenuPadTest, TheControlsPanelRemapsSavesAndResets) {
    GameObject::FindObjectOfType<MainMenu>()->GoToNextPanel(UiQuery::FindObject("SettingsPanel", true));
    Run(1.2f);
    UiQuery::FindButton("ControlsButton")->onClick.Invoke();
    Run(0.05f);
    ASSERT_TRUE(Shown("ControlsPanel"));
    const int reload = InputBindings::Find("Reload");
    const int fire = InputBindings::Find("Fire");

    // On the controller: focus Reload's controller cell, A, then Y binds it.
    ASSERT_NE(UiQuery::FindButton("BindReloadPad"), nullptr);
    ASSERT_NE(UiQuery::FindText("BindReloadPad/Label"), nullptr);
    nav->Focus(UiQuery::FindButton("BindReloadPad"));
    Tap(GamepadButton::A);
    EXPECT_EQ(UiQuery::FindText("BindReloadPad/Label")->text(), "PRESS A BUTTON");
    Tap(GamepadButton::Y);
    EXPECT_EQ(InputBindings::button(reload), GamepadButton::Y);
    EXPECT_EQ(InputBindings::button(InputBindings::Find("AutoFire")), GamepadButton::X);  // Y's old owner
    EXPECT_EQ(UiQuery::FindText("BindReloadPad/Label")->text(), "Y");
    EXPECT_TRUE(Shown("ControlsPanel"));  // the binding press did not go back too
    EXPECT_EQ(PlayerPrefs::GetString("BindReload"), "R|Y");

    // A key: Space is Fire's, so Fire takes R.
    UiQuery::FindButton("BindReloadKey")->onClick.Invoke();
    Run(0.05f);
    InputSystem::InjectKey(KeyCode::Space);
    Run(0.1f);
    EXPECT_EQ(InputBindings::key(reload), KeyCode::Space);
    EXPECT_EQ(InputBindings::key(fire), KeyCode::R);
    EXPECT_EQ(PlayerPrefs::GetString("BindFire"), "R|RightTrigger");
    // Escape gives up a wait and keeps the panel.
    UiQuery::FindButton("BindFireKey")->onClick.Invoke();
    Run(0.05f);
    InputSystem::InjectKey(KeyCode::Escape);
    Run(0.1f);
    EXPECT_EQ(InputBindings::key(fire), KeyCode::R);
    EXPECT_TRUE(Shown("ControlsPanel"));

    // Closed and opened again, it shows the mapping; B closes it.
    Tap(GamepadButton::B);
    EXPECT_FALSE(Shown("ControlsPanel"));
    EXPECT_TRUE(Shown("SettingsPanel"));
    UiQuery::FindButton("ControlsButton")->onClick.Invoke();
    Run(0.05f);
    EXPECT_EQ(UiQuery::FindText("BindFireKey/Label")->text(), "R");

    // Read back from the store as the next start does.
    InputBindings::ResetToDefaults();
    InputBindings::Load();
    EXPECT_EQ(InputBindings::key(fire), KeyCode::R);
    EXPECT_EQ(InputBindings::button(reload), GamepadButton::Y);

    UiQuery::FindButton("ControlsResetButton")->onClick.Invoke();
    Run(0.05f);
    EXPECT_EQ(InputBindings::key(fire), KeyCode::Space);
    EXPECT_EQ(PlayerPrefs::GetString("BindFire"), "Space|RightTrigger");
    EXPECT_EQ(UiQuery::FindText("BindFireKey/Label")->text(), "SPACE");
}

}  // namespace
}  // namespace fc
