/*
 * Builds a main menu controller, presses its buttons through public methods and checks the results
 * in PlayerPrefs, on labels, in the active flags of panels and overlays, and in the recorded ad
 * calls. MakeMenu wires the controller and runs one frame, in which it reads the stored onboarding
 * stage and balance, so a test writes those keys before calling it. Delays are pinned by running
 * to one frame before the due time, where nothing may have changed, and then one frame more. Ad
 * tests install the ads layer before the menu and clear the recorded calls just before the action
 * they check.
 */
#include "ShellTestSupport.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/SaveKeys.h"
#include "game/shell/MainMenu.h"
#include "tests/support/TestExpectations.h"

namespace fc::test {
namespace {

class MainMenuTest : public ShellTest {
protected:
    // The menu's controller with its panels and overlays, started by one frame.
    MainMenu* MakeMenu(bool start = true) {
        {
            // The batch lives only in this inner block, so every reference below is assigned
            // before it closes and before the frame that starts the menu.
            ActivationBatch batch;
            menu = Obj("MainMenu")->AddComponent<MainMenu>();
            menu->privacyPanel = Obj("PrivacyPanel");
            menu->profilePanel = Obj("ProfilePanel");
            menu->mainMenuPanel = Obj("MainMenuPanel");
            // The order matters: tests reach the shop panel as allPanels[3] and compare the flags
            // of the whole list by position. The first three panels begin active, so a single
            // active one after the start proves that the menu switched the others off.
            menu->allPanels = {menu->privacyPanel, menu->profilePanel, menu->mainMenuPanel, Obj("ShopPanel", nullptr, false)};
            menu->mainMenuCameras = Obj("MenuCameras", nullptr, false);
            menu->bgm = Obj("Bgm")->AddComponent<AudioSource>();
            menu->musicSlider = GameObject::Create<RectTransform>("MusicSlider")->AddComponent<Slider>();
            menu->soundSlider = GameObject::Create<RectTransform>("SoundSlider")->AddComponent<Slider>();
            menu->musicValueText = GameObject::Create<RectTransform>("MusicValue")->AddComponent<Text>();
            menu->soundValueText = GameObject::Create<RectTransform>("SoundValue")->AddComponent<Text>();
            // All three begin inactive, so the one highlighted after the start was switched on by
            // the menu itself.
            menu->controlsSelectedImages = Objs("ControlSelected", 3, false);
            // Two counters, so that a test can tell a refresh of the whole list from a refresh of
            // its first entry.
            for (int i = 0; i < 2; ++i) {
                menu->allCoinsTexts.emplace_back(GameObject::Create<RectTransform>("Coins")->AddComponent<Text>());
            }
            menu->fadeIn = Obj("FadeIn", nullptr, false);
            menu->fadeOut = Obj("FadeOut", nullptr, false);
            menu->DiagonalRectangleGridIN = Obj("DiagonalIn", nullptr, false);
            menu->DiagonalRectangleGridOut = Obj("DiagonalOut", nullptr, false);
            menu->WipeIN = Obj("WipeIn", nullptr, false);
            menu->WipeOut = Obj("WipeOut", nullptr, false);
            menu->RectangleGridIN = Obj("GridIn", nullptr, false);
            menu->RectangleGridOut = Obj("GridOut", nullptr, false);
            menu->TransitionPanel = Obj("TransitionPanel", nullptr, false);
            // It has no query part, so the link opened by the menu gets its identifier after a
            // question mark.
            menu->storeDetailsAddress = "https://store.example.com/apps/details";
        }
        if (start) Run(dt);
        return menu;
    }

    // Flags in the order privacy, profile, main. The shop panel is left out, as it is no
    // onboarding stage.
    std::vector<bool> Onboarding() const {
        return {menu->privacyPanel->activeSelf(), menu->profilePanel->activeSelf(), menu->mainMenuPanel->activeSelf()};
    }
    // The in and out numbers of the transition test are positions in this list: 0 to 7 are four
    // in/out pairs and 8 is the single transition panel. Reordering it means renumbering that
    // table.
    std::vector<bool> Overlays() const {
        return ActiveFlags({menu->fadeIn, menu->fadeOut, menu->DiagonalRectangleGridIN, menu->DiagonalRectangleGridOut,
                            menu->WipeIN, menu->WipeOut, menu->RectangleGridIN, menu->RectangleGridOut,
                            menu->TransitionPanel});
    }

