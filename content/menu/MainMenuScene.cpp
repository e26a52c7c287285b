/*
 * Assembles the main menu by passing one MenuBuild through a chain of builders, each adding to it
 * what later ones read. The controller comes first because the backdrop, the audio and Panel all
 * write into it; the canvas comes next because panels are parented to it. The MenuBuild is a local
 * that ends with the build, so the actions made by GoTo and Call carry their own references
 * instead of pointing back to it.
 */
#include "content/menu/MainMenuScene.h"

#include "content/menu/MenuArt.h"
#include "content/menu/MenuBuild.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/MainMenu.h"
#include "game/shell/ProfileSelection.h"

namespace fc {
namespace {

// Where "More games" leads: the store's app-details page, to which the menu
// adds the game's package identifier.
constexpr const char* storeDetailsAddress = "https://store.frontline-convoy.example.com/apps/details";

// Hands the music source to the controller and the click source to the widgets. It runs before the
// panel builders, so clickSound is already set when they start making widgets.
void AddAudio(MenuBuild& b) {
    GameObject* music = b.scene.CreateGameObject("MenuMusic");
    auto* bgm = music->AddComponent<AudioSource>();
    // Written off the main thread: the menu starts before its music is ready.
    bgm->LoadClip("music_menu");
    bgm->loop = true;
    b.menu->bgm = bgm;

    GameObject* clicks = b.scene.CreateGameObject("ButtonSounds");
    auto* click = clicks->AddComponent<AudioSource>();
    click->clip = AudioLibrary::Get("ui_click");
    // The click is meant to sound on request, not when the scene starts.
    click->playOnAwake = false;
    b.ui.clickSound = click;
}

GameObject* AddCanvas(Scene& scene) {
    GameObject* canvas = scene.CreateGameObject<RectTransform>("MenuCanvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->matchWidthOrHeight = 0.5f;
    return canvas;
}

}  // namespace

// Copies the controller and the panel as they are at this call, so both must be set beforehand: a
// panel pointer that is still null here stays null in the action, even if the field is filled
// later.
std::function<void()> MenuBuild::GoTo(GameObject* panel) const {
    Ref<MainMenu> controller = menu;
    Ref<GameObject> target = panel;
    return [controller, target] {
        if (controller) controller->GoToNextPanel(target.get());
    };
}

// Takes a pointer to a MainMenu method without arguments and applies it to the controller at the
// moment of the click. After the controller is gone the click does nothing.
std::function<void()> MenuBuild::Call(void (MainMenu::*operation)()) const {
    Ref<MainMenu> controller = menu;
    return [controller, operation] {
        if (controller) (controller.get()->*operation)();
    };
}

// Needs both canvas and menu to be set. Besides creating the panel it registers it in the
// controller's allPanels, so a panel made another way would be missing from that list.
GameObject* MenuBuild::Panel(const char* name) {
    GameObject* panel = ui.Fill(name, canvas)->gameObject();
    panel->SetActive(false);
    menu->allPanels.emplace_back(panel);
    return panel;
}

void BuildMainMenuScene(Scene& scene) {
    MenuBuild b(scene);
    b.menu = scene.CreateGameObject("MainMenu")->AddComponent<MainMenu>();
    b.menu->storeDetailsAddress = storeDetailsAddress;
    BuildMenuBackdrop(b);
    AddAudio(b);
    b.canvas = AddCanvas(scene);

    // Every panel exists before any is filled, so buttons can lead anywhere.
    // MainMenu's start shows the onboarding panel the player has reached.
    b.privacyPanel = b.Panel("PrivacyPanel");
    b.profilePanel = b.Panel("ProfilePanel");
    b.mainPanel = b.Panel("MainMenuPanel");
    b.modePanel = b.Panel("ModePanel");
    b.settingsPanel = b.Panel("SettingsPanel");
    b.campaignLevelPanel = b.Panel("CampaignLevelPanel");
    b.battleLevelPanel = b.Panel("BattleLevelPanel");
    b.shopPanel = b.Panel("ShopPanel");
    b.wheelPanel = b.Panel("WheelPanel");
    b.rewardCoinsPanel = b.Panel("RewardCoinsPanel");
    // These three are also given to the controller by role; Panel has already put all ten in
    // allPanels.
    b.menu->privacyPanel = b.privacyPanel;
    b.menu->profilePanel = b.profilePanel;
    b.menu->mainMenuPanel = b.mainPanel;

    BuildPrivacyPanel(b);
    BuildProfilePanel(b);
    BuildMainPanel(b);
    BuildModePanel(b);
    BuildSettingsPanel(b);
    BuildControlsPanel(b);
    BuildEconomyPanels(b);
    BuildCampaignLevelPanel(b);  // adds its loading panel
    BuildBattleLevelPanel(b);    // adds its loading panel
    BuildTransitionOverlays(b);
    BuildMenuPadNavigation(b);
    // MenuBuild starts with a null profile and nine empty badges, so this hand-over has to wait
    // until the builders above have set the profile and had their chance to fill the badges.
    b.profile->AdsImages = b.adBadges;
}

}  // namespace fc
