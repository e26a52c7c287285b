/*
 * Builds the fortune wheel panel: the turning disc with its sectors and pegs, the ring of lights,
 * the pointer, the info card with the spin button, and the hidden claim and refusal overlays. The
 * builders contain no spin logic; they create objects and store them in the fields of FortuneWheel
 * and TimerForSpin. One prize list feeds both the config and the claim pictures, so a prize index
 * means the same amount in each. The timer must exist before the info card, and the disc before
 * the pointer, because the later builder uses the earlier result.
 */
#include "content/economy/EconomyArt.h"
#include "content/economy/EconomyPanels.h"
#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/RewardedAdButton.h"
#include "game/economy/DotForSound.h"
#include "game/economy/DotLight.h"
#include "game/economy/FortuneWheel.h"
#include "game/economy/FortuneWheelConfig.h"
#include "game/economy/TimerForSpin.h"
#include "game/economy/WheelPart.h"
#include "game/economy/WheelPointer.h"
#include "game/shell/MainMenu.h"

#include <cmath>
#include <memory>
#include <string>

namespace fc {
namespace {

using Style = MenuWidgets::Style;

// Prizes in sector order, clockwise from the top: small ones beside big ones.
const std::vector<int> wheelPrizes = {500, 100, 1000, 150, 2500, 200, 750, 100, 5000, 250, 1500, 300};

// Measured from the centre, the disc ends at 230 and the frame at 270. Bulbs 26 wide at radius 252
// cover 239 to 265, on the rim between the two; pegs 14 wide at 216 reach 223 and stay on the
// disc. Change these sizes together.
constexpr float discSize = 460.0f;
constexpr float frameSize = 540.0f;
constexpr float lightRadius = 252.0f;
constexpr float pegRadius = 216.0f;
constexpr int lightCount = 40;

// Something centred on its parent that only turns (sectors, lights).
RectTransform* Pivot(MenuWidgets& ui, std::string_view name, GameObject* parent, float zDegrees) {
    // The pivot has no size of its own, so a child offset from it is carried round in a circle
    // when it turns: a child at (0, 252) under a turn of -90 degrees ends up at (252, 0).
    RectTransform* rt = ui.At(name, parent, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    rt->SetLocalEulerAngles({0.0f, 0.0f, zDegrees});
    return rt;
}

// Creates the config on an object of its own in the scene, not under the panel, so it is not tied
// to the panel being shown.
FortuneWheelConfig* AddConfig(Scene& scene) {
    auto* config = scene.CreateGameObject("FortuneWheelConfig")->AddComponent<FortuneWheelConfig>();
    // Claim pictures are built from this same list. To give each sector one prize, its length has
    // to match EconomyArt::wheelSectors.
    config->prizes = wheelPrizes;
    config->speedMultiplier = 6;
    config->duration = 6;
    config->tingSound = AudioLibrary::Get("wheel_tick");
    // Dark picture first, lit one second; the order is what tells them apart.
    config->illuminatiDots = {EconomyArt::LightOff(), EconomyArt::LightOn()};
    config->animationCurve = EaseCurve::EaseOut(2.6f);
    return config;
}

// The disc with its sectors, pegs and labels; returns the disc.
GameObject* BuildDisc(MenuWidgets& ui, GameObject* frame, FortuneWheel* wheel) {
    RectTransform* disc = ui.At("Wheel", frame, {0.5f, 0.5f}, {0.0f, 0.0f}, {discSize, discSize});
    ui.Paint(disc->gameObject(), Color::white, EconomyArt::WheelFace(), false)->raycastTarget = false;
    GameObject* sectors = Pivot(ui, "Sectors", disc->gameObject(), 0.0f)->gameObject();
    // Half a sector's angle, the distance from its middle to its edge: 15 degrees when there are
    // twelve sectors.
    const float half = 180.0f / EconomyArt::wheelSectors;
    for (int i = 0; i < EconomyArt::wheelSectors; ++i) {
        // Each sector is created unturned and with empty text, so at this point they all lie
        // stacked at the top of the disc. The wheel component gets their parent below and can
        // reach them through it.
        GameObject* part = Pivot(ui, "Sector" + std::to_string(i), sectors, 0.0f)->gameObject();
        auto* sector = part->AddComponent<WheelPart>();
        // Text colour goes by sector index, not by prize, so reordering the prizes leaves the dark
        // and light labels where they are.
        const bool darkInk = i == 1 || i == 3 || i == 5 || i == 8 || i == 10;
        sector->valueText = ui.LabelAt("Value", part, {0.5f, 0.5f}, {0.0f, 150.0f}, {120.0f, 40.0f}, "", 30,
                                       darkInk ? MenuArt::ink : MenuArt::white);
        // Puts the peg on the sector's clockwise edge, so each sector needs just one. With twelve
        // sectors the sine and cosine of 15 degrees times 216 give about (56, 209).
        RectTransform* peg = ui.At("Peg", part, {0.5f, 0.5f},
                                   {std::sin(half * Mathf::Deg2Rad) * pegRadius, std::cos(half * Mathf::Deg2Rad) * pegRadius},
                                   {14.0f, 14.0f});
        ui.Paint(peg->gameObject(), Color::white, EconomyArt::Peg(), false)->raycastTarget = false;
        peg->gameObject()->AddComponent<DotForSound>();
    }
    // The sectors are children of the disc, so turning the disc carries labels and pegs with it.
    wheel->wheelToRotate = disc;
    wheel->wheelPartsParent = sectors->transform();
    return disc->gameObject();
}

// Each light is a pivot with a bulb at the rim, and starts dark and unturned like the sectors. The
// DotLight sits on the pivot and is given the bulb's image to work on. The ring hangs from the
// frame, so it does not spin with the disc.
void BuildLights(MenuWidgets& ui, GameObject* frame, FortuneWheel* wheel) {
    GameObject* lights = Pivot(ui, "Lights", frame, 0.0f)->gameObject();
    for (int i = 0; i < lightCount; ++i) {
        GameObject* pivot = Pivot(ui, "Light" + std::to_string(i), lights, 0.0f)->gameObject();
        RectTransform* bulb = ui.At("Bulb", pivot, {0.5f, 0.5f}, {0.0f, lightRadius}, {26.0f, 26.0f});
        Image* image = ui.Paint(bulb->gameObject(), Color::white, EconomyArt::LightOff(), false);
        image->raycastTarget = false;
        pivot->AddComponent<DotLight>()->spRend = image;
    }
    wheel->lightsParent = lights->transform();
}

// The pointer is attached to the frame and stays put while the disc turns beneath it. Its centre
// is 258 above the wheel's, so with a height of 70 its lower edge is at 223 and the tip marker, 4
// higher, at 227, just outside the pegs.
void BuildPointer(MenuWidgets& ui, GameObject* frame, GameObject* disc) {
    RectTransform* pointer = ui.At("Pointer", frame, {0.5f, 0.5f}, {0.0f, discSize * 0.5f + 28.0f}, {56.0f, 70.0f});
    ui.Paint(pointer->gameObject(), Color::white, EconomyArt::Pointer(), false)->raycastTarget = false;
    RectTransform* tip = ui.At("Tip", pointer->gameObject(), {0.5f, 0.0f}, {0.0f, 4.0f}, {0.0f, 0.0f});
    auto* contact = pointer->gameObject()->AddComponent<WheelPointer>();
    contact->wheel = disc->transform();
    contact->tip = tip;
    // The hub stays still over the turning disc.
    RectTransform* hub = ui.At("Hub", frame, {0.5f, 0.5f}, {0.0f, 0.0f}, {92.0f, 92.0f});
    ui.Paint(hub->gameObject(), MenuArt::oliveDark, MenuArt::Disc(), false)->raycastTarget = false;
    ui.Paint(ui.Fill("Star", hub->gameObject(), 16.0f)->gameObject(), MenuArt::gold, MenuArt::Star(), false)
        ->raycastTarget = false;
}

// Returns the number's label and not the box, since that is the part the wheel has to update.
Text* CashBox(MenuWidgets& ui, GameObject* parent, const char* name, Vector2 anchor, Vector2 offset) {
    RectTransform* box = ui.At(name, parent, anchor, offset, {230.0f, 56.0f});
    ui.Paint(box->gameObject(), MenuArt::panel, MenuArt::Plate());
    RectTransform* coin = ui.At("Coin", box->gameObject(), {0.0f, 0.5f}, {8.0f, 0.0f}, {40.0f, 40.0f});
    ui.Paint(coin->gameObject(), MenuArt::gold, MenuArt::Disc(), false)->raycastTarget = false;
    return ui.LabelAt("CashText", box->gameObject(), {0.0f, 0.5f}, {58.0f, 0.0f}, {160.0f, 50.0f}, "0", 28,
                      MenuArt::gold, TextAnchor::MiddleLeft);
}

// Fills in both components it is given: the wheel gets the prize text and the spin button, the
// timer gets its countdown label. Neither pointer may be null.
void BuildInfoCard(MenuWidgets& ui, GameObject* spinPanel, FortuneWheel* wheel, TimerForSpin* timer) {
    RectTransform* card = ui.At("InfoCard", spinPanel, {1.0f, 0.5f}, {0.0f, 0.0f}, {420.0f, 470.0f});
    ui.Paint(card->gameObject(), MenuArt::panel, MenuArt::Plate());
    GameObject* c = card->gameObject();
    ui.LabelAt("Heading", c, {0.5f, 1.0f}, {0.0f, -22.0f}, {380.0f, 44.0f}, "SPIN ONCE A DAY", 32, MenuArt::sand);
    // The amount is plain text and does not follow the prize list; a new top prize means editing
    // it here as well.
    ui.LabelAt("Pitch", c, {0.5f, 1.0f}, {0.0f, -70.0f}, {380.0f, 34.0f}, "Win up to 5,000 cash!", 24, MenuArt::khaki,
               TextAnchor::MiddleCenter, false);
    RectTransform* prize = ui.At("PrizeStrip", c, {0.5f, 1.0f}, {0.0f, -120.0f}, {340.0f, 70.0f});
    ui.Paint(prize->gameObject(), MenuArt::oliveDark, MenuArt::Rounded());
    ui.LabelAt("Caption", prize->gameObject(), {0.0f, 0.5f}, {16.0f, 0.0f}, {120.0f, 40.0f}, "PRIZE", 22,
               MenuArt::khaki, TextAnchor::MiddleLeft);
    wheel->selectedText = ui.LabelAt("SelectedText", prize->gameObject(), {1.0f, 0.5f}, {-16.0f, 0.0f},
                                     {200.0f, 56.0f}, "", 40, MenuArt::gold, TextAnchor::MiddleRight);
    ui.LabelAt("NextCaption", c, {0.5f, 1.0f}, {0.0f, -212.0f}, {380.0f, 30.0f}, "NEXT FREE SPIN", 22, MenuArt::khaki);
    // The refusal notice tells the player to wait for this exact word, so the two texts have to
    // agree.
    timer->timerText = ui.LabelAt("WheelTimerText", c, {0.5f, 1.0f}, {0.0f, -244.0f}, {380.0f, 64.0f}, "Ready!", 52,
                                  MenuArt::white);
    wheel->spinButton = ui.MakeButton("SpinButton", c, {0.5f, 0.0f}, {0.0f, 30.0f}, {320.0f, 100.0f}, "SPIN",
                                      Style::Primary, 50);
    ui.OnClick(wheel->spinButton.get(), nullptr);
}

// Builds the overlay shown for a win: a dimmed backdrop, a burst, and a card with one picture per
// prize and two claim buttons. Burst, pictures and overlay are each switched off separately, so
// showing the overlay alone reveals neither the burst nor an amount.
void BuildClaimPanel(MenuWidgets& ui, GameObject* content, FortuneWheel* wheel) {
    GameObject* claim = ui.Fill("ClaimCoinsPanel", content)->gameObject();
    ui.Paint(claim, Color(0.0f, 0.0f, 0.0f, 0.45f), MenuArt::Rounded());
    RectTransform* burst = ui.At("WinParticles", claim, {0.5f, 0.5f}, {0.0f, 40.0f}, {520.0f, 520.0f});
    ui.Paint(burst->gameObject(), Color::white, EconomyArt::Burst(), false)->raycastTarget = false;
    burst->gameObject()->SetActive(false);
    wheel->winParticles = burst->gameObject();

    RectTransform* card = ui.At("ClaimCard", claim, {0.5f, 0.5f}, {0.0f, 0.0f}, {520.0f, 420.0f});
    ui.Paint(card->gameObject(), MenuArt::panel, MenuArt::Plate());
    GameObject* c = card->gameObject();
    RectTransform* ribbon = ui.At("Ribbon", c, {0.5f, 1.0f}, {0.0f, 26.0f}, {380.0f, 70.0f});
    ui.Paint(ribbon->gameObject(), MenuArt::amber, MenuArt::Plate());
    ui.Label("Text", ribbon->gameObject(), "YOU WON!", 40, MenuArt::ink);
    // One picture per prize index, even for equal amounts: 100 occurs at 1 and 7 and gets two. All
    // share the same spot on the card, so no more than one should be visible at a time.
    for (std::size_t i = 0; i < wheelPrizes.size(); ++i) {
        RectTransform* image = ui.At("Prize" + std::to_string(i), c, {0.5f, 0.5f}, {0.0f, 40.0f}, {360.0f, 170.0f});
        RectTransform* coins = ui.At("Coins", image->gameObject(), {0.0f, 0.5f}, {10.0f, 0.0f}, {150.0f, 150.0f});
        ui.Paint(coins->gameObject(), Color::white, EconomyArt::CoinStack(), false)->raycastTarget = false;
        ui.LabelAt("Amount", image->gameObject(), {1.0f, 0.5f}, {0.0f, 0.0f}, {200.0f, 90.0f},
                   FortuneWheelConfig::GetValueFormated(wheelPrizes[i]), 64, MenuArt::gold, TextAnchor::MiddleLeft);
        image->gameObject()->SetActive(false);
        wheel->PriceImages.emplace_back(image->gameObject());
    }
    wheel->claimButton = ui.MakeButton("ClaimButton", c, {0.0f, 0.0f}, {30.0f, 30.0f}, {210.0f, 90.0f}, "CLAIM",
                                       Style::Secondary, 34);
    ui.OnClick(wheel->claimButton.get(), nullptr);
    wheel->doubleRewardBton = ui.MakeButton("DoubleRewardButton", c, {1.0f, 0.0f}, {-30.0f, 30.0f}, {230.0f, 90.0f},
                                            "", Style::Primary, 34);
    GameObject* d = wheel->doubleRewardBton->gameObject();
    ui.LabelAt("Label", d, {0.5f, 0.5f}, {0.0f, 12.0f}, {220.0f, 44.0f}, "CLAIM x2", 34, MenuArt::ink);
    // The doubled claim depends on a rewarded ad, so this button gets the gate and the hint line;
    // the plain claim button beside it has neither.
    auto* gate = d->AddComponent<RewardedAdButton>();
    gate->availableHint = "WATCH AN AD";
    gate->hint = ui.LabelAt("Hint", d, {0.5f, 0.0f}, {0.0f, 8.0f}, {220.0f, 26.0f}, gate->availableHint, 18,
                            MenuArt::ink, TextAnchor::MiddleCenter, false);
    ui.OnClick(wheel->doubleRewardBton.get(), nullptr);
    claim->SetActive(false);
    wheel->claimCoinsPanel = claim;
}

// Builds the notice for a spin asked for too early. The wheel receives it to show, while closing
// is handled here by the OK button.
void BuildRefusedNotice(MenuWidgets& ui, GameObject* content, FortuneWheel* wheel) {
    GameObject* notice = ui.Fill("TimerShowPanel", content)->gameObject();
    ui.Paint(notice, Color(0.0f, 0.0f, 0.0f, 0.55f), MenuArt::Rounded());
    RectTransform* card = ui.At("Card", notice, {0.5f, 0.5f}, {0.0f, 0.0f}, {560.0f, 260.0f});
    ui.Paint(card->gameObject(), MenuArt::panel, MenuArt::Plate());
    ui.LabelAt("Title", card->gameObject(), {0.5f, 1.0f}, {0.0f, -24.0f}, {520.0f, 50.0f}, "NOT YET, SOLDIER!", 36,
               MenuArt::amber);
    ui.LabelAt("Text", card->gameObject(), {0.5f, 1.0f}, {0.0f, -86.0f}, {520.0f, 60.0f},
               "Your free spin comes back when the timer reads Ready!", 22, MenuArt::sand, TextAnchor::MiddleCenter,
               false);
    Button* ok = ui.MakeButton("TimerShowOkButton", card->gameObject(), {0.5f, 0.0f}, {0.0f, 24.0f}, {200.0f, 70.0f},
                               "OK", Style::Primary, 30);
    // A Ref, so that the click handler can tell whether the notice still exists.
    Ref<GameObject> self = notice;
    ui.OnClick(ok, [self] {
        if (self) self->SetActive(false);
    });
    notice->SetActive(false);
    wheel->timerShowPanel = notice;
}

// The daily timer outlives the wheel panel (it drives the main menu's label
// too), so it sits on the canvas.
TimerForSpin* BuildTimer(Scene& scene, MenuWidgets& ui, const EconomyMenuHooks& hooks) {
    // Without a canvas the timer goes on a plain scene object, so the caller gets a timer either
    // way.
    GameObject* holder = hooks.canvas ? hooks.canvas : nullptr;
    GameObject* go = holder ? ui.At("SpinTimer", holder, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f})->gameObject()
                            : scene.CreateGameObject("SpinTimer");
    auto* timer = go->AddComponent<TimerForSpin>();
    // The main menu's countdown and FREE badge are optional. With no wheel button, timerMainMenu
    // and freeSpinBadge are left as the component made them.
    if (hooks.wheelButton) {
        GameObject* button = hooks.wheelButton->gameObject();
        RectTransform* tag = ui.At("SpinTimerTag", button, {1.0f, 0.5f}, {130.0f, 0.0f}, {120.0f, 40.0f});
        ui.Paint(tag->gameObject(), MenuArt::panel, MenuArt::Rounded())->raycastTarget = false;
        timer->timerMainMenu = ui.Label("SpinTimerText", tag->gameObject(), "Ready!", 22, MenuArt::gold);
        RectTransform* badge = ui.At("FreeSpinBadge", button, {0.0f, 1.0f}, {-10.0f, 12.0f}, {70.0f, 28.0f});
        ui.Paint(badge->gameObject(), MenuArt::alert, MenuArt::Rounded())->raycastTarget = false;
        ui.Label("Label", badge->gameObject(), "FREE", 16, MenuArt::white);
        timer->freeSpinBadge = badge->gameObject();
    }
    return timer;
}

}  // namespace

// Entry point for the wheel panel. It adds the FortuneWheel component first and passes it through
// the builders, each of which fills in its own fields; a builder left out would leave those fields
// unset.
void BuildFortuneWheelPanel(Scene& scene, GameObject* wheelPanel, const EconomyMenuHooks& hooks) {
    MenuWidgets own(scene);
    MenuWidgets& ui = hooks.ui ? *hooks.ui : own;
    AddConfig(scene);
    GameObject* content = EconomyPanelParts::ContentOf(wheelPanel);

    auto* wheel = wheelPanel->AddComponent<FortuneWheel>();
    wheel->menu = hooks.menu;
    wheel->mmCoinText = hooks.menuCoinsText;
    wheel->timer4Spin = BuildTimer(scene, ui, hooks);
    // Attached to the panel and not to the content area, level with the panel's top bar.
    wheel->coinsText = CashBox(ui, wheelPanel, "WheelCashCounter", {1.0f, 1.0f}, {-24.0f, -EconomyPanelParts::bannerBand});

    GameObject* spinPanel = ui.Fill("SpinWheelPanel", content)->gameObject();
    wheel->SpinWheelPanel = spinPanel;
    RectTransform* frame = ui.At("WheelFrame", spinPanel, {0.0f, 0.5f}, {60.0f, 0.0f}, {frameSize, frameSize});
    ui.Paint(frame->gameObject(), Color::white, EconomyArt::WheelFrame(), false)->raycastTarget = false;
    BuildLights(ui, frame->gameObject(), wheel);
    GameObject* disc = BuildDisc(ui, frame->gameObject(), wheel);
    BuildPointer(ui, frame->gameObject(), disc);
    BuildInfoCard(ui, spinPanel, wheel, wheel->timer4Spin.get());
    BuildClaimPanel(ui, content, wheel);
    BuildRefusedNotice(ui, content, wheel);

    // Leaving mid-spin is not offered: the way back waits for the prize.
    if (Button* back = EconomyPanelParts::BackButtonOf(wheelPanel)) wheel->backButton = back;
}

}  // namespace fc
