/*
 * Builds the shop, fortune wheel and reward coins panels into a throwaway scene and checks what
 * the builders left on them. The fixture does the shared work: it swaps in an in-memory store,
 * registers and loads the scene, and runs two frames, so each test starts from the same unsaved
 * state with its three panels still hidden. The shop table test reads the component's lists
 * directly on the hidden panel. The others activate their panel first and run a frame before
 * looking at labels, lights or button states.
 */
#include "content/economy/EconomyPanels.h"

#include "engine/core/ActivationBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/RewardedAdButton.h"
#include "game/economy/CharacterCustomization.h"
#include "game/economy/FortuneWheel.h"
#include "game/economy/FortuneWheelConfig.h"
#include "game/economy/RewardAdManager.h"
#include "game/economy/TimerForSpin.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

// The three panels built into bare menu panels (as the menu makes them: a
// full-screen panel with a "Content" box and a back button).
class EconomyPanelsTest : public ::testing::Test {
protected:
    EconomyPanelsTest() {
        // The store is replaced before the scene loads, so the panels start from empty saves and
        // not from whatever this machine or an earlier test has stored.
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        // The builder captures this and fills the fixture's own pointers, so they stay null until
        // the load has run it, and it must not run once the fixture is gone.
        SceneManager::RegisterScene("EconomyPanels", [this](Scene& scene) {
            GameObject* canvas = scene.CreateGameObject<RectTransform>("MenuCanvas");
            canvas->AddComponent<Canvas>();
            auto panel = [&](const char* name, const char* back) {
                GameObject* p = scene.CreateGameObject<RectTransform>(name, canvas);
                scene.CreateGameObject<RectTransform>("Content", p);
                scene.CreateGameObject<RectTransform>(back, p)->AddComponent<Button>();
                // The panel is switched off before the Build functions receive it, so they add to
                // an inactive object. A test that needs live panel behaviour has to call
                // SetActive(true) and run a frame.
                p->SetActive(false);
                return p;
            };
            shopPanel = panel("ShopPanel", "ShopBackButton");
            wheelPanel = panel("WheelPanel", "WheelBackButton");
            rewardPanel = panel("RewardCoinsPanel", "RewardCoinsBackButton");
            wheelButton = scene.CreateGameObject<RectTransform>("WheelButton", canvas)->AddComponent<Button>();
            EconomyMenuHooks hooks;
            hooks.canvas = canvas;
            hooks.wheelButton = wheelButton;
            BuildShopPanel(scene, shopPanel, hooks);
            BuildFortuneWheelPanel(scene, wheelPanel, hooks);
            BuildRewardCoinsPanel(scene, rewardPanel, hooks);
        });
        SceneManager::LoadScene("EconomyPanels");
        engine.Frame(0.02f);
        engine.Frame(0.02f);
    }
    // This body runs before the members are destroyed, so anything saved while the engine shuts
    // down goes into a fresh store and does not reach the next test.
    ~EconomyPanelsTest() override { PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>()); }

    // Declared ahead of engine, so it is constructed first and destroyed last, and it is already
    // capturing when the constructor builds the scene.
    LogCapture logs;
    Engine engine;
    GameObject* shopPanel = nullptr;
    GameObject* wheelPanel = nullptr;
    GameObject* rewardPanel = nullptr;
    Button* wheelButton = nullptr;
};

// Every page's tables line up item for item, and every textured item has a
// picture, so no preview or purchase can fall off the end of a list.
TEST_F(EconomyPanelsTest, TheShopTablesLineUpItemForItem) {
    auto* shop = shopPanel->GetComponent<CharacterCustomization>();
    ASSERT_NE(shop, nullptr);
    const PricesData& p = shop->pricesData;
    const PriceTexts& t = shop->priceTexts;
    const SelectedIamgesData& s = shop->selectedIamgesData;
    const TextureData& x = shop->textureData;
    struct Page {
        const char* name;
        std::size_t prices, labels, highlights, pictures;
    };
    // One row per page, each taking its sizes from four separate lists. Knee pads and shoes both
    // count lowerBodyTexture, so that one list has to be long enough for either page.
    const Page pages[] = {
        {"helmet", p.helmetPrices.size(), t.helmetPricesText.size(), s.helmetSelectedImages.size(), shop->helments.size()},
        {"vest", p.vestPrices.size(), t.vestPricesText.size(), s.vestSelectedImages.size(), x.vestTexture.size()},
        {"shirt", p.shirtPrices.size(), t.shirtPricesText.size(), s.shirtSelectedImages.size(), x.upperBodyTexture.size()},
        {"pant", p.pantsPrices.size(), t.pantsPricesText.size(), s.pantsSelectedImages.size(), x.pantsTextures.size()},
        {"knee", p.kneePadPrices.size(), t.kneePadPricesText.size(), s.kneePadsSelectedImages.size(),
         x.lowerBodyTexture.size()},
        {"shoes", p.shoesPrices.size(), t.shoesPricesText.size(), s.shoesSelectedImages.size(), x.lowerBodyTexture.size()},
    };
    for (const Page& page : pages) {
        // At least two items per page; the last test relies on this when it selects helmet 1.
        EXPECT_GT(page.prices, 1u) << page.name;
        EXPECT_EQ(page.labels, page.prices) << page.name;
        EXPECT_EQ(page.highlights, page.prices) << page.name;
        // Helmets are objects, which exist only on a soldier; the rest are pictures.
        if (std::string_view(page.name) != "helmet") {
            // More pictures than prices is accepted, fewer is not: with 5 prices, 5 or 8 pictures
            // pass and 4 fail.
            EXPECT_GE(page.pictures, page.prices) << page.name;
        }
    }
    EXPECT_EQ(p.helmetPrices.front(), 0);
    // These lists hold one entry per page, not per item, so they are measured against pageCount.
    // The braced list of pointers compiles only while all six members have the same type.
    for (const auto* list : {&shop->showPanels, &shop->selectBton, &shop->AddImages, &shop->showPanelsSelectedImages,
                             &shop->customizationThingsNames, &shop->itemDetailTexts}) {
        EXPECT_EQ(list->size(), static_cast<std::size_t>(CharacterCustomization::pageCount));
    }
    // The fixture's scene has no soldier, and building it plus two frames must report that exactly
    // once, not once per page or per frame.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "no soldier"), 1u);
}

