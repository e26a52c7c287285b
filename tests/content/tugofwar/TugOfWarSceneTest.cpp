#include "content/SceneRegistry.h"
#include "engine/anim/Animator.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Slider.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/UiQuery.h"
#include "game/common/SaveKeys.h"
#include "game/shell/MainMenu.h"
#include "game/tugofwar/TugOfWarController.h"
#include "game/tugofwar/TugOfWarReferee.h"
#include "game/tugofwar/TugRope.h"
#include "kits/character/SoldierModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fc {
namespace {

constexpr float dt = 1.0f / 60.0f;

// The game's scenes on the screen's subsystems (null renderer), past the
// menu's onboarding.
class TugOfWarSceneTest : public ::testing::Test {
protected:
    TugOfWarSceneTest() {
        Screen::SetSize(1280, 720);
        InputSystem::Reset();
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        PlayerPrefs::SetInt(SaveKeys::PP, 2);
        InstallScreenSubsystems(engine, nullptr);
        RegisterGameScenes();
    }
    ~TugOfWarSceneTest() override {
        InputSystem::Reset();
        Screen::Reset();
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) engine.Frame(dt);
    }
    void Open(std::string_view scene) {
        SceneManager::LoadScene(scene);
        Run(0.1f);
    }
    bool Click(std::string_view name) {
        GameObject* go = UiQuery::FindObject(name);
        return go && UiQuery::Click(go);
    }
    static TugOfWarController* contest() { return GameObject::FindObjectOfType<TugOfWarController>(); }

    LogCapture logs;
    Engine engine;
};

// The mode panel leads to the field; the field's menu button leads back.
TEST_F(TugOfWarSceneTest, TheModePanelLeadsThereAndTheMenuButtonBack) {
    Open("MainMenu");
    MainMenu* menu = GameObject::FindObjectOfType<MainMenu>();
    ASSERT_NE(menu, nullptr);
    menu->GoToNextPanel(UiQuery::FindObject("ModePanel", true));  // hidden until then
    Run(1.2f);
    ASSERT_TRUE(Click("TugOfWarModeButton"));
    Run(0.1f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "TugOfWar");
    ASSERT_NE(contest(), nullptr);
    EXPECT_TRUE(contest()->isActiveAndEnabled());
    ASSERT_TRUE(Click("TugBackButton"));
    Run(0.1f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
}

// Hauling, every soldier has both hands on the rope, the rope's segments
// join end to end, and its middle (the flag) is where the contest puts it.
TEST_F(TugOfWarSceneTest, TheTeamsHoldTheRopeAndTheRopeHangsInOnePiece) {
    Open("TugOfWar");
    Slider* slider = UiQuery::FindSlider("PullSlider");
    ASSERT_NE(slider, nullptr);
    InputSystem::InjectTouch(4, TouchPhase::Began, 640.0f, 400.0f);  // on the field, off the slider
    slider->SetValue(0.6f);
    Run(1.5f);
    const TugRope* rope = GameObject::FindObjectOfType<TugRope>();
    ASSERT_NE(rope, nullptr);
    int hands = 0;
    for (const char* team : {"AiTeam", "PlayerTeam"}) {
        GameObject* group = GameObject::Find(team);
        ASSERT_NE(group, nullptr);
        for (int i = 0; i < group->transform()->childCount(); ++i) {
            GameObject* soldier = group->transform()->GetChild(i)->gameObject();
            SCOPED_TRACE(soldier->name());
            EXPECT_TRUE(soldier->GetComponent<Animator>()->GetBool("isPulling"));
            for (std::string_view hand : {SoldierBones::LeftHand, SoldierBones::RightHand}) {
                const Vector3 at = SoldierPart(soldier, hand)->position();
                const Vector3 onRope = rope->PointAt(rope->ClosestParameter(at));
                EXPECT_LT((at - onRope).magnitude(), 0.06f) << hand;
                ++hands;
            }
        }
    }
    EXPECT_EQ(hands, 16);
    ASSERT_GE(rope->segments.size(), 2u);
    for (std::size_t i = 0; i + 1 < rope->segments.size(); ++i) {
        const Transform* a = rope->segments[i].get();
        const Transform* b = rope->segments[i + 1].get();
        const Vector3 aTop = a->position() + a->up() * a->localScale().y;
        const Vector3 bBottom = b->position() - b->up() * b->localScale().y;
        EXPECT_LT((aTop - bBottom).magnitude(), 0.05f) << i;
    }
    const TugOfWarController* c = contest();
    const Vector3 expected = c->aiFinishPoint->position() +
                             (c->playerFinishPoint->position() - c->aiFinishPoint->position()) * c->ropeFraction();
    EXPECT_LT((GameObject::Find("Rope/Flag")->transform()->position() - expected).magnitude(), 1e-4f);
}

// Held to the end: Victory with rematch and menu, no cash paid; the rematch
// puts the flag back in the middle with the slider shown again.
TEST_F(TugOfWarSceneTest, HeldToTheEndItIsVictoryAndTheRematchStartsAgain) {
    PlayerPrefs::SetInt(SaveKeys::TotalCash, 800);
    Open("TugOfWar");
    Slider* slider = UiQuery::FindSlider("PullSlider");
    const Vector2 centre = *UiQuery::ScreenCenter(slider->gameObject());
    InputSystem::InjectTouch(4, TouchPhase::Began, centre.x + 300.0f, centre.y);  // well to the right
    Run(5.0f);
    EXPECT_GT(slider->value(), 0.8f);
    EXPECT_TRUE(GameObject::Find("VictoryPanel") != nullptr);
    EXPECT_EQ(GameObject::Find("DefeatPanel"), nullptr);
    EXPECT_EQ(GameObject::Find("PullHud"), nullptr);
    InputSystem::InjectTouch(4, TouchPhase::Ended, centre.x + 300.0f, centre.y);
    Run(0.2f);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalCash), 800);
    ASSERT_TRUE(Click("VictoryPanel/Card/RematchButton"));
    Run(0.1f);
    EXPECT_EQ(GameObject::Find("VictoryPanel"), nullptr);
    EXPECT_NE(GameObject::Find("PullHud"), nullptr);
    EXPECT_NEAR(contest()->ropePosition, 0.0f, 0.1f);
    EXPECT_TRUE(contest()->enabled());
}

// A contest in full swing (both teams hauling, grunts, the crowd) allocates
// nothing per frame once every path has run.
TEST_F(TugOfWarSceneTest, NoAllocationPerFrameWhileTheTeamsPull) {
    Open("TugOfWar");
    GameObject::FindObjectOfType<TugOfWarReferee>()->SetEnabled(false);  // no result: the contest goes on
    Slider* slider = UiQuery::FindSlider("PullSlider");
    InputSystem::InjectTouch(4, TouchPhase::Began, 640.0f, 400.0f);
    slider->SetValue(0.3f);
    Run(4.0f);
    AllocationStats::Enable();
    const std::uint64_t before = AllocationStats::allocations();
    Run(2.0f);
    EXPECT_EQ(AllocationStats::allocations() - before, 0u);
}

}  // namespace
}  // namespace fc
