/*
 * Builds the campaign's screen interface and its cameras in one pass, and hands the finished
 * objects over by filling the fields of the GameManager. BuildCampaignHud is the way in; the
 * helpers above it each make one part and store it, and some of them read back what an earlier
 * part stored, so their order counts. Panels, banners and music are created inactive, and showing
 * them is left to whoever holds the stored reference. Clicks and slider moves travel the other
 * way: they reach the controller through a Ref that is tested when the event fires.
 */
#include "content/campaign/CampaignBuild.h"

#include "content/menu/MenuArt.h"
#include "content/photo/PhotoMode.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Player.h"
#include "kits/hudnav/HudNavigationElement.h"
#include "kits/hudnav/HudNavigationSystem.h"
#include "kits/joystick/HudArt.h"
#include "kits/joystick/HudLayout.h"
#include "kits/minimap/MiniMapRenderer.h"
#include "kits/minimap/MiniMapRoads.h"
#include "kits/minimap/MiniMapRoute.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/vehicle/DrivingHud.h"
#include "kits/vehicle/VehicleController.h"

#include <array>
#include <functional>

namespace fc {
namespace {

using Style = MenuWidgets::Style;

// Every button of the HUD and panels calls its controller through this, so
// a button outliving its controller (the scene going) does nothing.
std::function<void()> Call(GameManager* gm, void (GameManager::*op)()) {
    // The closure has to hold a Ref. A captured raw pointer would still be non-null after its
    // object had gone, and the test below would prove nothing.
    Ref<GameManager> target = gm;
    return [target, op] {
        if (target) (target.get()->*op)();
    };
}

// An empty action is skipped rather than registered, since calling an empty std::function throws
// std::bad_function_call. The button then exists but has no click of its own.
Button* ButtonOn(CampaignBuild& b, std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset,
                 Vector2 size, std::string_view caption, Style style, std::function<void()> action, int fontSize = 24) {
    Button* button = b.ui.MakeButton(name, parent, anchor, offset, size, caption, style, fontSize);
    if (action) b.ui.OnClick(button, std::move(action));
    return button;
}

// The canvases made here use the orders 6 for navigation, 8 for the minimap, 11 for the driving
// buttons, 30 for the panels and 40 for the fade. Fit a new one into that sequence.
GameObject* Canvas(CampaignBuild& b, std::string_view name, int order) {
    GameObject* canvas = HudLayout::Canvas(b.scene, name, order);
    return canvas;
}

// The alpha decides how much shows through: 0.55 behind a card, 0.95 while loading, and 1.0 for
// the fade, which is fully opaque.
GameObject* Shade(CampaignBuild& b, std::string_view name, GameObject* parent, float alpha) {
    RectTransform* shade = b.ui.Fill(name, parent);
    b.ui.Paint(shade->gameObject(), Color(0, 0, 0, alpha));
    return shade->gameObject();
}

// A dark card in the middle of the screen with a title.
GameObject* Card(CampaignBuild& b, std::string_view name, GameObject* parent, Vector2 size, std::string_view title,
                 const Color& titleColour) {
    // The shade is what gets returned, not the card on it, so one SetActive on the result switches
    // the dimmed background and the card together. Contents belong on the card, which CardOf
    // fetches.
    GameObject* panel = Shade(b, name, parent, 0.55f);
    RectTransform* card = b.ui.At("Card", panel, {0.5f, 0.5f}, {0, 0}, size);
    b.ui.Paint(card->gameObject(), MenuArt::panel, MenuArt::Plate());
    // The title is 40 narrower than the card, which leaves 20 free on each side; on the 760 wide
    // pause card it is 720 wide.
    b.ui.LabelAt("Title", card->gameObject(), {0.5f, 1}, {0, -20}, {size.x - 40, 60}, title, 40, titleColour);
    return panel;
}

// Works only on an object made by Card: the child is looked up by the literal name given there,
// and the result is used at once. Rename the child in both places or in neither.
GameObject* CardOf(GameObject* panel) { return panel->transform()->Find("Card")->gameObject(); }

// ---- cameras ----

GameObject* ChaseRig(CampaignBuild& b) {
    // The rig is split in two: the parent carries the follow logic, the child carries the Camera
    // and the listener. The controller gets both, the parent as rccCamera and the child's
    // transform as the follow target.
    GameObject* rig = b.scene.CreateGameObject("RccCamera");
    auto* chase = rig->AddComponent<ChaseCamera>();
    // The truck must exist before the HUD is built. The driving HUD, the truck's map camera and
    // the navigation system take it as well.
    chase->playerCar = b.truck->transform();
    GameObject* view = b.scene.CreateGameObject("RccCameraView", rig);
    view->SetTag("MainCamera");
    auto* camera = view->AddComponent<Camera>();
    camera->fieldOfView = 60.0f;
    camera->farClipPlane = 900.0f;
    auto* listener = view->AddComponent<AudioListener>();
    GameManager& gm = *b.gm;
    gm.rccCamera = rig;
    gm.rccCameraFollowTarget = view->transform();
    gm.hudNavigationSettings.rccHnsCamera = camera;
    gm.tpsCharacterThings.rccCameraAudioSource = listener;
    return rig;
}

// The photo mode's rig and HUD (content/photo), switched on by the controller;
// its TRUCK button goes back the way the toggle came.
GameObject* PhotoRig(CampaignBuild& b) {
    PhotoModeWiring wiring;
    Ref<GameManager> target = b.gm;
    wiring.toggleMode = [target] {
        if (target) target->ToogleControllersFn();
    };
    wiring.active = false;
    wiring.mainCamera = true;
    wiring.audioListener = true;
    const PhotoMode photo = BuildPhotoMode(b.scene, wiring);
    GameObject* rig = photo.rig;
    // The photo camera's lamp, lit at night.
    GameObject* lamp = b.scene.CreateGameObject("FpsCameraLight", rig);
    // The offset is local to the rig, so the lamp travels and turns with it and stays 2 units
    // along its z axis.
    lamp->transform()->SetLocalPosition({0, 0, 2});
    auto* light = lamp->AddComponent<Light>();
    light->type = LightType::Point;
    light->range = 25.0f;
    light->intensity = 1.3f;
    lamp->SetActive(false);
    GameManager& gm = *b.gm;
    gm.fpsCamera = rig;
    gm.fpsControllerUI = photo.hud;
    gm.fpsCameraLight = lamp;
    gm.fpsCameraFollowTarget = photo.viewCamera ? photo.viewCamera->transform() : rig->transform();
    gm.hudNavigationSettings.fpsHnsCamera = photo.viewCamera;
    gm.hudNavigationSettings.fpsHnsPlayer = rig->transform();
    return rig;
}

// An overhead view for the minimap (never rendered: the minimap draws from it).
Camera* MapCamera(CampaignBuild& b, std::string_view name, GameObject* follow, float size) {
    // Parenting does the following: as a child of its target the view moves and turns with it and
    // needs no script. It sits 120 above and is pitched 90 degrees to look straight down.
    GameObject* go = b.scene.CreateGameObject(name, follow);
    go->transform()->SetLocalPosition({0, 120, 0});
    go->transform()->SetLocalEulerAngles({90, 0, 0});
    auto* camera = go->AddComponent<Camera>();
    camera->orthographic = true;
    // The size sets how much ground the map takes in. The truck and the photo rig use 90, the
    // character on foot 40, so the walker gets a closer view.
    camera->orthographicSize = size;
    camera->SetEnabled(false);
    return camera;
}

// ---- the driving HUD ----

void SpeedButtons(CampaignBuild& b, GameObject* ui) {
    const std::array<const char*, 3> captions = {"SPEED 1", "SPEED 2", "SPEED 3"};
    std::vector<Ref<GameObject>> selected;
    for (int mode = 0; mode < 3; ++mode) {
        // The lambda copies this Ref together with the mode, so each button keeps the number of
        // its own pass through the loop.
        Ref<GameManager> gm = b.gm;
        // The x offsets come out as -130, 0 and 130 around the top centre. With buttons 120 wide
        // that leaves gaps of 10.
        Button* button = ButtonOn(
            b, "SpeedButton" + std::to_string(mode), ui, {0.5f, 1}, {-130.0f + 130.0f * static_cast<float>(mode), -18},
            {120, 50}, captions[static_cast<std::size_t>(mode)], Style::Dark,
            [gm, mode] {
                if (gm) gm->SpeedInc(mode);
            },
            18);
        GameObject* mark = b.ui.Highlight(button->gameObject(), "SpeedSelected");
        mark->SetActive(mode == 0);  // the truck starts at the first speed
        selected.emplace_back(mark);
    }
    // The marks are stored in mode order: entry 0 belongs to SPEED 1 and entry 2 to SPEED 3, the
    // same numbers the clicks pass to SpeedInc.
    b.gm->speedSelectedImages = selected;
}

// "UI" holds two screen canvases: the kit's pedals and wheel, and the
// campaign's own buttons; switching it switches both.
GameObject* DrivingHud(CampaignBuild& b) {
    GameManager& gm = *b.gm;
    GameObject* root = b.Group("UI", nullptr);
    // The kit's HUD is given the truck's VehicleController, so that component has to be on the
    // truck by now for the pedals and the wheel to have something to drive.
    GameObject* pedals = MakeDrivingHud(b.scene, b.truck->GetComponent<VehicleController>(), "DrivingHud");
    pedals->transform()->SetParent(root->transform(), false);
    // ModeToggle finds this canvas under the returned root by the name "HudCanvas"; a new name
    // here needs the same change there.
    GameObject* ui = Canvas(b, "HudCanvas", 11);
    ui->transform()->SetParent(root->transform(), false);
    ButtonOn(b, "PauseButton", ui, {0, 1}, {20, -18}, {70, 60}, "II", Style::Dark, Call(&gm, &GameManager::PauseFn), 28);
    Button* wipers = ButtonOn(b, "WiperButton", ui, {0, 1}, {20, -300}, {120, 56}, "WIPERS", Style::Dark,
                              Call(&gm, &GameManager::ToogleWipers), 18);
    gm.wiperSelectedImage = b.ui.Highlight(wipers->gameObject(), "WiperSelected");
    // Placed 65 below the wiper button; as both are 56 high, 9 stay free between them.
    ButtonOn(b, "ControlButton", ui, {0, 1}, {20, -365}, {120, 56}, "CONTROLS", Style::Dark,
             Call(&gm, &GameManager::ControlChange), 18);
    SpeedButtons(b, ui);
    root->SetActive(false);  // the instructions' OK shows it
    gm.UI = root;
    return root;
}

// The photo toggle, on the driving HUD (the photo HUD has its own way back).
void ModeToggle(CampaignBuild& b, GameObject* ui) {
    // Must run after DrivingHud, whose root is passed in. The toggle becomes a grandchild of that
    // root, so it can be seen only while the root and the toggle itself are both active.
    GameObject* canvas = ui->transform()->Find("HudCanvas")->gameObject();
    Button* toggle = ButtonOn(b, "ChangeControllerButton", canvas, {1, 1}, {-20, -270}, {110, 60}, "PHOTO",
                              Style::Secondary, Call(b.gm, &GameManager::ToogleControllersFn), 20);
    toggle->gameObject()->AddComponent<CanvasGroup>();
    toggle->gameObject()->SetActive(false);  // the end of the intro shows it
    b.gm->changeControllerBton = toggle->gameObject();
}

// The minimap's place on screen: its corner in vehicle and on-foot mode;
// in photo mode it steps left, clear of the photo HUD's gallery button.
class MinimapPlacement : public Behaviour {
public:
    // Set by Navigation right after the component is added. While it is null, LateUpdate leaves
    // the frame where it was built.
    GameManager* gm = nullptr;
    // Equal to the offset Navigation builds the frame with, so the map does not jump on its first
    // update. Change the two together.
    static constexpr Vector2 corner{-20.0f, -20.0f};
    // 140 further left than the corner, at the same height.
    static constexpr Vector2 besideGallery{-160.0f, -20.0f};

