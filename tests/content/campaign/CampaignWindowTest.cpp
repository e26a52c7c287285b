#include "content/campaign/CampaignLevelFile.h"
#include "content/campaign/CampaignScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/UiQuery.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Player.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/Splash.h"
#include "kits/character/Gun.h"
#include "kits/character/ThirdPersonCamera.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/sky/SkyTimeController.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace fc {
namespace {

float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }

// Mean brightness of a block of the frame (bottom-left origin).
float Mean(const Texture2D& t, int x0, int y0, int w, int h) {
    float sum = 0.0f;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) sum += Brightness(t.GetPixel(x, y));
    }
    return sum / static_cast<float>(w * h);
}

std::filesystem::path ShotFolder() {
    const char* dir = std::getenv("FC_SCREENSHOT_DIR");
    std::filesystem::path path = dir ? dir : (std::filesystem::temp_directory_path() / "frontline-campaign-shots");
    std::filesystem::create_directories(path);
    return path;
}

// The campaign in a real window (Xvfb in CI), played from the level's file:
// the frames are looked at, and kept as PNGs in FC_SCREENSHOT_DIR.
class CampaignWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Window::DisplayAvailable()) GTEST_SKIP() << "no display";
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Window::Options options;
        options.hidden = false;
        ASSERT_TRUE(window.Open(options));
        engine = std::make_unique<Engine>();
        render = InstallScreenSubsystems(*engine, &window);
    }
    void TearDown() override {
        InputSystem::Reset();
        engine.reset();
        LevelSelection::LevelNo = 0;
    }

    void Load(int level) {
        LevelSelection::LevelNo = level;
        Splash::Device = 2;
        SceneManager::RegisterScene("Campaign", [](Scene& s) { BuildCampaignScene(s); });
        SceneManager::LoadScene("Campaign");
        Frames(20);
        ASSERT_NE(GameManager::instance, nullptr);
        gm = GameManager::instance;
    }
    // Loaded and through its intro, as its last signal ends it.
    void LoadToTheDrive(int level) {
        Load(level);
        if (level == 0 || level == 2 || level == 3) gm->animationsHandler->AnimationEndFn();
        Frames(level == 0 ? 80 : 5);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Frame(1.0f / 30.0f);
    }
    Texture2D Shot(const char* name) {
        Texture2D frame;
        EXPECT_TRUE(render->CaptureFrame(frame));
        render->SaveScreenshot(ShotFolder() / name);
        return frame;
    }

    Window window;
    std::unique_ptr<Engine> engine;
    RenderSystem* render = nullptr;
    GameManager* gm = nullptr;
};

TEST_F(CampaignWindowTest, TheTruckAtDuskInTheRainOfLevelOne) {
    LoadToTheDrive(1);
    ASSERT_TRUE(UiQuery::Click(GameObject::Find("InsOkButton")));
    GameObject* zone = GameObject::Find("RainZone");
    ASSERT_NE(zone, nullptr);
    gm->PlaceTruck(*zone->transform());
    gm->skyTimeController->SetTimeline(18.3f);
    gm->AutoTooglePlayerHeadLights(true);
    Frames(90);
    EXPECT_TRUE(gm->CanShowRain);
    EXPECT_GT(gm->currentPlayerScript->currentBlur, 0.0f);
    const Texture2D frame = Shot("level1_dusk_rain.png");
    // From the cab: the rain on the windscreen, wipers off.
    gm->ToogleControllersFn();
    Frames(30);
    Shot("level1_dusk_rain_cab.png");
    gm->ToogleControllersFn();
    const int w = frame.width(), h = frame.height();
    // Dusk: the sky above is darker than day's, yet the frame is not black.
    EXPECT_LT(Mean(frame, w / 2 - 50, h - 60, 100, 40), 0.7f);
    EXPECT_GT(Mean(frame, 0, 0, w, h), 0.05f);
}

TEST_F(CampaignWindowTest, TheTollPanelHoldsTheTruck) {
    LoadToTheDrive(0);
    ASSERT_TRUE(UiQuery::Click(GameObject::Find("InsOkButton")));
    // Up the road to the booth, as a player would come.
    GameObject* toll = GameObject::Find("TollGate");
    ASSERT_NE(toll, nullptr);
    GameObject* approach = GameObject::Create("Approach");
    approach->transform()->SetPositionAndRotation(toll->transform()->position() - toll->transform()->forward() * 25.0f +
                                                      Vector3(0, 0.3f, 0),
                                                  toll->transform()->rotation());
    gm->PlaceTruck(*approach->transform());
    gm->rccChaseCamera->Snap();
    for (int i = 0; i < 240 && !gm->toolGateEntryPanel->activeSelf(); ++i) {
        InputSystem::PushAxis("Vertical", 0.6f);
        Frames(1);
    }
    Frames(30);
    ASSERT_TRUE(gm->toolGateEntryPanel->activeSelf());
    EXPECT_TRUE(gm->truckHeld());
    Shot("level0_toll_panel.png");
}