    // The menu built last. Once a test destroys its object, this must not be used until MakeMenu
    // sets it again.
    MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, FirstStartShowsPrivacyFullVolumesWheelAndStartingCash) {
    InstallAds({&CallAds::AllAds, &CallAds::TopBannerrLEFT, &CallAds::TopBannerrRIGHT, &CallAds::Rectangle});
    // Coming back from a level selection, the rectangle banner is up.
    CallAds::instance->showAdMobRectangleBannerBottomLeft();
    // These frames let the rectangle banner's own request reach the sdk before the list is
    // cleared, so that only calls caused by the menu are compared below.
    Run(3 * dt);
    sdk->ClearCalls();

    MakeMenu();

    EXPECT_EQ(Onboarding(), (std::vector<bool>{true, false, false}));
    // Nothing is stored, which counts as a first start, so the balance becomes 500 and the
    // counters show it.
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalCash), 500);
    EXPECT_EQ(menu->allCoinsTexts[0]->text(), "500");
    EXPECT_EQ(menu->musicValueText->text(), "100%");
    EXPECT_EQ(menu->soundValueText->text(), "100%");
    EXPECT_FLOAT_EQ(menu->bgm->volume, 1.0f);
    EXPECT_EQ(ActiveFlags(menu->controlsSelectedImages), Only(3, 0));
    EXPECT_EQ(VehicleInputSettings::mobileController(), MobileController::SteeringWheel);
    // The order of calls is checked too. The rectangle is already loaded, so the menu only hides
    // it, while both top banners are loaded afresh.
    EXPECT_EQ(BannerCalls(),
              (std::vector<std::string>{"LoadBanner top left", "LoadBanner top right", "HideBanner bottom left"}));
}

TEST_F(MainMenuTest, OnboardingStageDecidesThePanelAndTheCashReset) {
    struct Case {
        const char* name;
        int stage;  // -1: absent
        std::vector<bool> panels;  // privacy, profile, main
        int cash;
    };
    // Only an absent stage or 0 resets the cash to 500. Stage 1 shows the profile and keeps the
    // 1234, and every other number, even -3, counts as onboarding done.
    const Case cases[] = {
        {"absent", -1, {true, false, false}, 500},
        {"privacy", 0, {true, false, false}, 500},
        {"profile", 1, {false, true, false}, 1234},
        {"done", 2, {false, false, true}, 1234},
        {"any other value", 7, {false, false, true}, 1234},
        {"negative", -3, {false, false, true}, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs an empty store: without this the stage of an earlier row would remain,
        // and the cash written by one start could hide a fault in the next.
        PlayerPrefs::DeleteAll();
        if (c.stage != -1) PlayerPrefs::SetInt(SaveKeys::PP, c.stage);
        PlayerPrefs::SetInt(SaveKeys::TotalCash, 1234);
        MakeMenu();
        EXPECT_EQ(Onboarding(), c.panels);
        EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalCash), c.cash);
        // The next row builds its own menu, so this one goes first and no two controllers act on
        // the same stored keys.
        Object::DestroyImmediate(menu->gameObject());
    }
}

TEST_F(MainMenuTest, AcceptingAndSavingTheProfileLeadToTheMainPanelOnLaterStarts) {
    MakeMenu();
    // The stage and the visible panel are changed by separate calls. The panel follows a second
    // later, while the stage is what a later start goes by.
    menu->ChangePanelPrefs(1);
    menu->GoToNextPanel(menu->profilePanel.get());
    Run(1.0f);
    EXPECT_EQ(Onboarding(), (std::vector<bool>{false, true, false}));
    // Deliberately not 500, so that a wrong reset at the second start would show.
    PlayerPrefs::SetInt(SaveKeys::TotalCash, 800);
    menu->ChangePanelPrefs(2);
    menu->GoToNextPanel(menu->mainMenuPanel.get());
    Run(1.0f);
    EXPECT_EQ(Onboarding(), (std::vector<bool>{false, false, true}));

    Object::DestroyImmediate(menu->gameObject());
    // A new controller knows nothing of the old one but what was stored, so the main panel here
    // proves that stage 2 was saved.
    MakeMenu();
    EXPECT_EQ(Onboarding(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalCash), 800);
}

