#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSubsystem.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "engine/ui/UiRenderSystem.h"
#include "game/ads/AdmobAdManager.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/SimulatedAdsSdk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fc {
namespace {

// Where the pictures go: the build folder under ctest, else the current one.
std::filesystem::path ShotPath(const char* name) {
    const char* dir = std::getenv("FC_BUILD_DIR");
    return std::filesystem::path(dir ? dir : ".") / "screenshots" / name;
}

float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }

// A stand-in game screen: an olive field, a heading and a big button.
void BuildGameScreen(Scene& scene) {
    GameObject* canvas = scene.CreateGameObject<RectTransform>("GameCanvas");
    canvas->AddComponent<Canvas>();
    GameObject* field = GameObject::Create<RectTransform>("Field", canvas);
    dynamic_cast<RectTransform*>(field->transform())->Stretch();
    field->AddComponent<Image>()->SetColor(Color(0.42f, 0.45f, 0.25f, 1.0f));
    GameObject* heading = GameObject::Create<RectTransform>("Heading", canvas);
    dynamic_cast<RectTransform*>(heading->transform())->SetSizeDelta({800.0f, 80.0f});
    Text* text = heading->AddComponent<Text>();
    text->SetText("Convoy HQ");
    text->SetFontSize(48);
    text->SetAlignment(TextAnchor::MiddleCenter);
    GameObject* fire = GameObject::Create<RectTransform>("Fire", canvas);
    auto* rect = dynamic_cast<RectTransform*>(fire->transform());
    rect->SetSizeDelta({300.0f, 100.0f});
    rect->SetAnchoredPosition({0.0f, -200.0f});
    fire->AddComponent<Image>()->SetColor(Color(0.8f, 0.3f, 0.2f, 1.0f));
    fire->AddComponent<Button>();
}

// The facade over the simulated service in a real window (Xvfb in CI): the
// banners are drawn over the game, and a shown interstitial covers it all
// with the "Advertisement" overlay. Both frames are saved as PNGs.
TEST(AdmobAdManagerWindowTest, InterstitialOverlayCoversTheGame) {
    if (!Window::DisplayAvailable()) GTEST_SKIP() << "no display";
    LogCapture logs;
    MainThreadQueue::Clear();
    SimulatedAdsSdk::Settings settings;
    settings.fillDelaySeconds = 0.0f;
    settings.countdownSeconds = 5.0f;
    auto sdk = std::make_shared<SimulatedAdsSdk>(settings);
    AdsSdk::Install(sdk);
    Window window;
    Window::Options options;
    options.hidden = false;
    ASSERT_TRUE(window.Open(options));
    {
        Engine engine;
        RenderSystem* render = InstallScreenSubsystems(engine, &window);
        SceneManager::RegisterScene("Game", BuildGameScreen);
        SceneManager::LoadScene("Game");
        engine.Frame(1.0f / 60.0f);

        AdsConfig config;
        config.admobBannerIds = {"frontline-banner-1", "frontline-banner-2"};
        AdmobAdManager* ads = AdmobAdManager::Spawn(SceneManager::GetActiveScene(), config);
        auto settle = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                sdk->Flush();
                engine.Frame(1.0f / 60.0f);
            }
        };
        settle(10);
        ASSERT_NE(ads->_interstitialAd, nullptr);
        ads->ShowAdMobBannerTopLeft();
        ads->ShowAdMobBannerTopRight();
        ads->ShowAdMobRectangleBannerBottomLeft();
        settle(10);
        EXPECT_TRUE(ads->bannerViewTopLeftShowing);
        ASSERT_TRUE(render->SaveScreenshot(ShotPath("ads-banners.png")));

        Texture2D game;
        ASSERT_TRUE(render->CaptureFrame(game));
        const Color fieldBefore = game.GetPixel(game.width() / 2 + 450, game.height() / 2);

        ads->ShowAdmobInterstitialAd();
        settle(60);  // one second of the countdown
        ASSERT_NE(sdk->openOverlay(), nullptr);
        ASSERT_TRUE(render->SaveScreenshot(ShotPath("ads-interstitial-overlay.png")));

        Texture2D shot;
        ASSERT_TRUE(render->CaptureFrame(shot));
        // The game's field, beside the ad, is darkened under the overlay...
        const Color fieldAfter = shot.GetPixel(shot.width() / 2 + 450, shot.height() / 2);
        EXPECT_LT(Brightness(fieldAfter), Brightness(fieldBefore) * 0.5f);
        // ...and the title is drawn: some bright pixels inside its box.
        auto titleCentre = UiQuery::ScreenCenter(GameObject::Find("AdOverlay/Title"));
        ASSERT_TRUE(titleCentre.has_value());
        float brightest = 0.0f;
        for (int dx = -200; dx <= 200; dx += 2) {
            brightest = std::max(brightest, Brightness(shot.GetPixel(static_cast<int>(titleCentre->x) + dx,
                                                                     static_cast<int>(titleCentre->y))));
        }
        EXPECT_GT(brightest, 0.7f);
        // A tap on the game's button lands on the overlay.
        EXPECT_FALSE(UiQuery::Click(GameObject::Find("Fire")));
    }
    sdk->Flush();
    AdsSdk::Uninstall();
    MainThreadQueue::Clear();
}

}  // namespace
}  // namespace fc
