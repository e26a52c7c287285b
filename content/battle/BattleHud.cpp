/*
 * Builds the battle HUD and hands its widgets to the objects that drive them. BuildBattleHud
 * creates the canvas, the keyboard controls and the hud object, then runs the Build functions,
 * which place widgets under hud and store pointers to them in the soldier, launcher, health or
 * screens reached through BattleBuild. Listeners lead back the other way and test their target
 * before calling it. Button rects gather in stopDragRects and are copied to the drag controller at
 * the end, so they must be registered before that. The soldier, its drag controller, health and
 * missiles must already be set, as they are used without a test.
 */
#include "content/battle/BattleArt.h"
#include "content/battle/BattleBuild.h"
#include "content/menu/MenuArt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/BindingLabel.h"
#include "game/battle/BattleKeyboardControls.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/CameraDragController.h"
#include "game/battle/FirstPersonController.h"
#include "game/battle/Health.h"
#include "game/battle/HitFlash.h"
#include "game/battle/Manager.h"
#include "game/battle/MissileManager.h"
#include "game/battle/ScreenCursorAnimation.h"

namespace fc {
namespace {

using Style = MenuWidgets::Style;
constexpr Color hudPlate{0.06f, 0.08f, 0.05f, 0.72f};
constexpr Color crossWhite{0.97f, 0.97f, 0.92f, 0.95f};

// The cast is unchecked, so it may be used only on objects whose transform is a RectTransform, as
// UI objects have.
RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// The key that presses a button, in small letters at its foot.
// The action's key and controller button under the caption ("R / X").
void KeyHint(BattleBuild& b, GameObject* button, const char* action, float width, bool onLight = false) {
    const Color colour = onLight ? Color(0.1f, 0.08f, 0.02f, 0.75f) : MenuArt::sand;
    // The text starts empty and is bound to the action's number, which BindingLabel needs to fill
    // it. BuildTriggerButtons finds this child by the name "Key" and uses the result without a
    // test, so the name must match there.
    Text* text = b.ui.LabelAt("Key", button, {0.5f, 0.0f}, {0.0f, 3.0f}, {width, 18.0f}, "", 14, colour);
    BindingLabel::Bind(text, BattleKeyboardControls::Action(action));
}

// A HUD button with its caption raised above the key hint.
Button* HudButton(BattleBuild& b, const char* name, GameObject* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                  const char* caption, const char* action, Style style) {
    Button* button = b.ui.MakeButton(name, parent, anchor, offset, size, caption, style, 22);
    // Lifting the lower edge leaves room at the foot for the hint. A button without a child named
    // "Label" is left as it is.
    if (Transform* label = button->transform()->Find("Label")) {
        auto* rt = static_cast<RectTransform*>(label);
        rt->SetOffsetMin({0.0f, 14.0f});
    }
    // A null action means a button without a hint. Primary and Secondary get the dark hint colour,
    // the other styles the sand one.
    if (action) KeyHint(b, button->gameObject(), action, size.x, style == Style::Primary || style == Style::Secondary);
    // Registered here, so callers of HudButton need not do it themselves.
    b.stopDragRects.push_back(Rect(button->gameObject()));
    return button;
}

// The manager is looked up at the click and not when the HUD is built, so the button can be made
// before a manager exists; without one a click does nothing.
void OnManager(Button* button, void (Manager::*action)()) {
    button->onClick.AddListener([action] {
        if (Manager::Instance) (Manager::Instance->*action)();
    });
}

void BuildCrosshair(BattleBuild& b, GameObject* hud) {
    FirstPersonController& fps = *b.fps;
    GameObject* aim = b.ui.At("Crosshair", hud, {0.5f, 0.5f}, {0, 0}, {140, 140})->gameObject();
    auto* crosshair = aim->AddComponent<ScreenCursorAnimation>();
    struct Piece {
        const char* name;
        Vector2 at, size;
    };
    // Four separate bars rather than one picture, so that ScreenCursorAnimation can handle each by
    // itself. They are added in the order top, bottom, left, right.
    for (const Piece& p : {Piece{"CrossTop", {0, 16}, {4, 18}}, Piece{"CrossBottom", {0, -16}, {4, 18}},
                           Piece{"CrossLeft", {-16, 0}, {18, 4}}, Piece{"CrossRight", {16, 0}, {18, 4}}}) {
        RectTransform* piece = b.ui.At(p.name, aim, {0.5f, 0.5f}, p.at, p.size);
        Image* image = b.ui.Paint(piece->gameObject(), crossWhite);
        // Pictures that only show something are taken out of pointer hits throughout the HUD;
        // otherwise they would catch presses meant for the button or drag area behind them.
        image->raycastTarget = false;
        crosshair->CrosshairImages.emplace_back(image);
    }
    b.ui.Paint(b.ui.At("CrossDot", aim, {0.5f, 0.5f}, {0, 0}, {4, 4})->gameObject(), crossWhite)->raycastTarget = false;
    // A child of hud and not of the crosshair, so switching off the aim object, which the soldier
    // holds as uiAim, does not switch this off with it.
    GameObject* indicator = b.ui.At("TargetIndicator", hud, {0.5f, 0.5f}, {0, 0}, {76, 76})->gameObject();
    b.ui.Paint(indicator, Color(0.95f, 0.18f, 0.12f, 0.9f), MenuArt::Ring(), false)->raycastTarget = false;
    crosshair->ShootableTargetIndicator = indicator;
    crosshair->fps = b.fps;
    // The ray sees what bullets can hit, not the soldier nor bullets in flight.
    crosshair->DetectionLayerMask = ~((1 << BattleLayers::PlayerBullet) | (1 << BattleLayers::EnemyBullet) |
                                      (1 << BattleLayers::Player) | (1 << 2));
    fps.cursorAnimation = crosshair;
    fps.uiAim = aim;

    GameObject* banner = b.ui.At("ReloadBanner", hud, {0.5f, 0.5f}, {0, -92}, {300, 46})->gameObject();
    b.ui.Paint(banner, hudPlate, MenuArt::Rounded())->raycastTarget = false;
    b.ui.Label("ReloadBannerText", banner, "RELOADING", 26, MenuArt::amber);
    // Hidden only after its label is built; the soldier keeps the pointer and can show the whole
    // banner, text included, by switching this one object.
    banner->SetActive(false);
    fps.reloadTimerTextFolder = banner;
}

void BuildHealth(BattleBuild& b, GameObject* hud) {
    GameObject* panel = b.ui.At("HealthPanel", hud, {0, 1}, {24, -20}, {400, 66})->gameObject();
    b.ui.Paint(panel, hudPlate, MenuArt::Rounded())->raycastTarget = false;
    // The icon object has no picture of its own: an upright bar of 12 by 36 and a flat one of 36
    // by 12 cross at its centre.
    GameObject* icon = b.ui.At("HealthIcon", panel, {0, 0.5f}, {14, 0}, {40, 40})->gameObject();
    b.ui.Paint(b.ui.At("CrossV", icon, {0.5f, 0.5f}, {0, 0}, {12, 36})->gameObject(), MenuArt::alert)->raycastTarget = false;
    b.ui.Paint(b.ui.At("CrossH", icon, {0.5f, 0.5f}, {0, 0}, {36, 12})->gameObject(), MenuArt::alert)->raycastTarget = false;
    GameObject* back = b.ui.At("HealthBack", panel, {0, 0.5f}, {66, 0}, {200, 24})->gameObject();
    b.ui.Paint(back, Color(0, 0, 0, 0.6f))->raycastTarget = false;
    Image* fill = b.ui.Paint(b.ui.Fill("HealthFill", back, 3.0f)->gameObject(), Color::green);
    // As a filled image the bar keeps its rect and is shortened by its fill amount, from one side
    // to the other. Health receives the image and the text, so later changes are its to make.
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Horizontal);
    fill->raycastTarget = false;
    Text* text = b.ui.LabelAt("HealthText", panel, {1, 0.5f}, {-12, 0}, {116, 40}, "100/100", 24, Color::white,
                              TextAnchor::MiddleRight);
    b.health->healthImage = fill;
    b.health->totalHealthShowText = text;
}

// Two columns centred at a quarter and three quarters of the board: at 380 wide that is 95 and
// 285. They are 190 apart and their labels 180 wide, which leaves 10 between them for the divider.
// Only the two counters are kept in screens; the captions stay as written here.
void BuildWaveBoard(BattleBuild& b, GameObject* hud) {
    GameObject* board = b.ui.At("WaveBoard", hud, {0.5f, 1}, {0, -16}, {380, 78})->gameObject();
    b.ui.Paint(board, hudPlate, MenuArt::Rounded())->raycastTarget = false;
    b.ui.LabelAt("WaveLabel", board, {0.25f, 1}, {0, -6}, {180, 22}, "WAVE", 16, MenuArt::khaki);
    b.screens.waveUIText = b.ui.LabelAt("WaveCounter", board, {0.25f, 0}, {0, 6}, {180, 44}, "1/1", 36, MenuArt::gold);
    b.ui.LabelAt("EnemiesLabel", board, {0.75f, 1}, {0, -6}, {180, 22}, "TARGETS LEFT", 16, MenuArt::khaki);
    b.screens.enemiesRemainingText =
        b.ui.LabelAt("EnemiesLeft", board, {0.75f, 0}, {0, 6}, {180, 44}, "", 36, MenuArt::white);
    b.ui.Paint(b.ui.At("Divider", board, {0.5f, 0.5f}, {0, 0}, {3, 54})->gameObject(), Color(1, 1, 1, 0.2f))
        ->raycastTarget = false;
}

void BuildAmmo(BattleBuild& b, GameObject* hud) {
    FirstPersonController& fps = *b.fps;
    GameObject* panel = b.ui.At("AmmoPanel", hud, {1, 0}, {-36, 222}, {196, 86})->gameObject();
    b.ui.Paint(panel, hudPlate, MenuArt::Rounded())->raycastTarget = false;
    fps.currentBulletsShowText = b.ui.LabelAt("MagazineText", panel, {0, 1}, {12, -4}, {90, 48}, "30", 40,
                                              MenuArt::white, TextAnchor::MiddleLeft);
    b.ui.LabelAt("ReserveLabel", panel, {1, 1}, {-12, -6}, {90, 18}, "RESERVE", 13, MenuArt::khaki,
                 TextAnchor::MiddleRight);
    fps.maxBulletsShowText = b.ui.LabelAt("ReserveText", panel, {1, 1}, {-12, -24}, {90, 26}, "600", 22,
                                          MenuArt::sand, TextAnchor::MiddleRight);
    GameObject* back = b.ui.At("AmmoBack", panel, {0, 0}, {12, 10}, {112, 16})->gameObject();
    b.ui.Paint(back, Color(0, 0, 0, 0.6f))->raycastTarget = false;
    // The soldier's fields are named for reloading, but what they receive is the ammo bar and the
    // "30/30" text beside it. The bar's first colour is the soldier's fullColor as it stands at
    // this moment.
    Image* bar = b.ui.Paint(b.ui.Fill("AmmoBar", back, 2.0f)->gameObject(), fps.fullColor);
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(Image::FillMethod::Horizontal);
    bar->raycastTarget = false;
    fps.reloadProgressBar = bar;
    fps.reloadTimerText = b.ui.LabelAt("AmmoBarText", panel, {1, 0}, {-10, 6}, {66, 24}, "30/30", 18, MenuArt::white,
                                       TextAnchor::MiddleRight);
}

void BuildTriggerButtons(BattleBuild& b, GameObject* hud, BattleKeyboardControls& keys) {
    FirstPersonController& fps = *b.fps;
    // Fire is held, not clicked: pressed starts the trigger, released stops it.
    GameObject* fire = b.ui.At("FireButton", hud, {1, 0}, {-36, 34}, {176, 176})->gameObject();
    // The disc stays open to pointer hits, since it is what receives the press; the ring drawn
    // over it is not.
    b.ui.Paint(fire, MenuArt::alert, MenuArt::Disc(), false);
    b.ui.Paint(b.ui.At("FireRing", fire, {0.5f, 0.5f}, {0, 0}, {176, 176})->gameObject(), Color(1, 0.85f, 0.6f, 0.9f),
               MenuArt::Ring(), false)->raycastTarget = false;
    b.ui.LabelAt("Label", fire, {0.5f, 0.5f}, {0, 10}, {160, 44}, "FIRE", 36, MenuArt::white);
    KeyHint(b, fire, "Fire", 176);
    // KeyHint sets the hint 3 above the foot, where a disc 176 across is only about 46 wide. At 42
    // it is about 150 wide, so the text fits. This has to follow KeyHint, which creates the child.
    static_cast<RectTransform*>(fire->transform()->Find("Key"))->SetAnchoredPosition({0, 42});
    auto* trigger = fire->AddComponent<EventTrigger>();
    // The listeners capture this Ref by value and not the local reference, so each can test
    // whether the soldier is still there when it runs.
    Ref<FirstPersonController> soldier = b.fps;
    trigger->onPointerDown.AddListener([soldier](const PointerEventData&) {
        if (soldier && soldier->isActiveAndEnabled()) soldier->StartFiring();
    });
    // Unlike the press, the release does not ask whether the soldier is enabled: one disabled
    // while the button is held must still be told to stop firing.
    trigger->onPointerUp.AddListener([soldier](const PointerEventData&) {
        if (soldier) soldier->StopFiring();
    });
    fps.fireButton = fire;
    // This button is not made by HudButton, so its rect has to be registered by hand.
    b.stopDragRects.push_back(Rect(fire));
    keys.fireButton = fire;

    // Reload, auto and zoom form a column at heights 34, 110 and 186: each is 66 high with 10
    // between. A change of height has to be carried through the offsets above it.
    Button* reload = HudButton(b, "ReloadButton", hud, {1, 0}, {-224, 34}, {118, 66}, "RELOAD", "Reload", Style::Dark);
    reload->onClick.AddListener([soldier] {
        if (soldier && soldier->isActiveAndEnabled()) soldier->StartReloading();
    });
    Button* autoFire = HudButton(b, "AutoFireButton", hud, {1, 0}, {-224, 110}, {118, 66}, "AUTO", "AutoFire", Style::Dark);
    autoFire->onClick.AddListener([soldier] {
        if (soldier && soldier->isActiveAndEnabled()) soldier->ToogleAutoFire();
    });
    // The two badges share one spot, so only one should be active at a time. The HUD starts with
    // OFF showing, and the soldier gets both to switch between.
    GameObject* on = b.ui.At("AutoFireOn", autoFire->gameObject(), {1, 1}, {-6, -6}, {30, 16})->gameObject();
    b.ui.Paint(on, Color(0.2f, 0.85f, 0.3f), MenuArt::Rounded())->raycastTarget = false;
    b.ui.Label("OnText", on, "ON", 11, MenuArt::ink);
    on->SetActive(false);
    GameObject* off = b.ui.At("AutoFireOff", autoFire->gameObject(), {1, 1}, {-6, -6}, {30, 16})->gameObject();
    b.ui.Paint(off, Color(0.35f, 0.35f, 0.33f), MenuArt::Rounded())->raycastTarget = false;
    b.ui.Label("OffText", off, "OFF", 11, MenuArt::sand);
    fps.autoFireOnImage = on;
    fps.autoFireOffImage = off;
    Button* zoom = HudButton(b, "ZoomButton", hud, {1, 0}, {-224, 186}, {118, 66}, "ZOOM", "Zoom", Style::Dark);
    zoom->gameObject()->SetActive(false);  // shown by the soldier when the gun can zoom
    fps.zoomButton = zoom;
    // These entries name no fixed key but carry the action's number, the same one the hint on the
    // button is bound to. Keep the action name equal in both places, or the hint will show a key
    // that does not press the button.
    keys.buttons.push_back({KeyCode::None, reload, BattleKeyboardControls::Action("Reload")});
    keys.buttons.push_back({KeyCode::None, autoFire, BattleKeyboardControls::Action("AutoFire")});
    keys.buttons.push_back({KeyCode::None, zoom, BattleKeyboardControls::Action("Zoom")});
}

void BuildZoomSlider(BattleBuild& b, GameObject* hud) {
    constexpr float width = 44.0f, height = 220.0f;
    GameObject* go = b.ui.At("ZoomSlider", hud, {1, 0.5f}, {-30, 110}, {width, height})->gameObject();
    // An invisible picture over the full 44 by 220, left open to pointer hits, gives the finger a
    // wider target than the track that is seen.
    b.ui.Paint(go, Color(0, 0, 0, 0));
    RectTransform* track = b.ui.Fill("Background", go);
    // Taking 35 percent, or 15.4, off each side leaves a visible track 13.2 wide.
    track->SetOffsetMin({width * 0.35f, 0.0f});
    track->SetOffsetMax({-width * 0.35f, 0.0f});
    b.ui.Paint(track->gameObject(), Color(0, 0, 0, 0.6f), MenuArt::Rounded())->raycastTarget = false;
    RectTransform* fill = b.ui.Fill("Fill", b.ui.Fill("Fill Area", track->gameObject())->gameObject());
    b.ui.Paint(fill->gameObject(), MenuArt::amber, MenuArt::Rounded())->raycastTarget = false;
    RectTransform* area = b.ui.Fill("Handle Slide Area", go);
    // The handle is 44 high, so its path is cut by 22 at each end. The knob's centre then travels
    // 220 - 44 = 176 and the knob stays inside the slider at both limits.
    area->SetOffsetMin({0.0f, width * 0.5f});
    area->SetOffsetMax({0.0f, -width * 0.5f});
    RectTransform* handle = b.ui.Fill("Handle", area->gameObject());
    // Stretched across the area's width and anchored to its bottom edge, the handle takes its
    // height from the size delta: 44 by 44, which keeps the disc round.
    handle->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    handle->SetSizeDelta({0.0f, width});
    Image* knob = b.ui.Paint(handle->gameObject(), MenuArt::sand, MenuArt::Disc(), false);
    b.ui.LabelAt("ZoomLabel", go, {0.5f, 1}, {0, 22}, {90, 20}, "ZOOM", 14, MenuArt::sand);
    auto* slider = go->AddComponent<Slider>();
    slider->SetDirection(Slider::Direction::BottomToTop);
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->SetTargetGraphic(knob);
    // The maximum goes in first, so that it is already above 25 when the minimum is set.
    slider->SetMaxValue(60.0f);
    slider->SetMinValue(25.0f);
    // Starts at the maximum, the top of the track, without telling any listener that the value
    // changed.
    slider->SetValueWithoutNotify(60.0f);
    go->SetActive(false);
    b.fps->zoomSlider = slider;
    b.stopDragRects.push_back(Rect(go));
}

// The launcher's controls: the fire button with the stock and the reload
// gauge over it, the ad button in its place once the stock is spent, and the
// lock-mode switch beside them. They are there with the launcher (level 3 on).
void BuildMissileControls(BattleBuild& b, GameObject* hud, BattleKeyboardControls& keys) {
    MissileManager& launcher = *b.missiles;
    Ref<MissileManager> self = b.missiles;
    GameObject* slot = b.ui.At("MissileSlot", hud, {0, 0}, {198, 34}, {272, 88})->gameObject();
    // The whole slot is registered as well as its buttons, so the 8 units between them do not
    // start a drag either. The slot's width is 150 + 8 + 114 = 272.
    b.stopDragRects.push_back(Rect(slot));

    // The caption is empty because the title and the count below take its place.
    Button* fire = HudButton(b, "MissileFireButton", slot, {0, 0}, {0, 0}, {150, 88}, "", "Missile", Style::Dark);
    b.ui.LabelAt("MissileTitle", fire->gameObject(), {0.5f, 1}, {0, -6}, {140, 22}, "MISSILE", 18, MenuArt::khaki);
    launcher.missilesShow = b.ui.LabelAt("MissileCount", fire->gameObject(), {0.5f, 0.5f}, {0, 0}, {140, 44}, "3", 32,
                                         MenuArt::white);
    Image* gauge = b.ui.Paint(b.ui.Fill("MissileReload", fire->gameObject(), 3.0f)->gameObject(), Color(0, 0, 0, 0.55f));
    gauge->SetType(Image::Type::Filled);
    gauge->SetFillMethod(Image::FillMethod::Vertical);
    // The gauge covers the button, so it must let clicks through to it.
    gauge->raycastTarget = false;
    gauge->gameObject()->SetActive(false);
    launcher.missileReloadImage = gauge;
    fire->onClick.AddListener([self] {
        if (self) self->FireMissile();
    });
    launcher.missileFireButton = fire->gameObject();

    // Has the same place, size and action as the fire button, so one key and one spot serve
    // whichever is showing. The launcher holds both objects and must keep just one of them active.
    Button* ad = HudButton(b, "MissileAdButton", slot, {0, 0}, {0, 0}, {150, 88}, "", "Missile", Style::Primary);
    b.ui.LabelAt("MissileAdTitle", ad->gameObject(), {0.5f, 1}, {0, -6}, {140, 22}, "+2 MISSILES", 17, MenuArt::ink);
    b.ui.LabelAt("MissileAdNote", ad->gameObject(), {0.5f, 0.5f}, {0, 2}, {140, 30}, "WATCH AD", 20, MenuArt::ink);
    ad->onClick.AddListener([self] {
        if (self) self->GetMissilesWithAd();
    });
    ad->gameObject()->SetActive(false);
    launcher.missileAdShowButton = ad->gameObject();

    Button* lock = HudButton(b, "LockModeButton", slot, {0, 0}, {158, 0}, {114, 88}, "LOCK", "Lock", Style::Dark);
    GameObject* on = b.ui.At("LockOn", lock->gameObject(), {1, 1}, {-6, -6}, {30, 16})->gameObject();
    b.ui.Paint(on, Color(0.95f, 0.25f, 0.15f), MenuArt::Rounded())->raycastTarget = false;
    b.ui.Label("OnText", on, "ON", 11, MenuArt::white);
    GameObject* off = b.ui.At("LockOff", lock->gameObject(), {1, 1}, {-6, -6}, {30, 16})->gameObject();
    b.ui.Paint(off, Color(0.35f, 0.35f, 0.33f), MenuArt::Rounded())->raycastTarget = false;
    b.ui.Label("OffText", off, "OFF", 11, MenuArt::sand);
    // The badges take their first state from the launcher's current mode, so it has to be settled
    // before the HUD is built; afterwards ToggleLockMode is what a click calls.
    on->SetActive(launcher.lockTargetMode);
    off->SetActive(!launcher.lockTargetMode);
    launcher.missileTargetLockOnImage = on;
    launcher.missileTargetLockOffImage = off;
    lock->onClick.AddListener([self] {
        if (self) self->ToggleLockMode();
    });
    // The launcher switches its panel on when it is there.
    launcher.missileUI = slot;
    // Hiding the slot hides the three buttons under it, whatever their own active state.
    slot->SetActive(false);
    const int missile = BattleKeyboardControls::Action("Missile");
    keys.buttons.push_back({KeyCode::None, fire, missile});
    keys.buttons.push_back({KeyCode::None, ad, missile});
    keys.buttons.push_back({KeyCode::None, lock, BattleKeyboardControls::Action("Lock")});
}

void BuildStocks(BattleBuild& b, GameObject* hud, BattleKeyboardControls& keys) {
    FirstPersonController& fps = *b.fps;
    Ref<Health> health = b.health;
    Button* kit = HudButton(b, "KitButton", hud, {0, 0}, {34, 34}, {150, 88}, "", "Kit", Style::Secondary);
    b.ui.LabelAt("KitTitle", kit->gameObject(), {0.5f, 1}, {0, -6}, {140, 22}, "MEDKIT", 18, MenuArt::ink);
    fps.totalKitsShowText = b.ui.LabelAt("KitCount", kit->gameObject(), {0.5f, 0.5f}, {0, 0}, {140, 44}, "2", 32,
                                         MenuArt::ink);
    fps.useHealthKitButton = kit;
    // Shares its place and action with the medkit button, as the missile pair does. The soldier
    // holds both buttons, while a click on this one goes to Health.
    Button* adKit = HudButton(b, "KitAdButton", hud, {0, 0}, {34, 34}, {150, 88}, "", "Kit", Style::Primary);
    b.ui.LabelAt("KitAdTitle", adKit->gameObject(), {0.5f, 1}, {0, -6}, {140, 22}, "FREE MEDKIT", 17, MenuArt::ink);
    b.ui.LabelAt("KitAdNote", adKit->gameObject(), {0.5f, 0.5f}, {0, 2}, {140, 30}, "WATCH AD", 20, MenuArt::ink);
    adKit->onClick.AddListener([health] {
        if (health) health->GetKitWithAd();
    });
    adKit->gameObject()->SetActive(false);
    fps.healthAdButton = adKit->gameObject();

    BuildMissileControls(b, hud, keys);
    const int medkit = BattleKeyboardControls::Action("Kit");
    keys.buttons.push_back({KeyCode::None, kit, medkit});
    keys.buttons.push_back({KeyCode::None, adKit, medkit});
}

}  // namespace