TEST_F(MainMenuTest, PanelChangeTakesOneSecondAndTheLaterOfTwoWins) {
    PlayerPrefs::SetInt(SaveKeys::PP, 2);
    MakeMenu();
    // Asked at 0 s, this change lands at 1 s. The second one, asked at 0.5 s, does not cancel it
    // but lands at 1.5 s, so the shop panel shows for half a second before the privacy panel
    // replaces it.
    menu->GoToNextPanel(menu->allPanels[3].get());
    Run(0.5f);
    menu->GoToNextPanel(menu->privacyPanel.get());
    Run(0.5f - dt);
    // One frame before the first second is up, the main panel from the start still shows, at index
    // 2.
    EXPECT_EQ(ActiveFlags(menu->allPanels), (std::vector<bool>{false, false, true, false}));
    Run(dt);
    EXPECT_EQ(ActiveFlags(menu->allPanels), (std::vector<bool>{false, false, false, true}));
    Run(0.5f);
    EXPECT_EQ(ActiveFlags(menu->allPanels), (std::vector<bool>{true, false, false, false}));
}

TEST_F(MainMenuTest, EachTransitionPlaysItsOverlayForTwoSeconds) {
    struct Case {
        void (*play)(MainMenu&);
        int in;   // overlay index (Overlays order)
        int out;  // -1: a single panel shown for 2 s
    };
    // The spin wheel transition uses the same pair as the fade, 0 and 1. The last row has no out
    // overlay, so its panel has to stay up for both seconds.
    const Case cases[] = {
        {[](MainMenu& o) { o.FadeAnimation(); }, 0, 1},
        {[](MainMenu& o) { o.DiagonalRectangleAnimation(); }, 2, 3},
        {[](MainMenu& o) { o.WipeAnimation(); }, 4, 5},
        {[](MainMenu& o) { o.RectangleGridAnimation(); }, 6, 7},
        {[](MainMenu& o) { o.SpinWheelTransitionAnimation(); }, 0, 1},
        {[](MainMenu& o) { o.TransitionPanelAnimation(); }, 8, -1},
    };
    MakeMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        c.play(*menu);
        EXPECT_EQ(Overlays(), Only(9, c.in));
        // The in overlay gives way to the out overlay at exactly 1 s. The out overlay then lasts
        // until 2 s, which the two runs below approach to within one frame and then reach.
        Run(1.0f);
        EXPECT_EQ(Overlays(), Only(9, c.out < 0 ? c.in : c.out));
        Run(1.0f - dt);
        EXPECT_EQ(Overlays(), Only(9, c.out < 0 ? c.in : c.out));
        Run(dt);
        // Index -1 stands for no active overlay at all, which also gives the next row a clean
        // beginning.
        EXPECT_EQ(Overlays(), Only(9, -1));
    }
}

TEST_F(MainMenuTest, IncreaseCoinsRaisesTheBalanceButNoLabel) {
    MakeMenu();
    menu->IncreaseCoins();
    menu->IncreaseCoins();
    // The first start stored 500 and each call adds 100, so two calls give 700. The label keeps
    // its 500 because the counters are read again only when the main panel is shown.
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalCash), 700);
    EXPECT_EQ(menu->allCoinsTexts[0]->text(), "500");
}

// Spent in the shop (or earned on the coin cards) while the main panel was
// hidden: the counters read the new balance when the panel comes back.
TEST_F(MainMenuTest, ThePanelShownReadsTheBalanceAsItIsNow) {
    // Stage 2 starts on the main panel, so going to the shop and back really hides it and shows it
    // again.
    PlayerPrefs::SetInt(SaveKeys::PP, 2);
    PlayerPrefs::SetInt(SaveKeys::TotalCash, 500);
    MakeMenu();
    menu->GoToNextPanel(menu->allPanels[3].get());
    Run(1.0f);
    // Written straight to the store, past the menu, so the counters can only get 200 by reading
    // the balance anew.
    PlayerPrefs::SetInt(SaveKeys::TotalCash, 200);
    menu->GoToNextPanel(menu->mainMenuPanel.get());
    Run(1.0f);
    EXPECT_EQ(menu->allCoinsTexts[0]->text(), "200");
    EXPECT_EQ(menu->allCoinsTexts[1]->text(), "200");
}

TEST_F(MainMenuTest, CamerasComeBackOneSecondAfterTheAsk) {
    MakeMenu();
    menu->EnableCameraAfterDelay();
    Run(1.0f - dt);
    EXPECT_FALSE(menu->mainMenuCameras->activeSelf());
    Run(dt);
    EXPECT_TRUE(menu->mainMenuCameras->activeSelf());
}

