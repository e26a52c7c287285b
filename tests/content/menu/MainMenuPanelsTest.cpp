#include "content/SceneRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/common/SaveKeys.h"
#include "game/economy/DotLight.h"
#include "game/economy/FortuneWheel.h"
#include "game/shell/MainMenu.h"
#include "services/ads/AdSize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fc {
namespace {

// The real main menu, past onboarding, with every panel opened and closed
// the way its buttons do it (the menu's one-second panel change).
class MainMenuPanelsTest : public ::testing::Test {
protected:
    static constexpr float dt = 1.0f / 64.0f;

    MainMenuPanelsTest() {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        PlayerPrefs::SetInt(SaveKeys::PP, 2);
        RegisterGameScenes();
        SceneManager::LoadScene("MainMenu");
        Run(0.1f);
        menu = GameObject::FindObjectOfType<MainMenu>();
    }
    ~MainMenuPanelsTest() override { PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>()); }

    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
    }
    GameObject* Panel(std::string_view name) const {
        for (const Ref<GameObject>& p : menu->allPanels) {
            if (p && p->name() == name) return p.get();
        }
        return nullptr;
    }
    void Open(GameObject* panel) {
        menu->GoToNextPanel(panel);
        Run(1.2f);
    }
    std::vector<const Sprite*> Lights(const FortuneWheel& wheel) const {
        std::vector<const Sprite*> shown;
        for (const Ref<DotLight>& light : wheel.lightObjs) shown.push_back(light->shownSprite());
        return shown;
    }

    LogCapture logs;
    Engine engine;
    MainMenu* menu = nullptr;
};

// Every panel but the loading panels (which leave the menu) twice over: no
// error on the way, and each is there again on its second visit.
TEST_F(MainMenuPanelsTest, EveryPanelOpensClosesAndOpensAgain) {
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(menu->allPanels.size(), 10u);
    GameObject* main = menu->mainMenuPanel.get();
    for (const Ref<GameObject>& panel : menu->allPanels) {
        if (!panel || panel->name().find("Loading") != std::string::npos || panel.get() == main) continue;
        SCOPED_TRACE(panel->name());
        for (int visit = 0; visit < 2; ++visit) {
            Open(panel.get());
            EXPECT_TRUE(panel->activeSelf());
            Run(1.0f);
            Open(main);
            EXPECT_FALSE(panel->activeSelf());
        }
    }
    EXPECT_EQ(logs.Count(LogLevel::Error), 0u);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
}

// The menu shows a banner in each top corner: on the shop, wheel and coin
// panels neither the back button nor any other button or balance lies under
// one, at the window's size and at a larger one (the banners keep their pixels).
TEST_F(MainMenuPanelsTest, NothingToPressOrReadLiesUnderTheTopBanners) {
    const int screenWidth = Screen::width();
    const int screenHeight = Screen::height();
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        Screen::SetSize(w, h);
        int bw = 0;
        int bh = 0;
        AdSize::Banner().Resolve(w, h, bw, bh);
        const Rect banners[] = {Rect::MinMaxRect(0.0f, static_cast<float>(h - bh), static_cast<float>(bw), static_cast<float>(h)),
                                Rect::MinMaxRect(static_cast<float>(w - bw), static_cast<float>(h - bh), static_cast<float>(w),
                                                 static_cast<float>(h))};
        for (const char* name : {"ShopPanel", "WheelPanel", "RewardCoinsPanel"}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(w) + "x" + std::to_string(h));
            GameObject* panel = Panel(name);
            ASSERT_NE(panel, nullptr);
            Open(panel);
            std::vector<RectTransform*> shown;
            for (Button* b : panel->GetComponentsInChildren<Button>()) shown.push_back(b->GetComponent<RectTransform>());
            for (const char* counter : {"ShopCashCounter", "WheelCashCounter"}) {
                if (Transform* t = panel->transform()->Find(counter)) shown.push_back(dynamic_cast<RectTransform*>(t));
            }
            ASSERT_GE(shown.size(), 2u);
            for (RectTransform* rt : shown) {
                ASSERT_NE(rt, nullptr);
                for (const Rect& banner : banners)
                    EXPECT_FALSE(rt->screenRect().Overlaps(banner)) << rt->gameObject()->name();
            }
        }
        Open(menu->mainMenuPanel.get());
    }
    Screen::SetSize(screenWidth, screenHeight);
}

// The wheel's lights run on every visit, not only the first.
TEST_F(MainMenuPanelsTest, TheWheelsLightsRunOnTheSecondVisit) {
    GameObject* wheelPanel = Panel("WheelPanel");
    ASSERT_NE(wheelPanel, nullptr);
    Open(wheelPanel);
    Open(menu->mainMenuPanel.get());
    Open(wheelPanel);
    const FortuneWheel* wheel = wheelPanel->GetComponent<FortuneWheel>();
    const std::vector<const Sprite*> before = Lights(*wheel);
    bool moved = false;
    for (int i = 0; i < 20 && !moved; ++i) {
        Run(0.1f);
        moved = Lights(*wheel) != before;
    }
    EXPECT_TRUE(moved);
}

// A loading panel hidden before its six seconds loads nothing; shown again it
// loads its scene six seconds later.
TEST_F(MainMenuPanelsTest, ALoadingPanelHiddenEarlyLoadsOnlyWhenShownAgain) {
    GameObject* loading = Panel("CampaignLoadingPanel");
    ASSERT_NE(loading, nullptr);
    Open(loading);
    Run(2.0f);
    Open(menu->mainMenuPanel.get());
    Run(6.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");

    Open(loading);  // shown 1 s after the ask, 0.2 s ago
    Run(5.6f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
    Run(0.5f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Campaign");
}

}  // namespace
}  // namespace fc
