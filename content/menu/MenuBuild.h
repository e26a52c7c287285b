#pragma once

#include "content/menu/MenuWidgets.h"
#include "engine/core/Ref.h"

#include <functional>
#include <vector>

namespace fc {

class Button;
class GameObject;
class MainMenu;
class ControlsRemapper;
class ProfileSelection;
class Scene;
class Text;

// What the pieces of the main menu builder share while the scene is built:
// the widgets, the canvas, the menu's controller and the panels by role.
struct MenuBuild {
    Scene& scene;
    MenuWidgets ui;
    GameObject* canvas = nullptr;
    MainMenu* menu = nullptr;
    ProfileSelection* profile = nullptr;

    GameObject* privacyPanel = nullptr;
    GameObject* profilePanel = nullptr;
    GameObject* mainPanel = nullptr;
    GameObject* modePanel = nullptr;
    GameObject* settingsPanel = nullptr;
    GameObject* campaignLevelPanel = nullptr;
    GameObject* battleLevelPanel = nullptr;
    GameObject* campaignLoadingPanel = nullptr;
    GameObject* battleLoadingPanel = nullptr;
    GameObject* shopPanel = nullptr;
    GameObject* wheelPanel = nullptr;
    GameObject* rewardCoinsPanel = nullptr;
    GameObject* controlsPanel = nullptr;  // inside the settings panel
    ControlsRemapper* controlsRemapper = nullptr;

    // What the economy's panels hook onto.
    GameObject* soldier = nullptr;  // the backdrop's soldier, dressed by the shop
    Button* shopButton = nullptr;
    Button* wheelButton = nullptr;
    Text* menuCoinsText = nullptr;  // the main panel's balance

    // The nine ad badges in ProfileSelection's order.
    std::vector<Ref<GameObject>> adBadges = std::vector<Ref<GameObject>>(9);

    explicit MenuBuild(Scene& s) : scene(s), ui(s) {}

    // Button actions that reach the menu controller only while it lives.
    std::function<void()> GoTo(GameObject* panel) const;
    std::function<void()> Call(void (MainMenu::*operation)()) const;
    // A full-screen panel under the canvas, inactive.
    GameObject* Panel(const char* name);
};

// The pieces, in build order.
// The 3D backdrop; sets the menu cameras and the soldier.
void BuildMenuBackdrop(MenuBuild& b);
void BuildTransitionOverlays(MenuBuild& b);
void BuildPrivacyPanel(MenuBuild& b);
void BuildProfilePanel(MenuBuild& b);
void BuildMainPanel(MenuBuild& b);
void BuildModePanel(MenuBuild& b);
void BuildSettingsPanel(MenuBuild& b);
// The key and controller mapping, opened from the settings (MenuControlsPanel.cpp).
void BuildControlsPanel(MenuBuild& b);
// Controller focus and the way back of every panel; after every panel is built.
void BuildMenuPadNavigation(MenuBuild& b);
void BuildEconomyPanels(MenuBuild& b);
void BuildCampaignLevelPanel(MenuBuild& b);
void BuildBattleLevelPanel(MenuBuild& b);

// Battle levels offered by the battle selection.
inline constexpr int menuBattleLevelCount = 5;

}  // namespace fc
