// The campaign's truck and HUD on a controller (the scripted one, no device).
#include "content/campaign/CampaignScene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedGamepad.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "game/campaign/GameManager.h"
#include "game/economy/CharacterCustomization.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/Splash.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehicleInputSettings.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

// Runs level 1 of the real campaign scene without a window and feeds it through the scripted
// gamepad.
class CampaignPadTest : public ::testing::Test {
protected:
    static constexpr float dt = 0.02f;

    // The order counts: the in-memory prefs replace the store before anything else runs, the scene
    // is registered and the level chosen before the load, and gm is read only after a first frame.
    CampaignPadTest() {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Time::fixedDeltaTime = dt;
        Screen::SetSize(1280, 720);
        InstallScreenSubsystems(engine, nullptr);
        SceneManager::RegisterScene("Campaign", [](Scene& s) { BuildCampaignScene(s); });
        LevelSelection::LevelNo = 1;
        SceneManager::LoadScene("Campaign");
        Frames(1);
        gm = GameManager::instance;
    }
    // These settings are static and outlive the fixture, so they would carry over into the next
    // test. The body runs before the members are destroyed, while the engine still exists.
    ~CampaignPadTest() override {
        InputSystem::Reset();
        LevelSelection::LevelNo = 0;
        LevelSelection::currentLevelIndex = 0;
        Splash::Device = 0;
        CharacterCustomization::canUseVest = false;
        VehicleInputSettings::Reset();
        Screen::Reset();
    }
    // A frame lasts as long as the fixed step, so 15 frames are 0.3 s of game time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    void Tap(GamepadButton button) {
        ScriptedGamepad::Tap(button);
        Frames(2);
    }

    // Declared before the engine and so destroyed after it, which lets it capture the engine's
    // shutdown too.
    LogCapture logs;
    Engine engine;
    GameManager* gm = nullptr;
};

TEST_F(CampaignPadTest, TheTriggersDriveTheStickSteersAndTheButtonsPressTheHud) {
    ASSERT_NE(gm, nullptr);
    Frames(15);
    ScriptedGamepad::Connect();
    ASSERT_TRUE(GameObject::Find("InsOkButton"));
    Tap(GamepadButton::A);  // the focus on the instructions' OK
    Tap(GamepadButton::A);  // pressed: the HUD shows
    ASSERT_FALSE(GameObject::Find("InsOkButton"));
    ASSERT_TRUE(gm->UI->activeInHierarchy());
    VehicleController* truck = gm->currentPlayerRcc.get();
    ScriptedGamepad::SetAxis(GamepadAxis::RightTrigger, 1.0f);
    ScriptedGamepad::SetAxis(GamepadAxis::LeftX, -1.0f);
    Frames(2);
    EXPECT_GT(truck->inputs.throttle, 0.9f);
    EXPECT_LT(truck->inputs.steer, -0.9f);
    // The gas and the stick go back to 0 along with the brake's pull, so the throttle can be
    // checked for exactly 0.
    ScriptedGamepad::SetAxis(GamepadAxis::RightTrigger, 0.0f);
    ScriptedGamepad::SetAxis(GamepadAxis::LeftTrigger, 0.7f);
    ScriptedGamepad::SetAxis(GamepadAxis::LeftX, 0.0f);
    Frames(2);
    EXPECT_EQ(truck->inputs.throttle, 0.0f);
    EXPECT_GT(truck->inputs.brake, 0.6f);
    ScriptedGamepad::SetAxis(GamepadAxis::LeftTrigger, 0.0f);

    // Compared with its earlier value, so the check holds whichever state the wipers start in.
    const int wipers = gm->usingWipers;
    Tap(GamepadButton::X);
    EXPECT_NE(gm->usingWipers, wipers);
    // Guards the indexing below. One shoulder press must move the selection from speed 0 to speed
    // 1.
    ASSERT_GE(gm->speedSelectedImages.size(), 3u);
    Tap(GamepadButton::RightShoulder);
    EXPECT_TRUE(gm->speedSelectedImages[1]->activeSelf());
    EXPECT_FALSE(gm->speedSelectedImages[0]->activeSelf());
    EXPECT_EQ(UiQuery::FindText("WiperButton/Binding/Text")->text(), "V / X");
    Tap(GamepadButton::Start);
    EXPECT_TRUE(gm->isPause);
    Tap(GamepadButton::Start);  // the same press resumes on the pause panel
    EXPECT_FALSE(gm->isPause);
    // Paused a third time, now to try B. The ASSERT after it is needed: were the game not paused,
    // the last check would pass without B doing anything.
    Tap(GamepadButton::Start);
    ASSERT_TRUE(gm->isPause);
    Tap(GamepadButton::B);  // as the panel's RESUME
    EXPECT_FALSE(gm->isPause);
}

}  // namespace
}  // namespace fc