TEST_F(MainMenuTest, StoreLinkCarriesThePackageIdentifier) {
    struct Case {
        const char* address;
        const char* identifier;
        const char* link;
    };
    // The identifier is joined with a question mark, or with an ampersand if the address already
    // has a query. It is also percent-encoded: in the last row the space, & and = become %20, %26
    // and %3D, so they cannot start a parameter of their own.
    const Case cases[] = {
        {"https://store.example.com/apps/details", "com.frontline.convoy",
         "https://store.example.com/apps/details?id=com.frontline.convoy"},
        {"https://store.example.com/details?hl=en", "com.frontline.convoy",
         "https://store.example.com/details?hl=en&id=com.frontline.convoy"},
        {"https://store.example.com/details", "a b&c=d", "https://store.example.com/details?id=a%20b%26c%3Dd"},
    };
    for (const Case& c : cases) EXPECT_EQ(MainMenu::StoreLink(c.address, c.identifier), c.link);

    MakeMenu();
    menu->MoreeGamge();
    ASSERT_EQ(Application::openedUrls().size(), 1u);
    // The identifier is appended here without encoding, so this line holds only while the
    // application's identifier has no characters that StoreLink would encode.
    EXPECT_EQ(Application::openedUrls()[0], "https://store.example.com/apps/details?id=" + Application::identifier());
}

TEST_F(MainMenuTest, LinksOpenOnlyWebAddresses) {
    test::ExpectErrorLog("OpenURL refused");
    MakeMenu();
    menu->OpenLink("https://frontline.example.com/privacy");
    menu->OpenLink("file:///etc/passwd");
    menu->OpenLink("javascript:alert(1)");
    // The file and javascript addresses must leave no entry, so the whole list is compared and not
    // just its first element.
    EXPECT_EQ(Application::openedUrls(), (std::vector<std::string>{"https://frontline.example.com/privacy"}));
}

TEST_F(MainMenuTest, RectangleBannerIsAskedForWhateverTheFlag) {
    InstallAds({&CallAds::AllAds, &CallAds::Rectangle});
    MakeMenu();
    sdk->ClearCalls();
    // The flag is false, yet the banner is still asked for: the argument does not decide it.
    menu->ShowRectangleBanner(false);
    EXPECT_EQ(BannerCalls(), (std::vector<std::string>{"LoadBanner bottom left"}));

    menu->no11();
    Run(3 * dt);
    // The banner has been loaded by now, so the delayed request below ends in ShowBanner and not
    // in a second LoadBanner.
    sdk->ClearCalls();
    menu->ShowRectangleAfterDely();
    Run(1.0f - dt);
    EXPECT_TRUE(BannerCalls().empty());
    Run(dt);
    EXPECT_EQ(BannerCalls(), (std::vector<std::string>{"ShowBanner bottom left"}));
}

TEST_F(MainMenuTest, ButtonsAskForTheirOwnInterstitials) {
    struct Case {
        const char* name;
        void (*press)(MainMenu&);
        bool* placement;
    };
    const Case cases[] = {
        {"settings", [](MainMenu& o) { o.SettingSaveADD(); }, &CallAds::Settingint},
        {"play", [](MainMenu& o) { o.Playadd(); }, &CallAds::MMPlayint},
        {"mode 1", [](MainMenu& o) { o.Mode1ADD(); }, &CallAds::WarrrModeint},
        {"mode 2", [](MainMenu& o) { o.Mode2ADD(); }, &CallAds::CargoModeint},
    };
    InstallAds({&CallAds::AllAds});
    MakeMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Switches on every placement but the row's own. A button that looked at another one's
        // switch would then show an ad in the first press below, where none is expected.
        for (const Case& other : cases) *other.placement = other.placement != c.placement;
        sdk->ClearCalls();
        c.press(*menu);
        EXPECT_EQ(InterstitialShows(), 0u);
        *c.placement = true;
        c.press(*menu);
        EXPECT_EQ(InterstitialShows(), 1u);
        // Gives the shown interstitial time to close and the next one to load, or the next row's
        // second press might have nothing to show.
        Run(0.5f);
    }
}

// Without the ads layer (a scene started on its own) every ad button is a no-op.
TEST_F(MainMenuTest, AdButtonsDoNothingWithoutTheAdsLayer) {
    MakeMenu();
    using Press = void (*)(MainMenu&);
    const Press presses[] = {
        [](MainMenu& m) { m.SettingSaveADD(); }, [](MainMenu& m) { m.Playadd(); },
        [](MainMenu& m) { m.Mode1ADD(); },       [](MainMenu& m) { m.Mode2ADD(); },
        [](MainMenu& m) { m.no11(); },           [](MainMenu& m) { m.RectangleShow(); },
    };
    // InstallAds was not called in this test, so each press has to cope with the absent layer by
    // itself and do so without logging an error.
    for (Press press : presses) press(*menu);
    menu->ShowRectangleBanner(true);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace fc::test