TEST_F(CampaignWindowTest, TheVictoryPanelAfterTheComplete) {
    LoadToTheDrive(2);
    ASSERT_TRUE(UiQuery::Click(GameObject::Find("InsOkButton")));
    Frames(10);
    gm->CompleteFn();
    Frames(10);
    EXPECT_TRUE(gm->victoryPanel->activeSelf());
    Shot("level2_victory_banner.png");
    Frames(70);
    EXPECT_TRUE(gm->panels[2]->activeSelf());
    Shot("level2_complete_panel.png");
}

// Five seconds into level 2's intro: the truck at night from beside its cab,
// the first line of the radio under it, the skip buttons above.
TEST_F(CampaignWindowTest, AFrameOfLevelTwosIntro) {
    Load(2);
    Frames(30 * 6);
    const Camera* live = Camera::main();
    ASSERT_NE(live, nullptr);
    EXPECT_NE(live->gameObject()->name().find("NightConvoyIntroShot"), std::string::npos);
    EXPECT_TRUE(GameObject::Find("SkipButton")->activeInHierarchy());
    const Texture2D frame = Shot("level2_intro.png");
    EXPECT_GT(Mean(frame, 0, 0, frame.width(), frame.height()), 0.02f) << "not a black frame";
}

// Level 1's missile over the held truck.
TEST_F(CampaignWindowTest, AFrameOfTheMissileCutscene) {
    LoadToTheDrive(1);
    ASSERT_TRUE(UiQuery::Click(GameObject::Find("InsOkButton")));
    gm->animationsHandler->Lvl2WarningSoundFolder();
    Frames(30 * 2 + 15);  // the half-second wait, then 1.6 s in: the missile on its way
    const Camera* live = Camera::main();
    ASSERT_NE(live, nullptr);
    EXPECT_NE(live->gameObject()->name().find("MissileCutsceneShot"), std::string::npos);
    EXPECT_TRUE(GameObject::Find("Missile")->activeInHierarchy());
    const Texture2D frame = Shot("level1_missile_cutscene.png");
    EXPECT_GT(Mean(frame, 0, 0, frame.width(), frame.height()), 0.05f);
    Frames(30 * 7);
    EXPECT_TRUE(gm->rccCamera->activeInHierarchy()) << "the truck's view is back";
    EXPECT_FALSE(gm->truckHeld());
}

// Level 4's fight on the ledge: the mid stop's cutscene, then the soldier
// aiming at the nearest enemy with the fire button held, friends beside him.
TEST_F(CampaignWindowTest, AFrameOfLevelFoursFight) {
    LoadToTheDrive(4);
    ASSERT_TRUE(UiQuery::Click(GameObject::Find("InsOkButton")));
    // Into the mid stop's parking point, as the drive ends there.
    GameObject* ring = GameObject::Find("MidStopRing");
    ASSERT_NE(ring, nullptr);
    gm->PlaceTruck(*ring->transform());
    Frames(30 * 3 + 15);  // 3 s into the cutscene: the men down, the ambush's shots
    EXPECT_FALSE(gm->UI->activeSelf());
    Shot("level4_mid_stop.png");
    Frames(30 * 4);
    ASSERT_TRUE(gm->tpsCharacterThings.tpsCamera->enabled());
    auto* rifle = gm->tpsCharacterThings.tpsCharacter->GetComponent<Gun>();
    auto* legs = gm->tpsCharacterThings.tpsCharacter->GetComponent<ThirdPersonController>();
    auto* view = gm->tpsCharacterThings.tpsCameraController.get();
    GameObject* enemy = GameObject::Find("Enemy2");
    ASSERT_NE(enemy, nullptr);
    // The view turned onto him as a drag would turn it.
    const Vector2 turn = view->DragTowards(enemy->transform()->position() + Vector3(0, 1.0f, 0));
    view->yaw += turn.x * view->dragSensitivity;
    view->pitch -= turn.y * view->dragSensitivity;
    rifle->SetTriggerHeld(true);
    legs->SetAiming(true);
    Frames(25);
    const Texture2D frame = Shot("level4_fight.png");
    EXPECT_GT(Mean(frame, 0, 0, frame.width(), frame.height()), 0.05f) << "not a black frame";
    EXPECT_GT(rifle->shotsFired(), 0);
}

}  // namespace
}  // namespace fc
