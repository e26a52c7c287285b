/*
 * Builds the battle's overlay screens in code: wave and result notices, the reward screen, the
 * failure, pause and completion cards, a loading screen, and a separate error screen for a battle
 * that cannot be loaded. BuildBattlePanels makes one canvas and hands it to the builders in turn;
 * each leaves its panels inactive and stores their pointers in b.screens, which is how other code
 * reaches them. Button presses go to Manager, looked up at the moment of the press. The failure,
 * pause and completion builders also add entries to b.keys->buttons, so b.keys has to be set
 * before they run.
 */
#include "content/battle/BattleBuild.h"
#include "content/menu/MenuArt.h"
#include "engine/anim/ActivationTrack.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/BindingLabel.h"
#include "game/battle/BattleKeyboardControls.h"
#include "game/battle/Manager.h"
#include "game/shell/TransitionOverlay.h"

#include <string>

namespace fc {
namespace {

using Style = MenuWidgets::Style;

// Makes a 250 by 70 button on the bottom edge of its parent. A null key gives a plain button;
// otherwise a child named "Key" is added as a hint, and callers that bind the hint find it by that
// name, so they must pass a key.
Button* PanelButton(BattleBuild& b, const char* name, GameObject* parent, Vector2 offset, const char* caption,
                    const char* key, Style style, void (Manager::*action)()) {
    Button* button = b.ui.MakeButton(name, parent, {0.5f, 0.0f}, offset, {250, 70}, caption, style, 26);
    if (key) {
        // Raises the bottom edge of the caption by 14 units to make room for the 18-unit hint
        // strip under it.
        static_cast<RectTransform*>(button->transform()->Find("Label"))->SetOffsetMin({0.0f, 14.0f});
        // The primary style gets a dark hint in place of the sand colour used on the other styles.
        const Color hint = style == Style::Primary ? Color(0.1f, 0.08f, 0.02f, 0.75f) : MenuArt::sand;
        b.ui.LabelAt("Key", button->gameObject(), {0.5f, 0.0f}, {0.0f, 4.0f}, {240, 18}, key, 14, hint);
    }
    // The member pointer is captured by value, since the parameter is gone by the time of a press.
    // Manager::Instance is read on the press and not here, so the panels can be built before a
    // Manager exists, and a press without one does nothing.
    button->onClick.AddListener([action] {
        if (Manager::Instance) (Manager::Instance->*action)();
    });
    return button;
}

// A full-screen shade with a framed card in the middle, off at the start.
GameObject* Card(BattleBuild& b, GameObject* canvas, const char* name, Vector2 size, const char* title,
                 const Color& titleColour) {
    // The shade is the object that is returned and switched on and off; the card is its child.
    // Callers fetch it with Find("Card"), so that name has to stay.
    GameObject* panel = b.ui.Fill(name, canvas)->gameObject();
    b.ui.Paint(panel, MenuArt::shade);
    GameObject* card = b.ui.At("Card", panel, {0.5f, 0.5f}, {0, 0}, size)->gameObject();
    b.ui.Paint(card, MenuArt::panel, MenuArt::Plate());
    // The header takes its width from the card and is 84 high, so card contents are placed further
    // down, starting at about -104.
    GameObject* header = b.ui.At("Header", card, {0.5f, 1}, {0, 0}, {size.x, 84})->gameObject();
    b.ui.Paint(header, Color(0.75f, 0.75f, 0.75f), MenuArt::Camo(), false);
    b.ui.Paint(b.ui.At("Trim", header, {0.5f, 0}, {0, 0}, {size.x, 8})->gameObject(), Color::white, MenuArt::Hazard(),
               false)->raycastTarget = false;
    b.ui.Label("Title", header, title, 42, titleColour);
    panel->SetActive(false);
    return panel;
}

// A banner across the screen (wave notices, victory, defeat), off at the start.
GameObject* Banner(BattleBuild& b, GameObject* canvas, const char* name, float y, float height, const char* text,
                   int size, const Color& colour, Text** label = nullptr) {
    GameObject* banner = b.ui.At(name, canvas, {0.5f, 0.5f}, {0, y}, {2200, height})->gameObject();
    // The strip is only for reading, so it is taken out of raycasts and does not catch clicks
    // meant for something under it.
    b.ui.Paint(banner, Color(0, 0, 0, 0.62f))->raycastTarget = false;
    Text* t = b.ui.Label(std::string(name) + "Text", banner, text, size, colour);
    // Only a caller that changes the text later needs the label; here that is the wave notice,
    // whose number varies.
    if (label) *label = t;
    banner->SetActive(false);
    return banner;
}

// The wave notice and the two bonus lines can be shown together without overlap: with centres at
// 60, -40 and -96 and heights of 120, 50 and 50, they cover 0 to 120, -65 to -15 and -121 to -71.
// Victory and defeat share the middle of the screen, so they are meant to be shown one at a time.
void BuildNotices(BattleBuild& b, GameObject* canvas) {
    BattleBuild::Screens& s = b.screens;
    s.wavePanel = Banner(b, canvas, "WavePanel", 60, 120, "Wave 01", 72, MenuArt::gold, &s.waveText);
    s.healthIncAfterWaveText = Banner(b, canvas, "KitBonusText", -40, 50, "+1 MEDKIT", 30, Color(0.5f, 1.0f, 0.55f));
    s.missileIncAfterWaveText = Banner(b, canvas, "MissileBonusText", -96, 50, "+1 MISSILE", 30, MenuArt::amber);
    s.victoryPanel = Banner(b, canvas, "VictoryPanel", 0, 170, "VICTORY", 96, MenuArt::gold);
    s.defeatPanel = Banner(b, canvas, "DefeatPanel", 0, 170, "YOU ARE DOWN", 84, Color(1.0f, 0.35f, 0.28f));
    GameObject* black = b.ui.Fill("BlackPanel", canvas)->gameObject();
    b.ui.Paint(black, Color::black);
    black->SetActive(false);
    s.blackPanel = black;
}

// The backdrop is a child of the panel and a sibling of the band, title and text. When it is
// switched off after the wait, those three therefore stay on screen.
void BuildRewardCanvas(BattleBuild& b, GameObject* canvas) {
    GameObject* panel = b.ui.Fill("RewardCanvas", canvas)->gameObject();
    // For the 5 s before the supply crate shows, nothing is in view (the
    // soldier's camera is away): a backdrop with a countdown bar fills it,
    // switched off by the panel's own timeline when the crate comes.
    GameObject* backdrop = b.ui.Fill("RewardBackdrop", panel)->gameObject();
    b.ui.Paint(backdrop, Color(0.35f, 0.38f, 0.3f), MenuArt::Camo(), false);
    b.ui.Paint(b.ui.Fill("Shade", backdrop)->gameObject(), Color(0, 0, 0, 0.55f))->raycastTarget = false;
    b.ui.LabelAt("RewardWaitText", backdrop, {0.5f, 0.5f}, {0, 10}, {1000, 60}, "SUPPLY DROP INBOUND", 44,
                 MenuArt::sand);
    GameObject* bar = b.ui.At("RewardWaitBar", backdrop, {0.5f, 0.5f}, {0, -50}, {520, 22})->gameObject();
    b.ui.Paint(bar, MenuArt::ink, MenuArt::Rounded());
    // The inset of 4 leaves a rim of the dark bar visible around the amber fill.
    GameObject* fill = b.ui.Fill("Fill", bar, 4.0f)->gameObject();
    b.ui.Paint(fill, MenuArt::amber, MenuArt::Rounded());
    auto* grow = fill->AddComponent<TransitionOverlay>();
    grow->kind = TransitionOverlay::Kind::Wipe;
    // This duration, the timeline's length and the end of its clip are all 5 s and have to change
    // together. A shorter clip would hide the bar before it is full, and a longer one would leave
    // a full bar standing.
    grow->duration = 5.0f;
    auto wait = TimelineAsset::Create("RewardWait");
    wait->SetDuration(5.0);
    ActivationTrack& shown = wait->AddActivationTrack(backdrop);
    shown.AddClip(0.0, 5.0);
    // Keeps the backdrop off once the timeline has ended, instead of letting it return to an
    // earlier state.
    shown.postPlayback = ActivationPostPlayback::Inactive;
    // The director sits on the panel and not on the backdrop, because the timeline switches the
    // backdrop off and should not disable its own player.
    panel->AddComponent<PlayableDirector>()->SetPlayableAsset(wait);
    b.ui.Paint(b.ui.At("RewardBand", panel, {0.5f, 1}, {0, -40}, {2200, 130})->gameObject(), Color(0, 0, 0, 0.55f))
        ->raycastTarget = false;
    b.ui.LabelAt("RewardTitle", panel, {0.5f, 1}, {0, -48}, {1200, 70}, "SUPPLY DROP", 60, MenuArt::gold);
    // The text depends on the level number alone: level 1 gets the plain line, level 2 and up the
    // bonus line. Nothing is handed out here.
    const char* bonus = b.levelNo > 1 ? "+1 MEDKIT   +1 MISSILE" : "FOR HOLDING THE LINE";
    b.ui.LabelAt("RewardText", panel, {0.5f, 1}, {0, -112}, {1200, 40}, bonus, 30, MenuArt::sand);
    panel->SetActive(false);
    b.screens.rewardCanvas = panel;
}

void BuildFailurePanel(BattleBuild& b, GameObject* canvas) {
    GameObject* panel = Card(b, canvas, "FailurePanel", {620, 420}, "MISSION FAILED", Color(1.0f, 0.4f, 0.3f));
    GameObject* card = panel->transform()->Find("Card")->gameObject();
    b.ui.LabelAt("FailureText", card, {0.5f, 1}, {0, -110}, {560, 40}, "The position has fallen.", 28, MenuArt::sand,
                 TextAnchor::MiddleCenter, false);
    // Fixed display text; no cash is changed here, so a new penalty also needs this string edited.
    b.ui.LabelAt("FailureCashText", card, {0.5f, 1}, {0, -160}, {560, 50}, "-300 CASH", 40, MenuArt::alert);
    // Two buttons fit side by side at x -135 and 135: each is 250 wide, so they cover -260 to -10
    // and 10 to 260, with a gap of 20. The completion and pause cards use the same row.
    Button* retry = PanelButton(b, "RetryButton", card, {-135, 40}, "RETRY", "ENTER", Style::Primary, &Manager::RestartFn);
    PanelButton(b, "FailHomeButton", card, {135, 40}, "MAIN MENU", nullptr, Style::Dark, &Manager::HomeFn);
    const int confirm = BattleKeyboardControls::Action("Confirm");
    // "ENTER" is just the starting caption; the binding ties the hint to the Confirm action.
    BindingLabel::Bind(retry->transform()->Find("Key")->gameObject()->GetComponent<Text>(), confirm);
    // Registers the button under the action with no fixed key, so the input and the hint rest on
    // the same binding.
    b.keys->buttons.push_back({KeyCode::None, retry, confirm});
    b.screens.panels[Manager::failurePanelIndex] = panel;
}

// Lays out one row of the pause card: caption on the left, slider in the middle, value on the
// right. It returns the slider and writes the value label through the last parameter, which must
// not be null. The value label's name depends on an exact match with "MusicSlider"; any other name
// gives "SoundValueText".
Slider* Volume(BattleBuild& b, GameObject* card, const char* name, const char* label, float y, Text** value) {
    b.ui.LabelAt(std::string(name) + "Label", card, {0.5f, 1}, {-190, y}, {160, 40}, label, 26, MenuArt::sand,
                 TextAnchor::MiddleLeft);
    Slider* slider = b.ui.MakeSlider(name, card, {0.5f, 1}, {30, y}, {280, 44});
    *value = b.ui.LabelAt(std::string(name) == "MusicSlider" ? "MusicValueText" : "SoundValueText", card, {0.5f, 1},
                          {225, y}, {100, 40}, "100%", 24, MenuArt::gold, TextAnchor::MiddleRight);
    return slider;
}

void BuildPausePanel(BattleBuild& b, GameObject* canvas) {
    GameObject* panel = Card(b, canvas, "PausePanel", {660, 560}, "PAUSED", MenuArt::sand);
    GameObject* card = panel->transform()->Find("Card")->gameObject();
    b.ui.LabelAt("LevelText", card, {0.5f, 1}, {0, -104}, {600, 36}, b.levelTitle, 26, MenuArt::gold);
    BattleBuild::Screens& s = b.screens;
    s.musicSlider = Volume(b, card, "MusicSlider", "MUSIC", -160, &s.musicValueText);
    s.soundSlider = Volume(b, card, "SoundSlider", "SOUND", -224, &s.soundValueText);
    // The listener ignores the value it is given and calls a Manager method that takes no
    // argument. As with the buttons, a change made while there is no Manager has no effect.
    s.musicSlider->onValueChanged.AddListener([](float) {
        if (Manager::Instance) Manager::Instance->ChangeMusicValue();
    });
    s.soundSlider->onValueChanged.AddListener([](float) {
        if (Manager::Instance) Manager::Instance->ChangeSoundValue();
    });
    // Resume sits above the other two: their row runs from 40 to 110 and this one starts at 128,
    // leaving 18 between them.
    Button* resume = PanelButton(b, "ResumeButton", card, {0, 128}, "RESUME", "ESC", Style::Primary, &Manager::ResumeFn);
    PanelButton(b, "PauseRestartButton", card, {-135, 40}, "RESTART", nullptr, Style::Secondary, &Manager::RestartFn);
    PanelButton(b, "PauseHomeButton", card, {135, 40}, "MAIN MENU", nullptr, Style::Dark, &Manager::HomeFn);
    // The pause action resumes too, counted as the same press as the pause.
    const int pause = BattleKeyboardControls::Action("BattlePause");
    BindingLabel::Bind(resume->transform()->Find("Key")->gameObject()->GetComponent<Text>(), pause);
    b.keys->buttons.push_back({KeyCode::None, resume, pause});
    // A second entry for the same button, this time with the fixed key P and no action, so P is
    // listed whatever the pause action is bound to.
    b.keys->buttons.push_back({KeyCode::P, resume});
    s.panels[Manager::pausePanelIndex] = panel;
}

// Follows the failure card, with a third button for the next battle. NEXT BATTLE is registered
// under the same Confirm action as RETRY, so b.keys->buttons holds an entry for each.
void BuildCompletionPanel(BattleBuild& b, GameObject* canvas) {
    GameObject* panel = Card(b, canvas, "CompletionPanel", {660, 460}, "MISSION COMPLETE", MenuArt::gold);
    GameObject* card = panel->transform()->Find("Card")->gameObject();
    b.ui.LabelAt("CompletionText", card, {0.5f, 1}, {0, -110}, {600, 40}, b.levelTitle + " held", 28, MenuArt::sand,
                 TextAnchor::MiddleCenter, false);
    // Display text only, like the penalty on the failure card; the reward itself is not paid here.
    b.ui.LabelAt("CompletionCashText", card, {0.5f, 1}, {0, -166}, {600, 56}, "+500 CASH", 46, MenuArt::gold);
    Button* next = PanelButton(b, "NextButton", card, {0, 128}, "NEXT BATTLE", "ENTER", Style::Primary, &Manager::NextFn);
    PanelButton(b, "CompleteRestartButton", card, {-135, 40}, "REPLAY", nullptr, Style::Secondary, &Manager::RestartFn);
    PanelButton(b, "CompleteHomeButton", card, {135, 40}, "MAIN MENU", nullptr, Style::Dark, &Manager::HomeFn);
    const int confirm = BattleKeyboardControls::Action("Confirm");
    BindingLabel::Bind(next->transform()->Find("Key")->gameObject()->GetComponent<Text>(), confirm);
    b.keys->buttons.push_back({KeyCode::None, next, confirm});
    b.screens.panels[Manager::completionPanelIndex] = panel;
}

// Fills the whole screen instead of using a card, with a 2200-wide band behind the text so that it
// stays readable over the camouflage pattern.
void BuildLoadingPanel(BattleBuild& b, GameObject* canvas) {
    GameObject* panel = b.ui.Fill("LoadingPanel", canvas)->gameObject();
    b.ui.Paint(panel, Color(0.55f, 0.55f, 0.55f), MenuArt::Camo(), false);
    GameObject* band = b.ui.At("Band", panel, {0.5f, 0.5f}, {0, 0}, {2200, 220})->gameObject();
    b.ui.Paint(band, Color(0, 0, 0, 0.6f));
    b.ui.LabelAt("LoadingTitle", band, {0.5f, 0.5f}, {0, 30}, {1000, 70}, "LOADING...", 54, MenuArt::sand);
    b.ui.LabelAt("LoadingTip", band, {0.5f, 0.5f}, {0, -44}, {1100, 40},
                 "TIP: Each wave you clear gives you a medkit and a missile.", 24, MenuArt::khaki,
                 TextAnchor::MiddleCenter, false);
    panel->SetActive(false);
    b.screens.loadingPanel = panel;
}

}  // namespace

// Builds everything under one canvas, so all the panels share its sorting order of 20 and its
// scaling. A match value of 0.5 weighs screen width and height equally.
void BuildBattlePanels(BattleBuild& b) {
    GameObject* canvas = b.scene.CreateGameObject<RectTransform>("BattlePanels");
    canvas->AddComponent<Canvas>()->sortingOrder = 20;
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->matchWidthOrHeight = 0.5f;
    BuildNotices(b, canvas);
    BuildRewardCanvas(b, canvas);
    BuildFailurePanel(b, canvas);
    BuildPausePanel(b, canvas);
    BuildCompletionPanel(b, canvas);
    BuildLoadingPanel(b, canvas);
}

// Uses its own canvas with order 40, above the 20 of the battle panels, and is visible as soon as
// it is built.
void BuildLevelErrorPanel(BattleBuild& b, const std::string& message) {
    GameObject* canvas = b.scene.CreateGameObject<RectTransform>("LevelErrorCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = 40;
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->matchWidthOrHeight = 0.5f;
    GameObject* panel = b.ui.Fill("LevelErrorPanel", canvas)->gameObject();
    b.ui.Paint(panel, Color(0.05f, 0.05f, 0.04f, 0.96f));
    b.ui.LabelAt("LevelErrorTitle", panel, {0.5f, 0.5f}, {0, 120}, {1100, 60}, "THIS BATTLE CANNOT BE LOADED", 44,
                 MenuArt::alert);
    Text* text = b.ui.LabelAt("LevelErrorText", panel, {0.5f, 0.5f}, {0, 20}, {1100, 120}, message, 22, MenuArt::sand,
                              TextAnchor::MiddleCenter, false);
    // The message comes from the caller and can be of any length, so it wraps within the 1100-unit
    // box instead of running off the sides.
    text->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    Button* home = b.ui.MakeButton("LevelErrorHomeButton", panel, {0.5f, 0.5f}, {0, -110}, {280, 72}, "MAIN MENU",
                                   Style::Primary, 28);
    // Loads the menu directly and not through Manager, so the way out works even when the failed
    // battle has no Manager.
    home->onClick.AddListener([] { SceneManager::LoadScene("MainMenu"); });
}

}  // namespace fc
