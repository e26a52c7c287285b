// The settings' controls panel (keys and controller buttons of every action)
// and the menu's controller navigation.
#include "content/menu/MenuArt.h"
#include "content/menu/MenuBuild.h"

#include "content/ControlActions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputBindings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiNavigator.h"
#include "game/shell/ControlsRemapper.h"

#include <string>

namespace fc {
namespace {

using Style = MenuWidgets::Style;

// Offsets count down from the card's top edge, so the third row of a column sits at -140 - 2 * 48
// = -236. Rows 42 high at a step of 48 leave a gap of 6.
constexpr float rowTop = -140.0f;
constexpr float rowStep = 48.0f;
constexpr float rowHeight = 42.0f;

// Gives null when the button has no child named "Label" or that child has no Text; ActionRow
// stores the result in the row as it comes.
Text* Caption(Button* button) {
    Transform* label = button->transform()->Find("Label");
    return label ? label->gameObject()->GetComponent<Text>() : nullptr;
}

// One action: its name, its key cell and its controller cell.
void ActionRow(MenuBuild& b, GameObject* card, ControlsRemapper& remapper, int action, float x, float y) {
    const std::string& name = InputBindings::name(action);
    b.ui.LabelAt("Bind" + name + "Label", card, {0.0f, 1.0f}, {x, y}, {230.0f, rowHeight}, InputBindings::label(action),
                 19, MenuArt::khaki, TextAnchor::MiddleLeft);
    Button* key = b.ui.MakeButton("Bind" + name + "Key", card, {0.0f, 1.0f}, {x + 236.0f, y}, {140.0f, rowHeight}, "-",
                                  Style::Dark, 17);
    Button* pad = b.ui.MakeButton("Bind" + name + "Pad", card, {0.0f, 1.0f}, {x + 384.0f, y}, {150.0f, rowHeight}, "-",
                                  Style::Secondary, 17);
    // Taken before the push, so it is the index of the entry about to be added. It runs on across
    // both columns and is not the action number: after six truck rows the first battle row is 6.
    const int row = static_cast<int>(remapper.rows.size());
    remapper.rows.push_back({action, Caption(key), Caption(pad)});
    Ref<ControlsRemapper> self = &remapper;
    b.ui.OnClick(key, [self, row] {
        if (self) self->StartKey(row);
    });
    b.ui.OnClick(pad, [self, row] {
        if (self) self->StartPad(row);
    });
}

void Column(MenuBuild& b, GameObject* card, ControlsRemapper& remapper, const char* group, const char* title, float x) {
    b.ui.LabelAt(std::string(title) + "Title", card, {0.0f, 1.0f}, {x, -92.0f}, {530.0f, 36.0f}, title, 24,
                 MenuArt::gold, TextAnchor::MiddleLeft);
    // Moves down for a matching action only, so the groups may be mixed in the action order
    // without leaving holes. An action whose group has no Column call gets no row.
    float y = rowTop;
    for (int a = 0; a < InputBindings::count(); ++a) {
        if (InputBindings::group(a) != group) continue;
        ActionRow(b, card, remapper, a, x, y);
        y -= rowStep;
    }
}

}  // namespace

void BuildControlsPanel(MenuBuild& b) {
    // Comes before the columns because they walk InputBindings to decide which rows to make.
    DefineGameActions();
    GameObject* panel = b.ui.Fill("ControlsPanel", b.settingsPanel)->gameObject();
    b.ui.Paint(panel, MenuArt::shade);
    GameObject* card = b.ui.At("ControlsCard", panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {1180.0f, 650.0f})->gameObject();
    // Opaque: the settings card behind it must not show through the rows.
    Color plate = MenuArt::panel;
    plate.a = 1.0f;
    b.ui.Paint(card, plate, MenuArt::Plate());
    RectTransform* header = b.ui.At("Header", card, {0.5f, 1.0f}, {0.0f, 0.0f}, {1180.0f, 74.0f});
    b.ui.Paint(header->gameObject(), Color(0.8f, 0.8f, 0.8f), MenuArt::Camo(), false)->raycastTarget = false;
    b.ui.Label("Title", header->gameObject(), "KEYS & CONTROLLER", 36, MenuArt::sand);

    auto* remapper = panel->AddComponent<ControlsRemapper>();
    // Both columns push into the same remapper. A row is 384 + 150 = 534 wide, so this column ends
    // at 564, and the second runs from 616 to 1150, which leaves the same margin of 30 at both
    // sides of the card.
    Column(b, card, *remapper, "Truck", "TRUCK", 30.0f);
    Column(b, card, *remapper, "Battle", "BATTLE", 616.0f);
    remapper->hintText = b.ui.LabelAt("ControlsHint", card, {0.5f, 0.0f}, {0.0f, 30.0f}, {700.0f, 44.0f}, "", 17,
                                      MenuArt::sand);

    Ref<ControlsRemapper> self = remapper;
    Button* reset = b.ui.MakeButton("ControlsResetButton", card, {0.0f, 0.0f}, {30.0f, 24.0f}, {200.0f, 56.0f},
                                    "RESET", Style::Danger, 24);
    b.ui.OnClick(reset, [self] {
        if (self) self->ResetToDefaults();
    });
    Button* back = b.ui.MakeButton("ControlsBackButton", card, {1.0f, 0.0f}, {-30.0f, 24.0f}, {200.0f, 56.0f}, "BACK",
                                   Style::Dark, 24);
    // Shared by the two handlers that hide and show the panel: BACK here and the button on the
    // settings card below.
    Ref<GameObject> shown = panel;
    b.ui.OnClick(back, [shown] {
        if (shown) shown->SetActive(false);
    });
    panel->SetActive(false);
    b.controlsPanel = panel;
    b.controlsRemapper = remapper;

    // Its way in, on the settings card beside SAVE.
    GameObject* settingsCard = b.settingsPanel->transform()->Find("SettingsCard")->gameObject();
    Button* open = b.ui.MakeButton("ControlsButton", settingsCard, {0.0f, 0.0f}, {30.0f, 30.0f}, {180.0f, 64.0f},
                                   "KEYS & PAD", Style::Secondary, 22);
    b.ui.OnClick(open, [shown] {
        if (shown) shown->SetActive(true);
    });
}

// Runs after the panels are built, since it finds their buttons by name. A button renamed in its
// builder must be renamed here too, or its entry is left out without a message.
void BuildMenuPadNavigation(MenuBuild& b) {
    auto* nav = b.canvas->AddComponent<UiNavigator>();
    // The true asks for buttons on inactive objects as well; the controls panel, for one, is
    // already hidden by now.
    auto button = [&b](GameObject* panel, const char* name) -> Button* {
        if (!panel) return nullptr;
        for (Button* candidate : panel->GetComponentsInChildren<Button>(true))
            if (candidate->gameObject()->name() == name) return candidate;
        return nullptr;
    };
    // The innermost panel first: the controls panel lies inside the settings.
    const struct {
        GameObject* panel;
        const char* back;
    } ways[] = {
        {b.controlsPanel, "ControlsBackButton"},     {b.settingsPanel, "SettingsSaveButton"},
        {b.modePanel, "ModeBackButton"},             {b.campaignLevelPanel, "CampaignBackButton"},
        {b.battleLevelPanel, "BattleBackButton"},    {b.shopPanel, "ShopBackButton"},
        {b.wheelPanel, "WheelBackButton"},           {b.rewardCoinsPanel, "RewardCoinsBackButton"},
    };
    for (const auto& way : ways) {
        if (Button* back = button(way.panel, way.back)) nav->cancels.push_back({way.panel, back});
    }
    // The panel serves just to find the button; the navigator gets the buttons in this order.
    for (auto [panel, name] : {std::pair{b.mainPanel, "PlayButton"}, std::pair{b.modePanel, "BattleModeButton"},
                               std::pair{b.battleLevelPanel, "BattleLevel0"},
                               std::pair{b.campaignLevelPanel, "CampaignPlayButton"}}) {
        if (Button* first = button(panel, name)) nav->preferred.emplace_back(first);
    }
    // The remapper was made before the navigator existed, so the link between them is set last.
    if (b.controlsRemapper) b.controlsRemapper->navigator = nav;
}

}  // namespace fc
