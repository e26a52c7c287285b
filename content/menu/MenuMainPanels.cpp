/*
 * Fills the main, mode and settings panels and puts the frame of the three economy panels in
 * place. Navigation is made of closures from b.GoTo that switch to a target panel, mostly paired
 * with a MainMenu call for an animation or an ad. The MenuBuild carries what the builders share:
 * BuildMainPanel leaves the shop button, the wheel button and the cash label there, and
 * BuildEconomyPanels copies them into the hooks for the economy screens, so it has to run later.
 * The panels and the menu must be set before any of these builders is called.
 */
#include "content/menu/MenuArt.h"
#include "content/menu/MenuBuild.h"

#include "content/economy/EconomyPanels.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/shell/MainMenu.h"

#include <string>

namespace fc {
namespace {

using Style = MenuWidgets::Style;

// The balance label with its coin, as the top bars show it. The top bars sit
// below the two top banners' height, so an ad never covers a button.
Text* CashCounter(MenuBuild& b, GameObject* parent, const char* name, Vector2 anchor, Vector2 offset) {
    RectTransform* box = b.ui.At(name, parent, anchor, offset, {230.0f, 56.0f});
    b.ui.Paint(box->gameObject(), MenuArt::panel, MenuArt::Plate());
    RectTransform* coin = b.ui.At("Coin", box->gameObject(), {0.0f, 0.5f}, {8.0f, 0.0f}, {40.0f, 40.0f});
    b.ui.Paint(coin->gameObject(), MenuArt::gold, MenuArt::Disc(), false)->raycastTarget = false;
    b.ui.Paint(b.ui.Fill("Rim", coin->gameObject(), 3.0f)->gameObject(), MenuArt::amberDark, MenuArt::Ring(), false)
        ->raycastTarget = false;
    // The text begins at 58, clear of the coin that spans 8 to 48. The "0" stands until a balance
    // is written.
    Text* label = b.ui.LabelAt("CashText", box->gameObject(), {0.0f, 0.5f}, {58.0f, 0.0f}, {160.0f, 50.0f}, "0", 28,
                               MenuArt::gold, TextAnchor::MiddleLeft);
    // Registering the label here puts every counter made by this function within the menu's reach,
    // so a caller may ignore the returned pointer, as BuildModePanel does.
    b.menu->allCoinsTexts.emplace_back(label);
    return label;
}

// The game's name as a stacked badge at the top centre.
void Title(MenuBuild& b, GameObject* parent) {
    RectTransform* box = b.ui.At("GameTitle", parent, {0.5f, 1.0f}, {0.0f, -10.0f}, {440.0f, 160.0f});
    const struct {
        const char* name;
        const char* text;
        int size;
        float y;
    } lines[2] = {{"Frontline", "FRONTLINE", 58, 0.0f}, {"Convoy", "CONVOY", 40, -70.0f}};
    for (const auto& line : lines) {
        // Made before the line it belongs to, so that the text, as the later sibling, lies over
        // it; the shadow shows 3 to the right and 3 below.
        b.ui.LabelAt(std::string(line.name) + "Shadow", box->gameObject(), {0.5f, 1.0f}, {3.0f, line.y - 3.0f},
                     {440.0f, 84.0f}, line.text, line.size, Color(0, 0, 0, 0.6f));
        // The size also picks the colour: 58 gives sand, 40 gives amber. Shrinking the first line
        // to 50 or less would turn it amber.
        b.ui.LabelAt(line.name, box->gameObject(), {0.5f, 1.0f}, {0.0f, line.y}, {440.0f, 84.0f}, line.text, line.size,
                     line.size > 50 ? MenuArt::sand : MenuArt::amber);
    }
    RectTransform* tag = b.ui.At("Tagline", box->gameObject(), {0.5f, 0.0f}, {0.0f, -4.0f}, {400.0f, 32.0f});
    b.ui.Paint(tag->gameObject(), MenuArt::olive, MenuArt::Rounded())->raycastTarget = false;
    b.ui.Label("Text", tag->gameObject(), "ARMY CARGO  -  WORLD WAR", 18, MenuArt::sand);
}

// Rows count from 0 at the top: row 0 is at -186 and row 4 at -186 - 4 * 82 = -514. Buttons 68
// high leave a gap of 14.
Button* SideButton(MenuBuild& b, GameObject* parent, const char* name, const char* caption, int row, Style style) {
    return b.ui.MakeButton(name, parent, {0.0f, 1.0f}, {36.0f, -186.0f - row * 82.0f}, {300.0f, 68.0f}, caption, style,
                           26);
}

// A panel of the economy: its title, an empty "Content" the shop, wheel and
// reward screens fill, and the way back to the main panel.
void EconomyPanel(MenuBuild& b, GameObject* panel, const char* title, const char* backName) {
    using P = EconomyPanelParts;
    b.ui.Paint(panel, MenuArt::shade);
    RectTransform* header = b.ui.At("Header", panel, {0.5f, 1.0f}, {0.0f, 0.0f}, {2000.0f, P::headerHeight});
    b.ui.Paint(header->gameObject(), Color(0.8f, 0.8f, 0.8f), MenuArt::Camo(), false);
    RectTransform* trim = b.ui.At("Trim", header->gameObject(), {0.5f, 0.0f}, {0, 0}, {2000.0f, 6.0f});
    b.ui.Paint(trim->gameObject(), Color::white, MenuArt::Hazard(), false)->raycastTarget = false;
    b.ui.LabelAt("Title", header->gameObject(), {0.5f, 1.0f}, {0.0f, 0.0f}, {620.0f, P::bannerBand}, title, 40,
                 MenuArt::sand);
    // Stretched over the panel and then pulled in from the edges: the minimum offset moves the
    // lower left corner inwards, and the maximum offset is negative to move the upper right one
    // inwards. The margins come from EconomyPanelParts, as do the header's height and the button's
    // place, so the frame is adjusted there.
    RectTransform* content = b.ui.Fill("Content", panel);
    content->SetOffsetMin({P::contentSide, P::contentBottom});
    content->SetOffsetMax({-P::contentSide, -P::contentTop});
    // Hangs bannerBand below the panel's top, which is where the title's band ends.
    Button* back = b.ui.MakeButton(backName, panel, {0.0f, 1.0f}, {24.0f, -P::bannerBand}, {170.0f, P::barHeight},
                                   "BACK", Style::Dark, 24);
    // The closure is the whole handler here: going back from an economy panel plays no menu
    // animation.
    b.ui.OnClick(back, b.GoTo(b.mainPanel));
}

}  // namespace

void BuildMainPanel(MenuBuild& b) {
    GameObject* panel = b.mainPanel;
    Title(b, panel);
    // The handlers capture this Ref by value and test it when clicked, because they outlive this
    // function.
    Ref<MainMenu> menu = b.menu;

    // ---- top bar ----
    Button* profile = b.ui.MakeButton("ProfileButton", panel, {0.0f, 1.0f}, {36.0f, -66.0f}, {230.0f, 70.0f}, "",
                                      Style::Dark);
    RectTransform* emblem = b.ui.At("Emblem", profile->gameObject(), {0.0f, 0.5f}, {8.0f, 0.0f}, {56.0f, 56.0f});
    b.ui.Paint(emblem->gameObject(), MenuArt::oliveLight, MenuArt::Disc(), false)->raycastTarget = false;
    b.ui.Paint(b.ui.Fill("Star", emblem->gameObject(), 10.0f)->gameObject(), MenuArt::sand, MenuArt::Star(), false)
        ->raycastTarget = false;
    b.ui.LabelAt("Label", profile->gameObject(), {0.0f, 0.5f}, {74.0f, 0.0f}, {150.0f, 50.0f}, "PROFILE", 24,
                 MenuArt::sand, TextAnchor::MiddleLeft);
    b.ui.OnClick(profile, b.GoTo(b.profilePanel));

    // Right edges in this bar are at -200, -140 and -36. The plus button is 56 wide and reaches
    // left to -196, the settings button is 92 wide and reaches to -128, so a wider button here
    // needs its neighbours moved.
    b.menuCoinsText = CashCounter(b, panel, "CashCounter", {1.0f, 1.0f}, {-200.0f, -72.0f});
    Button* addCash = b.ui.MakeButton("AddCashButton", panel, {1.0f, 1.0f}, {-140.0f, -72.0f}, {56.0f, 56.0f}, "+",
                                      Style::Primary, 34);
    // Badge slots are chosen by number and not by building order: 8 here, then 4, 7 and 5 below,
    // and 6 in the settings panel. A slot used twice would lose the first badge.
    b.adBadges[8] = b.ui.AdBadge(addCash->gameObject());
    // b.GoTo runs now, while the panel is built, and the click merely calls the closure it
    // returned. The switch comes before the animation and does not depend on the menu still being
    // there.
    b.ui.OnClick(addCash, [go = b.GoTo(b.rewardCoinsPanel), menu] {
        go();
        if (menu) menu->TransitionPanelAnimation();
    });
    Button* settings = b.ui.MakeButton("SettingsButton", panel, {1.0f, 1.0f}, {-36.0f, -72.0f}, {92.0f, 56.0f}, "\xe2\x9a\x99",
                                       Style::Dark, 38);
    b.ui.OnClick(settings, [go = b.GoTo(b.settingsPanel), menu] {
        go();
        if (menu) menu->ShowRectangleAfterDely();
    });

    // ---- left column ----
    Button* shop = SideButton(b, panel, "ShopButton", "ARMORY", 0, Style::Secondary);
    Button* wheel = SideButton(b, panel, "WheelButton", "DAILY WHEEL", 1, Style::Secondary);
    b.adBadges[4] = b.ui.AdBadge(wheel->gameObject());
    // Kept for BuildEconomyPanels, which passes both buttons on in its hooks.
    b.shopButton = shop;
    b.wheelButton = wheel;
    Button* coins = SideButton(b, panel, "FreeCoinsButton", "FREE CASH", 2, Style::Secondary);
    b.adBadges[7] = b.ui.AdBadge(coins->gameObject());
    Button* more = SideButton(b, panel, "MoreGamesButton", "MORE GAMES", 3, Style::Dark);
    Button* exit = SideButton(b, panel, "ExitButton", "EXIT", 4, Style::Danger);
    // Three buttons share one handler body, each with its own target closed into go. FREE CASH
    // opens the same panel as the plus button beside the balance.
    for (auto [button, target] : {std::pair{shop, b.shopPanel}, std::pair{wheel, b.wheelPanel},
                                  std::pair{coins, b.rewardCoinsPanel}}) {
        b.ui.OnClick(button, [go = b.GoTo(target), menu] {
            go();
            if (menu) menu->TransitionPanelAnimation();
        });
    }
    // These two open no panel through b.GoTo; the click is bound straight to a MainMenu method.
    b.ui.OnClick(more, b.Call(&MainMenu::MoreeGamge));
    b.ui.OnClick(exit, b.Call(&MainMenu::GameExit));

    // ---- play ----
    Button* play = b.ui.MakeButton("PlayButton", panel, {1.0f, 0.0f}, {-50.0f, 50.0f}, {340.0f, 120.0f}, "PLAY",
                                   Style::Primary, 56);
    RectTransform* trim = b.ui.At("Trim", play->gameObject(), {0.5f, 0.0f}, {0.0f, 12.0f}, {300.0f, 10.0f});
    b.ui.Paint(trim->gameObject(), Color::white, MenuArt::Hazard(), false)->raycastTarget = false;
    b.adBadges[5] = b.ui.AdBadge(play->gameObject());
    // The order is ad, panel change, animation. Unlike the handlers above, this one does nothing
    // at all without a menu, so the panel does not change either.
    b.ui.OnClick(play, [go = b.GoTo(b.modePanel), menu] {
        if (!menu) return;
        menu->Playadd();
        go();
        menu->RectangleGridAnimation();
    });
}

// Both level panels must be set in the MenuBuild before this runs, since their pointers are copied
// into the table below.
void BuildModePanel(MenuBuild& b) {
    GameObject* panel = b.modePanel;
    b.ui.Paint(panel, Color(0, 0, 0, 0.35f));
    b.ui.LabelAt("ModeTitle", panel, {0.5f, 1.0f}, {0.0f, -30.0f}, {800.0f, 70.0f}, "CHOOSE YOUR WAR", 48, MenuArt::sand);
    CashCounter(b, panel, "ModeCashCounter", {1.0f, 1.0f}, {-36.0f, -72.0f});
    Ref<MainMenu> menu = b.menu;

    struct Mode {
        const char* name;
        const char* title;
        const char* text;
        float x;
        // A pointer to the MainMenu method that asks for this mode's ad, so that one loop body can
        // serve both cards.
        void (MainMenu::*ad)();
        GameObject* levels;
    };
    // Each mode button asks for the interstitial whose switch carries its
    // name: the campaign's is "CargoModeint", the battles' "WarrrModeint".
    const Mode modes[2] = {
        {"CampaignModeButton", "CARGO CAMPAIGN", "Drive the army convoy through five story missions.", -250.0f,
         &MainMenu::Mode2ADD, b.campaignLevelPanel},
        {"BattleModeButton", "WORLD WAR", "Hold the line against waves of soldiers, tanks and helicopters.", 250.0f,
         &MainMenu::Mode1ADD, b.battleLevelPanel},
    };
    for (const Mode& m : modes) {
        Button* card = b.ui.MakeButton(m.name, panel, {0.5f, 0.5f}, {m.x, -10.0f}, {440.0f, 400.0f}, "", Style::Dark);
        RectTransform* art = b.ui.At("Art", card->gameObject(), {0.5f, 1.0f}, {0.0f, -14.0f}, {410.0f, 220.0f});
        b.ui.Paint(art->gameObject(), Color(0.85f, 0.85f, 0.85f), MenuArt::Camo(), false)->raycastTarget = false;
        RectTransform* star = b.ui.At("Star", art->gameObject(), {0.5f, 0.5f}, {0, 0}, {120.0f, 120.0f});
        b.ui.Paint(star->gameObject(), MenuArt::sand, MenuArt::Star(), false)->raycastTarget = false;
        b.ui.LabelAt("Title", card->gameObject(), {0.5f, 0.0f}, {0.0f, 110.0f}, {420.0f, 56.0f}, m.title, 36,
                     MenuArt::gold);
        Text* text = b.ui.LabelAt("Text", card->gameObject(), {0.5f, 0.0f}, {0.0f, 30.0f}, {380.0f, 76.0f}, m.text, 20,
                                  MenuArt::sand, TextAnchor::UpperCenter, false);
        // The descriptions are longer than one line of a 380 wide label, so they have to wrap.
        text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
        // Copied out of the table because modes is a local array that ends with this function,
        // while the click handler lives on.
        const auto ad = m.ad;
        b.ui.OnClick(card, [go = b.GoTo(m.levels), menu, ad] {
            if (!menu) return;
            (menu.get()->*ad)();
            go();
            menu->WipeAnimation();
        });
    }
    // The tug of war is a field of its own, played for fun: straight there.
    Button* tug = b.ui.MakeButton("TugOfWarModeButton", panel, {0.5f, 0.0f}, {0.0f, 36.0f}, {360.0f, 64.0f},
                                  "TUG OF WAR", Style::Secondary, 28);
    // Leaves the menu scene directly: no ad call, no panel change and no need for the menu
    // component.
    b.ui.OnClick(tug, [] { SceneManager::LoadScene("TugOfWar"); });
    Button* back = b.ui.MakeButton("ModeBackButton", panel, {0.0f, 0.0f}, {36.0f, 36.0f}, {200.0f, 64.0f}, "BACK",
                                   Style::Dark, 26);
    b.ui.OnClick(back, [go = b.GoTo(b.mainPanel), menu] {
        go();
        if (menu) menu->DiagonalRectangleAnimation();
    });
}

void BuildSettingsPanel(MenuBuild& b) {
    GameObject* panel = b.settingsPanel;
    b.ui.Paint(panel, MenuArt::shade);
    RectTransform* cardRect = b.ui.At("SettingsCard", panel, {0.5f, 0.5f}, {0.0f, 20.0f}, {720.0f, 520.0f});
    GameObject* card = cardRect->gameObject();
    b.ui.Paint(card, MenuArt::panel, MenuArt::Plate());
    RectTransform* header = b.ui.At("Header", card, {0.5f, 1.0f}, {0.0f, 0.0f}, {720.0f, 74.0f});
    b.ui.Paint(header->gameObject(), Color(0.8f, 0.8f, 0.8f), MenuArt::Camo(), false)->raycastTarget = false;
    RectTransform* trim = b.ui.At("Trim", header->gameObject(), {0.5f, 0.0f}, {0, 0}, {720.0f, 8.0f});
    b.ui.Paint(trim->gameObject(), Color::white, MenuArt::Hazard(), false)->raycastTarget = false;
    b.ui.Label("Title", header->gameObject(), "SETTINGS", 38, MenuArt::sand);
    // Used right here to fill the menu's fields, so b.menu has to exist already. The handlers
    // below take the Ref instead, which can be tested at click time.
    MainMenu& m = *b.menu;
    Ref<MainMenu> menu = b.menu;

    struct Row {
        const char* caption;
        const char* slider;
        const char* value;
        float y;
    };
    // The order matters: the loop treats row 0 as music and any other row as sound.
    const Row rows[2] = {{"MUSIC", "MusicSlider", "MusicValueText", -120.0f}, {"SOUND", "SoundSlider", "SoundValueText", -200.0f}};
    for (int i = 0; i < 2; ++i) {
        const Row& r = rows[i];
        b.ui.LabelAt(std::string(r.caption) + "Caption", card, {0.0f, 1.0f}, {40.0f, r.y}, {150.0f, 50.0f}, r.caption,
                     26, MenuArt::khaki, TextAnchor::MiddleLeft);
        // The slider spans 190 to 560 on the 720 wide card. The value is set from the right edge
        // and spans 570 to 680, leaving 10 between them.
        Slider* slider = b.ui.MakeSlider(r.slider, card, {0.0f, 1.0f}, {190.0f, r.y - 5.0f}, {370.0f, 40.0f});
        Text* value = b.ui.LabelAt(r.value, card, {1.0f, 1.0f}, {-40.0f, r.y}, {110.0f, 50.0f}, "100%", 26,
                                   MenuArt::gold, TextAnchor::MiddleRight);
        // The slider and its text are stored in the menu before the listener is added. The
        // listener drops the new value it receives, since ChangeMusicValue and ChangeSoundValue
        // take no argument.
        if (i == 0) {
            m.musicSlider = slider;
            m.musicValueText = value;
            slider->onValueChanged.AddListener([menu](float) {
                if (menu) menu->ChangeMusicValue();
            });
        } else {
            m.soundSlider = slider;
            m.soundValueText = value;
            slider->onValueChanged.AddListener([menu](float) {
                if (menu) menu->ChangeSoundValue();
            });
        }
    }

    b.ui.LabelAt("ControlsCaption", card, {0.0f, 1.0f}, {40.0f, -275.0f}, {640.0f, 40.0f}, "TRUCK CONTROLS", 24,
                 MenuArt::khaki, TextAnchor::MiddleLeft);
    const char* controls[3][2] = {{"SteeringWheelButton", "WHEEL"}, {"TouchButtonsButton", "BUTTONS"}, {"TiltButton", "TILT"}};
    // The index ties three things together: the button's place, its highlight's position in
    // controlsSelectedImages and the number given to ChangeControl, with 0 for WHEEL, 1 for
    // BUTTONS and 2 for TILT. Reordering the table changes what each number selects. The buttons
    // start at 40, 260 and 480 and end at 680.
    for (int i = 0; i < 3; ++i) {
        Button* c = b.ui.MakeButton(controls[i][0], card, {0.0f, 1.0f}, {40.0f + i * 220.0f, -325.0f}, {200.0f, 64.0f},
                                    controls[i][1], Style::Secondary, 24);
        m.controlsSelectedImages.emplace_back(b.ui.Highlight(c->gameObject()));
        b.ui.OnClick(c, [menu, i] {
            if (menu) menu->ChangeControl(i);
        });
    }

    Button* save = b.ui.MakeButton("SettingsSaveButton", card, {0.5f, 0.0f}, {0.0f, 30.0f}, {260.0f, 64.0f}, "SAVE",
                                   Style::Primary, 28);
    b.adBadges[6] = b.ui.AdBadge(save->gameObject());
    // SettingSaveADD is called before the main panel is shown. The panel has no BACK button, so
    // BuildMenuPadNavigation registers this one as the controller's way out of the settings.
    b.ui.OnClick(save, [go = b.GoTo(b.mainPanel), menu] {
        if (menu) menu->SettingSaveADD();
        go();
    });
}

// The frames come first, so the three screen builders at the end receive panels that already hold
// their "Content".
void BuildEconomyPanels(MenuBuild& b) {
    EconomyPanel(b, b.shopPanel, "ARMORY", "ShopBackButton");
    EconomyPanel(b, b.wheelPanel, "DAILY WHEEL", "WheelBackButton");
    EconomyPanel(b, b.rewardCoinsPanel, "FREE CASH", "RewardCoinsBackButton");

    EconomyMenuHooks hooks;
    hooks.menu = b.menu;
    // A pointer into the MenuBuild and not a copy, so it is good only as long as b lives.
    hooks.ui = &b.ui;
    hooks.canvas = b.canvas;
    hooks.mainPanel = b.mainPanel;
    hooks.modePanel = b.modePanel;
    hooks.soldier = b.soldier;
    // Set by BuildMainPanel, like the wheel button and the cash label below; run before it, this
    // would copy whatever the MenuBuild held until then.
    hooks.shopButton = b.shopButton;
    hooks.wheelButton = b.wheelButton;
    hooks.menuCoinsText = b.menuCoinsText;
    BuildShopPanel(b.scene, b.shopPanel, hooks);
    BuildFortuneWheelPanel(b.scene, b.wheelPanel, hooks);
    BuildRewardCoinsPanel(b.scene, b.rewardCoinsPanel, hooks);
}

}  // namespace fc