void BuildBattleHud(BattleBuild& b) {
    // Created with a RectTransform in place of a plain transform, which the UI objects beneath it
    // are laid out against.
    GameObject* canvas = b.scene.CreateGameObject<RectTransform>("BattleCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = 5;
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // Halfway between scaling by width and scaling by height, so neither alone decides the size on
    // an unusual screen shape.
    scaler->matchWidthOrHeight = 0.5f;
    b.canvas = canvas;
    b.keys = canvas->AddComponent<BattleKeyboardControls>();
    b.keys->fps = b.fps;

    GameObject* hud = b.ui.Fill("Hud", canvas)->gameObject();
    b.hud = hud;
    // Made first, so the widgets that follow lie above it and take their presses before it does.
    // It is fully transparent but still open to pointer hits, which is how it catches drags on the
    // bare screen.
    Image* dragArea = b.ui.Paint(b.ui.Fill("DragArea", hud)->gameObject(), Color(0, 0, 0, 0));
    Image* flash = b.ui.Paint(b.ui.Fill("HitFlash", hud)->gameObject(), Color(0.75f, 0.02f, 0.0f, 0.0f));
    // The flash covers the full screen above the drag area, so leaving it open to hits would block
    // every drag.
    flash->raycastTarget = false;
    auto* hitFlash = flash->gameObject()->AddComponent<HitFlash>();
    hitFlash->overlay = flash;
    // Health can outlive the HUD, so the damage listener holds a Ref and tests it before flashing.
    Ref<HitFlash> flasher = hitFlash;
    b.health->onDamage.AddListener([flasher] {
        if (flasher) flasher->Flash();
    });

    BuildCrosshair(b, hud);
    BuildHealth(b, hud);
    BuildWaveBoard(b, hud);
    BuildAmmo(b, hud);
    BuildTriggerButtons(b, hud, *b.keys);
    BuildZoomSlider(b, hud);
    BuildStocks(b, hud, *b.keys);
    Button* pause = HudButton(b, "PauseButton", hud, {1, 1}, {-24, -20}, {96, 74}, "II", "BattlePause", Style::Dark);
    OnManager(pause, &Manager::PauseFn);
    b.keys->buttons.push_back({KeyCode::None, pause, BattleKeyboardControls::Action("BattlePause")});
    // A second entry for the same button: P pauses as a fixed key, besides whatever is bound to
    // the action.
    b.keys->buttons.push_back({KeyCode::P, pause});

    auto* drag = b.fps->dragController.get();
    drag->dragArea = dragArea;
    // Has to come after the last button is built, since rects added to the list later would not
    // reach the controller.
    for (RectTransform* rect : b.stopDragRects) drag->stopDragButtons.emplace_back(rect);
}

}  // namespace fc