TEST_F(EconomyPanelsTest, TheWheelHasASectorAPegAndAPrizeImageForEveryPrize) {
    auto* wheel = wheelPanel->GetComponent<FortuneWheel>();
    ASSERT_NE(wheel, nullptr);
    const FortuneWheelConfig* config = FortuneWheelConfig::Instance();
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(config->prizes.size(), 12u);
    wheelPanel->SetActive(true);
    engine.Frame(0.02f);
    EXPECT_EQ(wheel->wheelParts.size(), config->prizes.size());
    EXPECT_EQ(wheel->PriceImages.size(), config->prizes.size());
    // The number of lights is fixed and does not follow the number of prizes.
    EXPECT_EQ(wheel->lightObjs.size(), 40u);
    EXPECT_GT(config->duration, 0);
    EXPECT_GT(config->speedMultiplier, 0);
    // A fatal check, because the next two lines dereference the timer.
    ASSERT_TRUE(wheel->timer4Spin);
    EXPECT_TRUE(wheel->timer4Spin->gameObject()->activeInHierarchy());  // it outlives the wheel panel
    EXPECT_EQ(wheel->timer4Spin->timerMainMenu->text(), "Ready!");
}

TEST_F(EconomyPanelsTest, EveryRewardButtonHasItsSettingsAndALabel) {
    auto* rewards = rewardPanel->GetComponent<RewardAdManager>();
    ASSERT_NE(rewards, nullptr);
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(rewards->rewardButtons.size(), rewards->rewardConfigs.size());
    rewardPanel->SetActive(true);
    engine.Frame(0.02f);
    for (std::size_t i = 0; i < rewards->rewardButtons.size(); ++i) {
        const RewardButtonData& data = rewards->rewardConfigs[i];
        EXPECT_GT(data.coinsReward, 0);
        EXPECT_GT(data.adsRequired, 0);
        // The count starts at 0 because the store is empty: a button with adsRequired 3 must read
        // "Ads to Watch 0/3". Passing true also searches inactive children.
        EXPECT_EQ(rewards->rewardButtons[i]->GetComponentInChildren<Text>(true)->text(),
                  "Ads to Watch 0/" + std::to_string(data.adsRequired));
    }
}

// The buttons that only work through a rewarded ad say so when none can
// show (here: no ads layer at all), like the menu's own badges.
TEST_F(EconomyPanelsTest, TheAdOnlyButtonsReadUnavailableWithoutAnAd) {
    for (GameObject* panel : {shopPanel, wheelPanel, rewardPanel}) panel->SetActive(true);
    engine.Frame(0.02f);
    auto* shop = shopPanel->GetComponent<CharacterCustomization>();
    auto* wheel = wheelPanel->GetComponent<FortuneWheel>();
    auto* rewards = rewardPanel->GetComponent<RewardAdManager>();
    // Helmet 0 is the free one, so index 1 is the first that can be unowned in an empty store.
    shop->ChangeHelmets(1);  // not owned: the buy buttons show
    // No spin happens in this test, so the claim panel holding the double reward button is opened
    // by hand.
    wheel->claimCoinsPanel->SetActive(true);
    engine.Frame(0.02f);
    // Gathers ad buttons from all three panels so that one loop holds them to the same rule.
    std::vector<GameObject*> adOnly = {shop->buyAdBton.get(), wheel->doubleRewardBton->gameObject()};
    for (const Ref<Button>& b : rewards->rewardButtons) adOnly.push_back(b->gameObject());
    for (GameObject* go : adOnly) {
        // The checks below are shared by all the buttons, so the trace names the one that failed.
        SCOPED_TRACE(go->name());
        const auto* gate = go->GetComponent<RewardedAdButton>();
        ASSERT_NE(gate, nullptr);
        EXPECT_FALSE(gate->available());
        // The gate's own answer is not enough: the Button beside it must refuse presses too.
        EXPECT_FALSE(go->GetComponent<Button>()->IsInteractable());
        if (gate->adBadge) {
            // activeSelf reads the badge's own flag, so a hidden parent cannot make this pass.
            EXPECT_FALSE(gate->adBadge->activeSelf());
        }
    }
    EXPECT_EQ(wheel->doubleRewardBton->gameObject()->transform()->Find("Hint")->GetComponent<Text>()->text(),
              "NO AD RIGHT NOW");
}

}  // namespace
}  // namespace fc