    void LateUpdate() override {
        // The place is set again on every update from isFpsControl, so a change of mode needs no
        // call here. It also means that a position given to the frame by other code does not last.
        auto* rect = gameObject()->GetComponent<RectTransform>();
        if (gm && rect) rect->SetAnchoredPosition(gm->isFpsControl ? besideGallery : corner);
    }
};

// Reads the chase camera, the photo rig and the character on foot out of the controller, so those
// must be stored before this runs. The first half builds the minimap, the second the navigation
// system on a canvas of its own.
void Navigation(CampaignBuild& b) {
    GameManager& gm = *b.gm;
    GameObject* mapCanvas = Canvas(b, "MinimapCanvas", 8);
    RectTransform* frame = HudLayout::Box(b.scene, "Minimap", mapCanvas, {1, 1}, {-20, -20}, {230, 230});
    b.ui.Paint(frame->gameObject(), MenuArt::oliveDark, MenuArt::Plate());
    // A 214 view centred in the 230 frame leaves an edge of 8 all round.
    RectTransform* panel = HudLayout::Box(b.scene, "MinimapView", frame->gameObject(), {0.5f, 0.5f}, {0, 0}, {214, 214});
    auto* renderer = panel->gameObject()->AddComponent<MiniMapRenderer>();
    renderer->roads = b.roads;
    // The route component lives on the roads' object and not on the minimap, so switching the
    // minimap frame off does not deactivate it.
    auto* route = b.roads->gameObject()->AddComponent<MiniMapRoute>();
    route->roads = b.roads;
    renderer->route = route;
    frame->gameObject()->AddComponent<MinimapPlacement>()->gm = &gm;
    frame->gameObject()->SetActive(false);  // the end of the intro shows it
    gm.mapSettings.minimapRenderFolder = frame->gameObject();
    gm.mapSettings.minimapRenderer = renderer;
    gm.mapSettings.minimapRoutes = route;
    // One map camera for each way of getting about: driving, on foot and taking photos. Each is
    // parented to the thing it follows.
    gm.mapSettings.rccMapCamera = MapCamera(b, "RccMapCamera", b.truck, 90.0f);
    gm.mapSettings.tpsMapCamera = MapCamera(b, "TpsMapCamera", gm.tpsCharacterThings.tpsCharacter->gameObject(), 40.0f);
    gm.mapSettings.fpsMapCamera = MapCamera(b, "FpsMapCamera", gm.fpsCamera.get(), 90.0f);
    // The truck's map is the one in use at the start. The other two are only stored, ready to be
    // passed to SetMapCamera when the mode changes.
    renderer->SetMapCamera(gm.mapSettings.rccMapCamera.get());

    GameObject* nav = Canvas(b, "HudNavigationCanvas", 6);
    auto* system = nav->AddComponent<HudNavigationSystem>();
    // Camera and player are given as a pair, and the pair must match: the chase camera goes with
    // the truck.
    system->ChangePlayer(gm.hudNavigationSettings.rccHnsCamera.get(), b.truck->transform());
    nav->SetActive(false);
    gm.hudNavigationSettings.navigationSystem = system;
    gm.hudNavigationCanvas = nav;
    // The trailer is optional, and without one there is nothing to mark. With one, the marker
    // floats 3.5 above the trailer's origin.
    if (gm.trailer) {
        auto* marker = gm.trailer->AddComponent<HudNavigationElement>();
        marker->color = CampaignArt::hazard;
        marker->offset = Vector3(0, 3.5f, 0);
    }
}

// ---- panels ----

void PausePanel(CampaignBuild& b, GameObject* canvas) {
    GameManager& gm = *b.gm;
    GameObject* panel = Card(b, "PausePanel", canvas, {760, 520}, "PAUSED", MenuArt::sand);
    GameObject* card = CardOf(panel);
    // The three buttons sit at -230, 0 and 230 from the middle of the card. Each is 200 wide, so
    // the gaps are 30.
    ButtonOn(b, "ResumeButton", card, {0.5f, 0}, {-230, 30}, {200, 64}, "RESUME", Style::Primary, Call(&gm, &GameManager::ResumeFn));
    ButtonOn(b, "PauseRestartButton", card, {0.5f, 0}, {0, 30}, {200, 64}, "RESTART", Style::Secondary,
             Call(&gm, &GameManager::RestartFn));
    ButtonOn(b, "PauseHomeButton", card, {0.5f, 0}, {230, 30}, {200, 64}, "HOME", Style::Danger, Call(&gm, &GameManager::HomeFn));
    b.ui.LabelAt("MusicLabel", card, {0, 1}, {40, -100}, {160, 40}, "MUSIC", 22, MenuArt::khaki, TextAnchor::MiddleLeft);
    gm.musicSlider = b.ui.MakeSlider("MusicSlider", card, {0, 1}, {200, -100}, {320, 40});
    gm.musicValueText = b.ui.LabelAt("MusicValueText", card, {0, 1}, {540, -100}, {90, 40}, "100%", 22, MenuArt::white);
    b.ui.LabelAt("SoundLabel", card, {0, 1}, {40, -160}, {160, 40}, "SOUND", 22, MenuArt::khaki, TextAnchor::MiddleLeft);
    gm.soundSlider = b.ui.MakeSlider("SoundSlider", card, {0, 1}, {200, -160}, {320, 40});
    gm.soundValueText = b.ui.LabelAt("SoundValueText", card, {0, 1}, {540, -160}, {90, 40}, "100%", 22, MenuArt::white);
    Ref<GameManager> target = &gm;
    // The new value is dropped on purpose of the signature: ChangeMusicValue takes no argument, so
    // the slider itself, stored in gm.musicSlider above, is where the value can be read. The sound
    // slider works in the same way.
    gm.musicSlider->onValueChanged.AddListener([target](float) {
        if (target) target->ChangeMusicValue();
    });
    gm.soundSlider->onValueChanged.AddListener([target](float) {
        if (target) target->ChangeSoundValue();
    });
    Button* on = ButtonOn(b, "MusicOnButton", card, {0, 1}, {640, -100}, {90, 44}, "ON", Style::Dark,
                          Call(&gm, &GameManager::MusicOnFn), 18);
    gm.musicOnSelectImage = b.ui.Highlight(on->gameObject(), "MusicOnSelected");
    Button* off = ButtonOn(b, "MusicOffButton", card, {0, 1}, {640, -152}, {90, 44}, "OFF", Style::Dark,
                           Call(&gm, &GameManager::MusicOffFn), 18);
    gm.musicOffSelectImage = b.ui.Highlight(off->gameObject(), "MusicOffSelected");
    // Both marks follow from this one flag, as opposites, so exactly one of ON and OFF is lit when
    // the panel first opens.
    const bool musicOn = true;
    gm.musicOnSelectImage->SetActive(musicOn);
    gm.musicOffSelectImage->SetActive(!musicOn);
    const std::array<const char*, 3> schemes = {"SteeringWheelButton", "TouchButtonsButton", "TiltButton"};
    const std::array<const char*, 3> captions = {"WHEEL", "BUTTONS", "TILT"};
    std::vector<Ref<GameObject>> selected;
    // The index is both the place and the scheme number sent to ChangeControl: 0 is WHEEL at -200,
    // 1 is BUTTONS at 0, 2 is TILT at 200.
    for (int i = 0; i < 3; ++i) {
        Ref<GameManager> t = &gm;
        Button* scheme = ButtonOn(
            b, schemes[static_cast<std::size_t>(i)], card, {0.5f, 1}, {-200.0f + 200.0f * static_cast<float>(i), -240},
            {180, 56}, captions[static_cast<std::size_t>(i)], Style::Dark,
            [t, i] {
                if (t) t->ChangeControl(i);
            },
            20);
        // Collected in the same order, so a mark's index equals the scheme number. Unlike the
        // speed marks, none of these is switched on or off here.
        selected.emplace_back(b.ui.Highlight(scheme->gameObject()));
    }
    gm.controlsSelectedImages = selected;
    panel->SetActive(false);
    // Slot 1 is the pause card; Panels puts the fail card in slot 0 and the complete card in slot
    // 2.
    gm.panels[1] = panel;
}

// Serves both the fail and the complete card; the flag at the end adds the NEXT button. The cash
// argument is only a caption: showing "-300" or "+500" moves no money here.
GameObject* ResultPanel(CampaignBuild& b, GameObject* canvas, std::string_view name, std::string_view title,
                        const Color& colour, std::string_view cash, bool next) {
    GameManager& gm = *b.gm;
    GameObject* panel = Card(b, name, canvas, {700, 380}, title, colour);
    GameObject* card = CardOf(panel);
    b.ui.LabelAt("Reward", card, {0.5f, 1}, {0, -110}, {600, 60}, cash, 44, MenuArt::gold);
    // The name has to end in the five letters of "Panel". The stem keeps the buttons of the two
    // cards apart, as in FailHomeButton and CompleteHomeButton.
    const std::string stem(name.substr(0, name.size() - 5));  // "Complete" from "CompletePanel"
    // x is where the leftmost button goes. With NEXT the row is -220, 0, 220; without it RESTART
    // stands at -110 and HOME at 110, so both rows are centred.
    float x = next ? -220.0f : -110.0f;
    if (next) {
        ButtonOn(b, stem + "NextButton", card, {0.5f, 0}, {x, 36}, {200, 66}, "NEXT", Style::Primary, Call(&gm, &GameManager::NextFn));
        x += 220.0f;
    }
    ButtonOn(b, stem + "RestartButton", card, {0.5f, 0}, {x, 36}, {200, 66}, "RESTART", Style::Secondary,
             Call(&gm, &GameManager::RestartFn));
    ButtonOn(b, stem + "HomeButton", card, {0.5f, 0}, {x + 220.0f, 36}, {200, 66}, "HOME", Style::Danger,
             Call(&gm, &GameManager::HomeFn));
    panel->SetActive(false);
    return panel;
}

// A banner across the screen (the first second of a result), with the level's picture.
GameObject* Banner(CampaignBuild& b, GameObject* canvas, std::string_view name, std::string_view text, const Color& colour,
                   std::vector<Ref<GameObject>>& images) {
    RectTransform* band = b.ui.At(name, canvas, {0.5f, 0.5f}, {0, 40}, {1280, 200});
    b.ui.Paint(band->gameObject(), Color(0.05f, 0.06f, 0.04f, 0.85f));
    b.ui.LabelAt("Text", band->gameObject(), {0.5f, 0.5f}, {0, 30}, {1200, 100}, text, 72, colour);
    // One slot for each level, so the list can be indexed by level number. Only the slot of the
    // level being built is filled below; the others stay null and must be tested before use.
    images.assign(CampaignRules::levelCount, nullptr);
    // What is stored as the level's image is a text label showing the level's name.
    GameObject* image = b.ui.LabelAt("Level" + std::to_string(b.level), band->gameObject(), {0.5f, 0.5f}, {0, -55},
                                     {1000, 50}, b.levelData.name, 30, MenuArt::sand)
                            ->gameObject();
    // The label and the band are switched off separately, so activating the band alone shows the
    // headline without the level's name.
    image->SetActive(false);
    images[static_cast<std::size_t>(b.level)] = image;
    band->gameObject()->SetActive(false);
    return band->gameObject();
}

void TollPanel(CampaignBuild& b, GameObject* canvas) {
    GameObject* panel = Card(b, "TollPanel", canvas, {640, 360}, "TOLL GATE", MenuArt::amber);
    GameObject* card = CardOf(panel);
    // The amount stands in two captions, here and on the first button. Neither charges anything,
    // so both must be kept in step with the sum that is really taken.
    b.ui.LabelAt("Price", card, {0.5f, 1}, {0, -110}, {560, 50}, "Pay 200 to pass", 30, MenuArt::white);
    // The two ways to pay; the toll's story binds them.
    b.ui.MakeButton("PayCashButton", card, {0.5f, 0}, {-140, 36}, {240, 70}, "PAY 200", Style::Primary, 26);
    Button* ad = b.ui.MakeButton("PayAdButton", card, {0.5f, 0}, {140, 36}, {240, 70}, "WATCH AD", Style::Secondary, 26);
    b.ui.AdBadge(ad->gameObject());
    panel->SetActive(false);
    b.gm->toolGateEntryPanel = panel;
}

void InstructionPanel(CampaignBuild& b, GameObject* canvas) {
    GameManager& gm = *b.gm;
    // Indexed by level number like the banner images: the slot of the level being built gets its
    // card, the rest stay null.
    gm.insPanels.assign(CampaignRules::levelCount, nullptr);
    GameObject* panel = Card(b, "InsPanel" + std::to_string(b.level), canvas, {760, 420}, b.levelData.name, MenuArt::amber);
    GameObject* card = CardOf(panel);
    Text* brief = b.ui.LabelAt("Briefing", card, {0.5f, 1}, {0, -100}, {680, 200}, b.levelData.briefing, 26, MenuArt::white,
                               TextAnchor::UpperCenter, false);
    brief->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    ButtonOn(b, "InsOkButton", card, {0.5f, 0}, {0, 36}, {220, 70}, "OK", Style::Primary, Call(&gm, &GameManager::InsPanelOkFn), 30);
    panel->SetActive(false);
    gm.insPanels[static_cast<std::size_t>(b.level)] = panel;
}

void Loading(CampaignBuild& b, GameObject* canvas) {
    GameObject* panel = Shade(b, "LoadingPanel", canvas, 0.95f);
    b.ui.LabelAt("LoadingTitle", panel, {0.5f, 0.5f}, {0, 40}, {800, 80}, "LOADING", 56, MenuArt::sand);
    // The bar is a plain painted strip. No reference to it is stored, only the panel around it, so
    // nothing here ties it to any progress.
    RectTransform* bar = b.ui.At("LoadingBar", panel, {0.5f, 0.5f}, {0, -40}, {500, 18});
    b.ui.Paint(bar->gameObject(), MenuArt::amber, MenuArt::Rounded());
    panel->SetActive(false);
    b.gm->loadingPanel = panel;
}

// The missile alert: sirens, jets overhead and a warning across the top.
void MissileAlert(CampaignBuild& b, GameObject* canvas) {
    // Sounds and warning share this one folder, so a single SetActive on it switches them all. It
    // is built for every level, unlike the bank's panels.
    GameObject* folder = b.ui.Fill("MissileDetectSounds", canvas)->gameObject();
    auto* siren = folder->AddComponent<AudioSource>();
    siren->clip = AudioLibrary::Get("siren");
    // Only the siren is set to loop; the jets' source keeps its default.
    siren->loop = true;
    GameObject* jets = b.scene.CreateGameObject("Jets", folder);
    auto* roar = jets->AddComponent<AudioSource>();
    roar->clip = AudioLibrary::Get("jets");
    roar->volume = 0.8f;
    RectTransform* band = b.ui.At("MissileAlert", folder, {0.5f, 1}, {0, -90}, {620, 70});
    b.ui.Paint(band->gameObject(), Color(0.6f, 0.08f, 0.05f, 0.85f), MenuArt::Plate());
    b.ui.LabelAt("Text", band->gameObject(), {0.5f, 0.5f}, {0, 0}, {600, 60}, "MISSILE ALERT", 40, MenuArt::white);
    folder->SetActive(false);
    b.gm->lvl2MissileDetectSoundsFolder = folder;
}

// The bank's on-foot panels (level 3): what the player is sent to do first.
void BankPanels(CampaignBuild& b, GameObject* canvas) {
    GameManager& gm = *b.gm;
    // Builds one hidden note and returns it. All the notes share one place at the top of the
    // screen, and the code panel below starts at the same height, so showing two at once would
    // stack them.
    auto note = [&](std::string_view name, std::string_view text) {
        RectTransform* box = b.ui.At(name, canvas, {0.5f, 1}, {0, -110}, {760, 80});
        b.ui.Paint(box->gameObject(), Color(0.05f, 0.06f, 0.04f, 0.8f), MenuArt::Plate());
        b.ui.LabelAt("Text", box->gameObject(), {0.5f, 0.5f}, {0, 0}, {740, 70}, text, 26, MenuArt::white);
        box->gameObject()->SetActive(false);
        return box->gameObject();
    };
    gm.lvl4ObjectivePanel = note("ObjectivePanel", "Search the bank: follow the footprints.");
    gm.lvl4SignOnWallPanel = note("SignOnWallPanel", "Look for signs on the walls.");
    gm.lvl4GoToFriendPanel = note("GoToFriendPanel", "Go back to your friend.");
    // The code panel: a digit of a clue, or the whole code bought with an ad.
    RectTransform* code = b.ui.At("ShowCodeImage", canvas, {0.5f, 1}, {0, -110}, {340, 130});
    b.ui.Paint(code->gameObject(), Color(0.05f, 0.06f, 0.04f, 0.85f), MenuArt::Plate());
    b.ui.LabelAt("Caption", code->gameObject(), {0.5f, 1}, {0, -22}, {320, 30}, "BOMB CODE", 20, MenuArt::sand);
    // Starts without text. The digits go in through this reference, while the box around them is
    // shown and hidden through lvl4ShowCodeImage.
    gm.showCodeText = b.ui.LabelAt("Text", code->gameObject(), {0.5f, 0.5f}, {0, -14}, {320, 80}, "", 64, MenuArt::gold);
    code->gameObject()->SetActive(false);
    gm.lvl4ShowCodeImage = code->gameObject();
    // Made with MakeButton directly, so no click is bound here; the same goes for SHOW CODE below.
    // Whoever shows these buttons has to give them their action.
    Button* investigate = b.ui.MakeButton("InvestigateButton", canvas, {1, 0}, {-360, 40}, {200, 70}, "INVESTIGATE",
                                          Style::Primary, 22);
    investigate->gameObject()->SetActive(false);
    gm.lvl4InvestigateBton = investigate->gameObject();
    Button* showCode = b.ui.MakeButton("ShowCodeWithAdButton", canvas, {0, 0.5f}, {20, 0}, {220, 70}, "SHOW CODE",
                                       Style::Secondary, 22);
    b.ui.AdBadge(showCode->gameObject());
    showCode->gameObject()->SetActive(false);
    gm.showCodeWithAdBton = showCode->gameObject();
}

void Panels(CampaignBuild& b) {
    GameManager& gm = *b.gm;
    GameObject* canvas = Canvas(b, "PanelsCanvas", 30);
    // The list must have its size before any card is made, because the cards are stored by index
    // and indexing does not grow a vector.
    gm.panels.assign(3, nullptr);
    gm.panels[0] = ResultPanel(b, canvas, "FailPanel", "MISSION FAILED", MenuArt::alert, "-300", false);
    gm.panels[2] = ResultPanel(b, canvas, "CompletePanel", "MISSION COMPLETE", MenuArt::amber, "+500", true);
    PausePanel(b, canvas);
    // The banner fills the list passed as its last argument, so victory and defeat each get labels
    // of their own.
    gm.victoryPanel = Banner(b, canvas, "VictoryPanel", "VICTORY", MenuArt::gold, gm.victoryLevelImages);
    gm.defeatPanel = Banner(b, canvas, "DefeatPanel", "DEFEAT", MenuArt::alert, gm.defeatLevelImages);
    TollPanel(b, canvas);
    InstructionPanel(b, canvas);
    MissileAlert(b, canvas);
    // In the other levels these panels are not made, and the controller's fields for them are left
    // as they were.
    if (b.level == 3) BankPanels(b, canvas);
    RectTransform* coins = b.ui.At("NoEnoughCoinsPanel", canvas, {0.5f, 0.5f}, {0, 0}, {500, 120});
    b.ui.Paint(coins->gameObject(), MenuArt::panel, MenuArt::Plate());
    b.ui.LabelAt("Text", coins->gameObject(), {0.5f, 0.5f}, {0, 0}, {480, 100}, "NOT ENOUGH CASH", 32, MenuArt::alert);
    coins->gameObject()->SetActive(false);
    gm.noEnoughCoinsPanel = coins->gameObject();
    Loading(b, canvas);
    // The fade gets a canvas of its own, with order 40 against the panels' 30. It is stored with
    // the animations handler, not with the controller like the rest.
    GameObject* black = Shade(b, "BlackPanel", Canvas(b, "FadeCanvas", 40), 1.0f);
    black->SetActive(false);
    b.handler->blackPanel = black;
}

// ---- music ----

GameObject* Music(CampaignBuild& b, std::string_view name, std::string_view clip) {
    // Each track is an object of its own, so music is changed by switching objects on and off.
    // Being created inactive, all three are silent while the level is put together.
    GameObject* go = b.Group(name, nullptr);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = AudioLibrary::Get(clip);
    source->loop = true;
    go->SetActive(false);
    return go;
}

}  // namespace

// Expects the controller, the truck, the roads, the handler and the character on foot to be in
// place. The rigs come first because Navigation reads their cameras, and ModeToggle follows
// DrivingHud because it needs that canvas. The pad controls come last, when everything above
// exists.
void BuildCampaignHud(CampaignBuild& b) {
    GameManager& gm = *b.gm;
    ChaseRig(b);
    PhotoRig(b);
    GameObject* hud = DrivingHud(b);
    ModeToggle(b, hud);
    Navigation(b);
    Panels(b);
    gm.bgm = Music(b, "DriveMusic", "music_drive");
    gm.lvl3FightBgm = Music(b, "FightMusic", "music_fight");
    gm.lvl4BankBgm = Music(b, "BankMusic", "music_bank");
    // The trailer's marker until it is hitched.
    if (gm.trailer) {
        // Parented to the trailer, so the sparkle moves with it; the position below is in the
        // trailer's own frame.
        GameObject* sparkle = b.Group("TrailerAttachParticles", gm.trailer.get());
        sparkle->transform()->SetLocalPosition({0, 0.5f, 4.2f});
        auto* fx = sparkle->AddComponent<ParticleSystem>();
        fx->main.startLifetime = 1.2f;
        fx->main.startSpeed = ParticleRange<float>(1.0f, 2.5f);
        fx->main.startSize = ParticleRange<float>(0.15f, 0.35f);
        fx->main.startColor = CampaignArt::ringGold;
        fx->main.maxParticles = 60;
        // 30 particles a second, each living 1.2 seconds, makes about 36 alive at once, well under
        // the cap of 60. Raising the rate or the lifetime past that cap would thin the effect out.
        fx->emission.rateOverTime = 30.0f;
        fx->shape.angle = 15.0f;
        fx->render.additive = true;
        // Tips the cone from the object's z axis to straight up, the opposite turn to the 90
        // degrees that makes the map cameras look down.
        sparkle->transform()->SetLocalEulerAngles({-90, 0, 0});
        gm.trailerAttachParticles = sparkle;
    }
    BuildCampaignPadControls(b);
}

}  // namespace fc
