#pragma once

#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class Button;
class GameObject;
class MainMenu;
class MenuWidgets;
class Scene;
class Text;

// What the main menu hands to the economy's three panels. The panels are
// the menu's own full-screen panels (in MainMenu::allPanels); each builder
// fills its panel's "Content" box (or the whole panel when it has none) and
// adds what the panel's back button, named "<Panel>BackButton", must also do.
struct EconomyMenuHooks {
    MainMenu* menu = nullptr;
    MenuWidgets* ui = nullptr;         // the menu's widgets (look, click sound)
    GameObject* canvas = nullptr;      // the menu canvas: the daily-spin timer lives here
    GameObject* mainPanel = nullptr;
    GameObject* modePanel = nullptr;   // the shop hands over to it after its last page
    GameObject* soldier = nullptr;     // the backdrop's soldier, which the shop dresses
    Button* shopButton = nullptr;      // opens the shop: the garage camera takes over
    Button* wheelButton = nullptr;     // carries the countdown to the next free spin
    Text* menuCoinsText = nullptr;     // the main panel's balance
};

// The parts of a menu panel that the builders below fill and hook onto.
struct EconomyPanelParts {
    // The header of the three panels, in canvas units from the panel's top.
    // First the band the menu's top banners take at the corners (320 x 50 at
    // 1280 x 720): nothing to press lies there, the title sits between them.
    // Under it the bar: the back button on the left, the balance on the right.
    static constexpr float bannerBand = 52.0f;
    static constexpr float barHeight = 56.0f;
    static constexpr float headerHeight = 120.0f;  // the band, the bar and the trim under it
    static constexpr float contentTop = 124.0f;     // the "Content" box starts here
    static constexpr float contentBottom = 76.0f;   // and ends this far above the bottom (520 tall)
    static constexpr float contentSide = 100.0f;

    // The panel's "Content" box, or the panel itself when it has none.
    static GameObject* ContentOf(GameObject* panel);
    // The first button under the panel whose name ends in "BackButton", or null.
    static Button* BackButtonOf(GameObject* panel);
};

// The outfit shop: garage camera and poses, the soldier's outfit materials,
// helmets and vest, the six slot pages, buying by cash or by ad.
void BuildShopPanel(Scene& scene, GameObject* shopPanel, const EconomyMenuHooks& hooks);
// The shop's four helmets (patrol cap, combat, desert, tank crew) on a
// soldier's head bone, all inactive: item objects to switch by the "helmet"
// index. The campaign's soldier wears the same ones.
std::vector<Ref<GameObject>> BuildOutfitHelmets(Scene& scene, GameObject* head);
// The daily fortune wheel with its claim panel and the daily-spin timer.
void BuildFortuneWheelPanel(Scene& scene, GameObject* wheelPanel, const EconomyMenuHooks& hooks);
// The coins-for-ads cards.
void BuildRewardCoinsPanel(Scene& scene, GameObject* rewardCoinsPanel, const EconomyMenuHooks& hooks);

}  // namespace fc
