#include "content/campaign/CampaignScene.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/UiQuery.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/TpsCharacter.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/Splash.h"
#include "kits/character/StarterController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fc {
namespace {

std::filesystem::path ShotFolder() {
    const char* dir = std::getenv("FC_SCREENSHOT_DIR");
    std::filesystem::path path = dir ? dir : (std::filesystem::temp_directory_path() / "frontline-campaign-shots");
    std::filesystem::create_directories(path);
    return path;
}

// How many pixels of the frame are near `colour` (a HUD element's own paint).
int Near(const Texture2D& t, const Color& colour, int x0, int y0, int w, int h) {
    int count = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const Color c = t.GetPixel(x, y);
            if (std::fabs(c.r - colour.r) + std::fabs(c.g - colour.g) + std::fabs(c.b - colour.b) < 0.25f) ++count;
        }
    }
    return count;
}

// Level 0's boot camp in a real window (Xvfb in CI); the frames are kept in FC_SCREENSHOT_DIR.
class BootCampWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Window::DisplayAvailable()) GTEST_SKIP() << "no display";
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Window::Options options;
        options.hidden = false;
        ASSERT_TRUE(window.Open(options));
        engine = std::make_unique<Engine>();
        render = InstallScreenSubsystems(*engine, &window);
        LevelSelection::LevelNo = 0;
        Splash::Device = 2;
        SceneManager::RegisterScene("Campaign", [](Scene& s) { BuildCampaignScene(s); });
        SceneManager::LoadScene("Campaign");
        Frames(5);
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
        handler = gm->animationsHandler.get();
    }
    void TearDown() override {
        InputSystem::Reset();
        engine.reset();
        LevelSelection::LevelNo = 0;
        Time::timeScale = 1.0f;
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
    AnimationsHandler* handler = nullptr;
};

// The briefing's shot of the parade ground: the column of candidates on the march.
TEST_F(BootCampWindowTest, ThePlatoonMarchesRoundTheParadeGround) {
    PlayableDirector* intro = handler->lvl1AnimationFolder.get();
    ASSERT_NE(intro, nullptr);
    // Forward to the briefing's shot of the parade ground, the platoon marching since the start.
    Time::timeScale = 10.0f;
    while (intro->time() < 16.0) Frames(1);
    Time::timeScale = 1.0f;
    Frames(15);
    const Camera* live = Camera::main();
    ASSERT_NE(live, nullptr);
    EXPECT_NE(live->gameObject()->name().find("BootCampIntroShot"), std::string::npos);
    int inView = 0;
    for (const Ref<GameObject>& c : handler->Lvl1ArmyCandidates) {
        const Vector3 v = live->WorldToViewportPoint(c->transform()->position() + Vector3(0, 1, 0));
        inView += v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
    }
    EXPECT_GE(inView, 9) << "most of the column in the picture";
    Shot("level0_platoon.png");
}

// The jumping drill after a hurdle was hit: four markers left, the on-foot HUD up.
TEST_F(BootCampWindowTest, TheJumpingDrillWithItsMarkers) {
    handler->AnimationSkipOrFastFarWordFn(true);  // no ads here: straight to the drills
    Frames(10);
    ASSERT_EQ(handler->counter, 1);
    ASSERT_TRUE(UiQuery::Click(GameObject::Find("JumpStartButton")));
    auto* legs = handler->thirdPersonController.get();
    legs->GetComponent<TpsCharacter>()->ObstacleHit(*GameObject::Find("Hurdle0"));
    InputSystem::PushAxis("Vertical", 1.0f);
    Frames(20);
    InputSystem::PushAxis("Vertical", 0.0f);
    Frames(36);  // the red flash gone
    const Texture2D frame = Shot("level0_jumping_drill.png");
    const int shown = static_cast<int>(std::count_if(handler->healthImages.begin(), handler->healthImages.end(),
                                                     [](const Ref<GameObject>& m) { return m->activeInHierarchy(); }));
    EXPECT_EQ(shown, 4);
    // The markers' red, top left (the frame's origin is bottom left).
    EXPECT_GT(Near(frame, Color(0.85f, 0.15f, 0.12f), 0, frame.height() - 140, 300, 140), 200);
    EXPECT_EQ(Camera::main()->gameObject()->name(), "DrillCamera");
}

}  // namespace
}  // namespace fc
