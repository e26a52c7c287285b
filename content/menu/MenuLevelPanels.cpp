/*
 * Builds the campaign and battle selection panels, together with the loading panel that belongs to
 * each. A builder adds a selection component to its panel, hands it the loading panel, then makes
 * one button per level whose click passes the level's index to LevelSelect. Once the buttons
 * exist, a second loop fills the component's unlock lists, shifted by one so that entry i names
 * level i + 1. The panels to fill, the mode panel and the menu are read from the MenuBuild while
 * building, so they must be set before either builder runs.
 */
#include "content/menu/MenuArt.h"
#include "content/menu/MenuBuild.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/LevelSelectionWorldWar.h"
#include "game/shell/Loading.h"
#include "game/shell/MainMenu.h"
#include "game/shell/SliderController.h"
#include "game/shell/TransitionOverlay.h"

#include <array>
#include <string>

namespace fc {
namespace {

using Style = MenuWidgets::Style;

// Missions by position in the campaign's play order.
constexpr std::array<const char*, 5> missionNames = {"BOOT CAMP", "AMBUSH ROAD", "NIGHT AIRFIELD", "BORDER STAND",
                                                     "BOMB SQUAD"};
// Sized by menuBattleLevelCount: a larger count without new names still compiles and leaves null
// entries at the end, which the row loop would pass on as captions. Raise the count and add the
// names together.
constexpr std::array<const char*, menuBattleLevelCount> battleNames = {"OUTPOST", "RIDGE LINE", "HARBOUR",
                                                                       "FOREST FRONT", "LAST BASTION"};
// The size is part of the type LoadingPanel takes, so a sixth tip means changing that parameter
// and both tip arrays.
const std::array<const char*, 5> campaignTips = {
    "TIP: Slow down before toll gates - the barrier only lifts once you have paid.",
    "TIP: Watch the missile warnings on the route and keep moving.",
    "TIP: Change between wheel, buttons and tilt steering in Settings.",
    "TIP: Park inside the marked point to finish the delivery.",
    "TIP: Skip a cutscene with the button in the corner.",
};
const std::array<const char*, 5> battleTips = {
    "TIP: Drag anywhere to aim, and keep an eye on the wave counter.",
    "TIP: Revive kits carry over from battle to battle - save them for hard waves.",
    "TIP: From battle 3 on, lock a missile onto tanks and helicopters.",
    "TIP: Explosive drums take out every soldier standing close by.",
    "TIP: Each wave you clear gives you a kit and a missile.",
};

// Trim and title are children of the band, so they move with it. The trim is anchored to the
// band's bottom edge and takes no raycasts.
void Header(MenuBuild& b, GameObject* panel, const char* text) {
    RectTransform* header = b.ui.At("Header", panel, {0.5f, 1.0f}, {0.0f, 0.0f}, {2000.0f, 96.0f});
    b.ui.Paint(header->gameObject(), Color(0.8f, 0.8f, 0.8f), MenuArt::Camo(), false);
    RectTransform* trim = b.ui.At("Trim", header->gameObject(), {0.5f, 0.0f}, {0, 0}, {2000.0f, 8.0f});
    b.ui.Paint(trim->gameObject(), Color::white, MenuArt::Hazard(), false)->raycastTarget = false;
    b.ui.Label("Title", header->gameObject(), text, 40, MenuArt::sand);
}

// The way back from either level panel to the mode panel. The target is fixed while building,
// through b.GoTo; on a click the panels change first and the animation follows. With the menu gone
// the change still happens, just without the animation.
Button* BackButton(MenuBuild& b, GameObject* panel, const char* name) {
    Button* back = b.ui.MakeButton(name, panel, {0.0f, 0.0f}, {36.0f, 36.0f}, {200.0f, 64.0f}, "BACK", Style::Dark, 26);
    Ref<MainMenu> menu = b.menu;
    b.ui.OnClick(back, [go = b.GoTo(b.modePanel), menu] {
        go();
        if (menu) menu->DiagonalRectangleAnimation();
    });
    return back;
}

// A loading panel: a title, a bar that fills over the wait, and tips.
GameObject* LoadingPanel(MenuBuild& b, const char* name, const char* title, const char* sceneName,
                         const std::array<const char*, 5>& tips) {
    GameObject* panel = b.Panel(name);
    b.ui.Paint(panel, Color(0.55f, 0.55f, 0.55f), MenuArt::Camo(), false);
    RectTransform* band = b.ui.At("Band", panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {2000.0f, 300.0f});
    b.ui.Paint(band->gameObject(), Color(0, 0, 0, 0.6f));
    b.ui.LabelAt("LoadingTitle", band->gameObject(), {0.5f, 1.0f}, {0.0f, -30.0f}, {1000.0f, 70.0f}, title, 50,
                 MenuArt::sand);
    RectTransform* bar = b.ui.At("LoadingBar", band->gameObject(), {0.5f, 0.5f}, {0.0f, -10.0f}, {700.0f, 30.0f});
    b.ui.Paint(bar->gameObject(), MenuArt::ink, MenuArt::Rounded());
    RectTransform* fill = b.ui.Fill("Fill", bar->gameObject(), 4.0f);
    b.ui.Paint(fill->gameObject(), MenuArt::amber, MenuArt::Rounded());
    // The bar grows over the 6 s the panel waits before the scene loads.
    auto* grow = fill->gameObject()->AddComponent<TransitionOverlay>();
    grow->kind = TransitionOverlay::Kind::Wipe;
    // Read from the same constant as the wait, so the bar's time and the delay before the scene
    // cannot drift apart.
    grow->duration = Loading::sceneDelay;

    auto* loading = panel->AddComponent<Loading>();
    loading->sceneName = sceneName;
    // The five tips share one spot on the band, so only the first starts active; otherwise they
    // would be drawn over each other. The hidden ones are handed to the component too, in the
    // order of the array.
    for (std::size_t i = 0; i < tips.size(); ++i) {
        Text* tip = b.ui.LabelAt("Tip" + std::to_string(i), band->gameObject(), {0.5f, 0.0f}, {0.0f, 40.0f},
                                 {1100.0f, 60.0f}, tips[i], 24, MenuArt::khaki, TextAnchor::MiddleCenter, false);
        loading->tipsTexts.emplace_back(tip->gameObject());
        if (i != 0) tip->gameObject()->SetActive(false);
    }
    return panel;
}

}  // namespace

// Works in two passes: the first makes the cards and their locks, the second links each position
// to the card after it, which would not exist yet during the first.
void BuildCampaignLevelPanel(MenuBuild& b) {
    GameObject* panel = b.campaignLevelPanel;
    b.ui.Paint(panel, Color(0, 0, 0, 0.4f));
    Header(b, panel, "CARGO CAMPAIGN  -  SELECT MISSION");
    auto* selection = panel->AddComponent<LevelSelection>();
    selection->LevelPanel = panel;
    // The loading panel is stored twice, in the selection component and in the MenuBuild for the
    // rest of the menu's construction.
    selection->LoadingPanel = b.campaignLoadingPanel =
        LoadingPanel(b, "CampaignLoadingPanel", "LOADING CAMPAIGN", "Campaign", campaignTips);
    Ref<LevelSelection> self = selection;

    // One card per position of the play order. The lock of a card goes when
    // the mission before it is completed: element i of UnLockbtn and Lockbtn
    // is the card after position i (docs/SCENES.md), and the first card is
    // open from the start.
    std::array<Button*, 5> cards{};
    // Starts as nulls, and entry 0 stays null because the first card gets no lock.
    std::array<GameObject*, 5> locks{};
    for (int i = 0; i < 5; ++i) {
        // Centres the five cards: x runs -452, -226, 0, 226, 452. A step of 226 for cards 206 wide
        // leaves a gap of 20.
        const float x = (static_cast<float>(i) - 2.0f) * 226.0f;
        Button* card = b.ui.MakeButton("Position" + std::to_string(i), panel, {0.5f, 0.5f}, {x, 10.0f},
                                       {206.0f, 300.0f}, "", Style::Dark);
        RectTransform* art = b.ui.At("Art", card->gameObject(), {0.5f, 1.0f}, {0.0f, -12.0f}, {182.0f, 150.0f});
        b.ui.Paint(art->gameObject(), Color(0.8f, 0.8f, 0.8f), MenuArt::Camo(), false)->raycastTarget = false;
        b.ui.LabelAt("Number", art->gameObject(), {0.5f, 0.5f}, {0, 0}, {180.0f, 110.0f}, std::to_string(i + 1), 84,
                     MenuArt::sand);
        b.ui.LabelAt("Mission", card->gameObject(), {0.5f, 0.0f}, {0.0f, 84.0f}, {200.0f, 40.0f},
                     "MISSION " + std::to_string(i + 1), 26, MenuArt::gold);
        b.ui.LabelAt("Name", card->gameObject(), {0.5f, 0.0f}, {0.0f, 44.0f}, {200.0f, 36.0f},
                     missionNames[static_cast<std::size_t>(i)], 20, MenuArt::sand, TextAnchor::MiddleCenter, false);
        // Pushed once per card in play order, so an index into selectImages is the same index that
        // the card's click gives to LevelSelect.
        selection->selectImages.emplace_back(b.ui.Highlight(card->gameObject()));
        cards[static_cast<std::size_t>(i)] = card;
        // A closed card is both not interactable and covered by a lock, and the two are kept in
        // separate lists. Opening a card means undoing both.
        if (i > 0) {
            card->SetInteractable(false);
            locks[static_cast<std::size_t>(i)] = b.ui.Lock(card->gameObject());
        }
        // The index is captured by value, as the loop variable is long gone when a click comes.
        b.ui.OnClick(card, [self, i] {
            if (self) self->LevelSelect(i);
        });
    }
    // Position 0 stores card 1 and lock 1, position 3 stores card 4 and lock 4, and position 4
    // stores two nulls. The nulls keep both lists five long, so a completed position can be used
    // as the index even for the last mission; whoever reads an entry has to expect null there.
    for (int i = 0; i < 5; ++i) {
        const bool hasNext = i + 1 < 5;
        selection->UnLockbtn.emplace_back(hasNext ? cards[static_cast<std::size_t>(i + 1)]->gameObject() : nullptr);
        selection->Lockbtn.emplace_back(hasNext ? locks[static_cast<std::size_t>(i + 1)] : nullptr);
    }

    Button* play = b.ui.MakeButton("CampaignPlayButton", panel, {1.0f, 0.0f}, {-40.0f, 36.0f}, {300.0f, 90.0f}, "PLAY",
                                   Style::Primary, 44);
    // Shown from the start: the selection highlights the saved position's card,
    // which the button plays unless another is chosen.
    selection->selectBton = play->gameObject();
    b.ui.OnClick(play, [self] {
        if (self) self->SelectBtonFn();
    });
    // BuildMenuPadNavigation looks this button and "CampaignPlayButton" up by name.
    BackButton(b, panel, "CampaignBackButton");
}

// Follows the campaign panel's scheme, but sets no highlight images and has no play button: a
// row's click is the one call this panel makes into the selection.
void BuildBattleLevelPanel(MenuBuild& b) {
    GameObject* panel = b.battleLevelPanel;
    b.ui.Paint(panel, Color(0, 0, 0, 0.4f));
    Header(b, panel, "WORLD WAR  -  SELECT BATTLE");
    auto* selection = panel->AddComponent<LevelSelectionWorldWar>();
    selection->LevelPanel = panel;
    selection->LoadingPanel = b.battleLoadingPanel =
        LoadingPanel(b, "BattleLoadingPanel", "DEPLOYING TO THE FRONT", "Battle", battleTips);
    Ref<LevelSelectionWorldWar> self = selection;

    // A list taller than its view, scrolled by the arrows or by dragging.
    constexpr float rowHeight = 112.0f;
    constexpr float rowGap = 14.0f;
    RectTransform* list = b.ui.At("BattleList", panel, {0.5f, 0.5f}, {-40.0f, -30.0f}, {660.0f, 420.0f});
    b.ui.Paint(list->gameObject(), Color(0, 0, 0, 0.45f), MenuArt::Rounded());
    // One gap above each row and one below the last. With five battles that is 5 * 126 + 14 = 644
    // against a view 420 high, which leaves 224 to scroll.
    RectTransform* content = b.ui.At("BattleListContent", list->gameObject(), {0.5f, 1.0f}, {0.0f, 0.0f},
                                     {660.0f, menuBattleLevelCount * (rowHeight + rowGap) + rowGap});
    auto* scroll = list->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // Clamped stops the list at its ends instead of letting it be dragged past them.
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->SetContent(content);
    // Works on the same ScrollRect that dragging moves, so the arrows and a drag change one shared
    // position.
    auto* glide = list->gameObject()->AddComponent<SliderController>();
    glide->scrollRect = scroll;
    glide->stepAmount = 0.34f;

    std::array<Button*, menuBattleLevelCount> rows{};
    std::array<GameObject*, menuBattleLevelCount> locks{};
    for (int i = 0; i < menuBattleLevelCount; ++i) {
        // Row 0 starts at -14 and each further row 126 lower. Row 4 starts at -518 and ends at
        // -630, one gap above the end of a content 644 high. The name with its index matters as
        // well: "BattleLevel0" is a preferred button of the pad navigation.
        Button* row = b.ui.MakeButton("BattleLevel" + std::to_string(i), content->gameObject(), {0.5f, 1.0f},
                                      {0.0f, -rowGap - i * (rowHeight + rowGap)}, {620.0f, rowHeight}, "", Style::Dark);
        RectTransform* badge = b.ui.At("Number", row->gameObject(), {0.0f, 0.5f}, {14.0f, 0.0f}, {84.0f, 84.0f});
        b.ui.Paint(badge->gameObject(), MenuArt::olive, MenuArt::Disc(), false)->raycastTarget = false;
        b.ui.Label("Text", badge->gameObject(), std::to_string(i + 1), 40, MenuArt::sand);
        b.ui.LabelAt("Title", row->gameObject(), {0.0f, 0.5f}, {120.0f, 18.0f}, {460.0f, 40.0f},
                     "BATTLE " + std::to_string(i + 1), 30, MenuArt::gold, TextAnchor::MiddleLeft);
        b.ui.LabelAt("Name", row->gameObject(), {0.0f, 0.5f}, {120.0f, -20.0f}, {460.0f, 34.0f},
                     battleNames[static_cast<std::size_t>(i)], 22, MenuArt::sand, TextAnchor::MiddleLeft, false);
        rows[static_cast<std::size_t>(i)] = row;
        // Battle 1 is open from the start, so locks[0] stays null; the later rows begin closed,
        // with the lock at their right edge.
        if (i > 0) {
            row->SetInteractable(false);
            locks[static_cast<std::size_t>(i)] = b.ui.Lock(row->gameObject(), {1.0f, 0.5f}, {-40.0f, 0.0f});
        }
        b.ui.OnClick(row, [self, i] {
            if (self) self->LevelSelect(i);
        });
    }
    // As in the campaign: completing battle i opens battle i + 1.
    for (int i = 0; i < menuBattleLevelCount; ++i) {
        // The last battle has no successor and adds null to both lists, which keeps them at
        // menuBattleLevelCount entries with the battle's own index.
        const bool hasNext = i + 1 < menuBattleLevelCount;
        selection->UnLockbtn.emplace_back(hasNext ? rows[static_cast<std::size_t>(i + 1)]->gameObject() : nullptr);
        selection->Lockbtn.emplace_back(hasNext ? locks[static_cast<std::size_t>(i + 1)] : nullptr);
    }

    Ref<SliderController> glider = glide;
    // The arrows stand just right of the list: its right edge is at -40 + 330 = 290 and theirs
    // begins at 340 - 45 = 295. Heights 110 and -170 lie evenly around the list's centre at -30,
    // so moving the list means moving both.
    Button* up = b.ui.MakeButton("BattleUpButton", panel, {0.5f, 0.5f}, {340.0f, 110.0f}, {90.0f, 90.0f}, "UP",
                                 Style::Secondary, 24);
    b.ui.OnClick(up, [glider] {
        if (glider) glider->MoveUp();
    });
    Button* down = b.ui.MakeButton("BattleDownButton", panel, {0.5f, 0.5f}, {340.0f, -170.0f}, {90.0f, 90.0f}, "DOWN",
                                   Style::Secondary, 22);
    b.ui.OnClick(down, [glider] {
        if (glider) glider->MoveDown();
    });
    BackButton(b, panel, "BattleBackButton");
}

}  // namespace fc
