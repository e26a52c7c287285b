/*
 * Builds the tug-of-war scene in one pass: it creates the objects, adds their components and hands
 * each component the references it needs. The controller and the referee component are made first,
 * because the rope, sounds and HUD all point at them. Rope, flag and both teams are children of
 * one marker object, so moving that marker carries them together while field, crowd and voices
 * stay put. The controller receives the marker, the finish points, the team animators and the pull
 * slider; the referee component receives the HUD parts to show or hide. After the build, the code
 * left to run here is the button callbacks.
 */
#include "content/tugofwar/TugOfWarScene.h"

#include "content/battle/models/ModelParts.h"
#include "content/common/Stage.h"
#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/tugofwar/TeamGrunts.h"
#include "game/tugofwar/TugOfWarController.h"
#include "game/tugofwar/TugOfWarReferee.h"
#include "game/tugofwar/TugRope.h"
#include "game/tugofwar/TugRopeGrip.h"
#include "kits/character/SoldierModel.h"

#include <string>

namespace fc {
namespace {

using Style = MenuWidgets::Style;

// The field, along x: the computer's team on the left (-x), the player's on
// the right, seen from the crowd's side (-z).
constexpr float finishLineX = 2.5f;   // each finish line's distance from the middle
constexpr int teamSize = 4;
constexpr float firstPuller = 1.1f;   // the front soldier's distance from the flag
constexpr float pullerSpacing = 0.95f;
// Shared by the marker and both finish points, so they differ along x alone. The soldiers are
// lowered by the same amount, so a change here keeps their feet at ground level.
constexpr float ropeHeight = 1.16f;
// 1.1 + 0.95 * 4 = 4.9, while the last soldier stands at 1.1 + 0.95 * 3 = 3.95, which leaves one
// spacing of loose rope behind him.
constexpr float ropeEnd = firstPuller + pullerSpacing * teamSize;  // the rope trails past the last one
constexpr int segmentsPerSide = 14;

const Color grass{0.33f, 0.45f, 0.22f, 1.0f};
const Color dirt{0.55f, 0.45f, 0.30f, 1.0f};
const Color chalk{0.95f, 0.95f, 0.90f, 1.0f};
const Color hemp{0.72f, 0.60f, 0.38f, 1.0f};
const Color flagRed{0.80f, 0.14f, 0.10f, 1.0f};
const Color pole{0.25f, 0.20f, 0.14f, 1.0f};

void SetLook(Scene& scene) {
    Stage::SetLook({.ambient = Color(0.42f, 0.42f, 0.44f),
                    .skyTop = Color(0.28f, 0.48f, 0.76f),
                    .skyHorizon = Color(0.82f, 0.84f, 0.80f),
                    .skyBottom = Color(0.40f, 0.42f, 0.30f),
                    .fog = Color(0.80f, 0.82f, 0.80f),
                    .fogDensity = 0.006f});
    Stage::AddSun(scene, {.name = "TugSun", .euler = {48.0f, 30.0f, 0.0f}, .color = Color(1.0f, 0.96f, 0.88f)});
}

void AddCamera(Scene& scene) {
    const Vector3 eye{0.0f, 1.9f, -6.6f};
    // The rotation is worked out from the eye and a point near the rope's middle, so the eye can
    // be moved without working out new angles.
    Stage::AddCamera(scene, {.name = "TugCamera", .eye = eye, .rotation = Stage::Facing(eye, {0.0f, 0.95f, 0.4f}),
                             .fieldOfView = 56.0f});
}

// Grass, the pulling strip, the centre line and the two finish lines.
void AddField(Scene& scene, GameObject* root, Transform*& aiFinish, Transform*& playerFinish) {
    Stage::AddGround(scene, root, "Ground", {0.0f, 0.0f, 6.0f}, 60.0f, 40.0f, grass);
    // The flat parts are stacked to avoid sharing a surface: the strip's top is at 0.005 + 0.005 =
    // 0.01, and the chalk lines, centred at 0.012, reach 0.017. Lines level with the strip would
    // flicker against it.
    AddPart(scene, root, PrimitiveType::Box, "Strip", {0.0f, 0.005f, 0.0f}, {18.0f, 0.01f, 2.6f}, dirt);
    AddPart(scene, root, PrimitiveType::Box, "CentreLine", {0.0f, 0.012f, 0.0f}, {0.06f, 0.01f, 2.6f}, chalk);
    AddPart(scene, root, PrimitiveType::Box, "AiFinishLine", {-finishLineX, 0.012f, 0.0f}, {0.12f, 0.01f, 2.6f},
            chalk);
    AddPart(scene, root, PrimitiveType::Box, "PlayerFinishLine", {finishLineX, 0.012f, 0.0f}, {0.12f, 0.01f, 2.6f},
            chalk);
    // The rope's marker travels between points at rope height above the lines.
    aiFinish = AddPivot(scene, root, "AiFinishPoint", {-finishLineX, ropeHeight, 0.0f})->transform();
    // Both points go back to the caller through the reference parameters, as the controller needs
    // them and the chalk boxes are only for show.
    playerFinish = AddPivot(scene, root, "PlayerFinishPoint", {finishLineX, ropeHeight, 0.0f})->transform();
    // Flags on poles mark the finish lines for the crowd.
    for (float side : {-1.0f, 1.0f}) {
        // At z = 1.5 the poles stand just outside the strip, whose edge is at 2.6 / 2 = 1.3.
        GameObject* flag = AddPivot(scene, root, side < 0.0f ? "AiFinishFlag" : "PlayerFinishFlag",
                                    {side * finishLineX, 0.0f, 1.5f});
        AddPart(scene, flag, PrimitiveType::Cylinder, "Pole", {0.0f, 0.9f, 0.0f}, {0.05f, 0.9f, 0.05f}, pole);
        // The offset follows the side, so each cloth flies outwards from its pole: 0.27 out and
        // 0.5 wide, it covers 0.02 to 0.52 from the pole's axis.
        AddPart(scene, flag, PrimitiveType::Box, "Cloth", {side * 0.27f, 1.6f, 0.0f}, {0.5f, 0.32f, 0.02f},
                side < 0.0f ? MenuArt::steel : MenuArt::amber);
    }
}

// The rope, its flag and the teams ride on the marker ("Rope").
struct Team {
    // Filled from the front soldier backwards, so index 0 is the one nearest the flag.
    std::vector<Ref<Animator>> animators;
};

// `side` is -1 for the computer's team and +1 for the player's. It mirrors the positions and picks
// the facing, so one function serves both teams. `marker` must already be the rope's parent
// object, as the soldiers are placed relative to it.
Team AddTeam(Scene& scene, GameObject* marker, TugRope* rope, float side, const char* name, const SoldierDef& look) {
    Team team;
    GameObject* group = scene.CreateGameObject(name, marker);
    for (int i = 0; i < teamSize; ++i) {
        // For side -1 and i = 2 this gives -(1.1 + 0.95 * 2) = -3.0.
        const float x = side * (firstPuller + pullerSpacing * static_cast<float>(i));
        const float z = i % 2 == 0 ? 0.05f : -0.05f;  // in file along the rope, a little out of line
        GameObject* soldier = MakeSoldier(scene, look, group, std::string(name) + "Soldier" + std::to_string(i));
        // Facing the middle, so leaning back hauls the rope his way.
        soldier->transform()->SetLocalPositionAndRotation({x, -ropeHeight, z},
                                                          Quaternion::Euler(0.0f, side > 0.0f ? -90.0f : 90.0f, 0.0f));
        // Each soldier gets a grip of his own, and all of them refer to the one rope, so the rope
        // has to exist before the teams are added.
        auto* grip = soldier->AddComponent<TugRopeGrip>();
        grip->rope = rope;
        team.animators.emplace_back(soldier->GetComponent<Animator>());
    }
    return team;
}

// Puts the rope component on the marker itself and gives it its two end points and its pieces. The
// ends are children of the marker and so keep their distance from the flag when it moves.
TugRope* AddRope(Scene& scene, GameObject* marker) {
    auto* rope = marker->AddComponent<TugRope>();
    rope->aiEnd = AddPivot(scene, marker, "AiRopeEnd", {-ropeEnd, 0.0f, 0.0f})->transform();
    rope->playerEnd = AddPivot(scene, marker, "PlayerRopeEnd", {ropeEnd, 0.0f, 0.0f})->transform();
    GameObject* segments = scene.CreateGameObject("RopeSegments", marker);
    // Makes 14 * 2 = 28 pieces, all at the marker's origin. They are not spread out here; TugRope
    // gets their transforms through `segments`, in index order.
    for (int i = 0; i < segmentsPerSide * 2; ++i) {
        GameObject* segment = AddPart(scene, segments, PrimitiveType::Cylinder, "Segment" + std::to_string(i),
                                      {0.0f, 0.0f, 0.0f}, {0.05f, 0.1f, 0.05f}, hemp);
        rope->segments.emplace_back(segment->transform());
    }
    // The flag hangs from the rope's middle: the mark the finish lines judge.
    GameObject* flag = scene.CreateGameObject("Flag", marker);
    AddPart(scene, flag, PrimitiveType::Cylinder, "Cord", {0.0f, -0.14f, 0.0f}, {0.015f, 0.12f, 0.015f}, hemp);
    AddPart(scene, flag, PrimitiveType::Box, "Cloth", {0.0f, -0.40f, 0.0f}, {0.05f, 0.30f, 0.34f}, flagRed);
    return rope;
}

// Spectators behind a rail on the far side, and the referee by the flag.
void AddCrowd(Scene& scene, GameObject* root) {
    GameObject* crowd = scene.CreateGameObject("Crowd", root);
    for (int i = 0; i < 11; ++i) {
        // Every third spectator (0, 3, 6, 9) wears the other team's look and every even one a
        // helmet, so the two patterns mix: number 6 has both, number 7 neither.
        SoldierDef look = i % 3 == 0 ? SoldierDef::EnemyInfantry() : SoldierDef{};
        look.rifle = false;
        look.helmet = i % 2 == 0;
        GameObject* fan = MakeSoldier(scene, look, crowd, "Spectator" + std::to_string(i));
        // Runs from -7.5 to -7.5 + 1.5 * 10 = 7.5, centred on the flag. A different head count
        // needs a new start value to stay centred.
        const float x = -7.5f + 1.5f * static_cast<float>(i);
        // Odd spectators stand 0.8 further back, at z = 4.4, which makes two staggered rows. The
        // turn cycles through 168, 180 and 192 degrees, so they face the field without looking
        // drilled.
        fan->transform()->SetLocalPositionAndRotation({x, 0.0f, 3.6f + (i % 2) * 0.8f},
                                                       Quaternion::Euler(0.0f, 180.0f + (i % 3 - 1) * 12.0f, 0.0f));
    }
    AddPart(scene, crowd, PrimitiveType::Box, "Rail", {0.0f, 0.55f, 2.9f}, {18.0f, 0.07f, 0.07f}, pole);
    // Seven posts 3 apart run from -9 to 9, matching the ends of the 18 wide rail.
    for (int i = 0; i < 7; ++i) {
        AddPart(scene, crowd, PrimitiveType::Box, "RailPost" + std::to_string(i),
                {-9.0f + 3.0f * static_cast<float>(i), 0.28f, 2.9f}, {0.1f, 0.56f, 0.1f}, pole);
    }
    // This is only the figure standing by the rope. The TugOfWarReferee component sits on the
    // scene's root object and has no link to this soldier.
    SoldierDef referee;
    referee.rifle = false;
    referee.vest = false;
    referee.helmet = false;
    referee.shirtColor = Color(0.08f, 0.08f, 0.09f, 1.0f);
    referee.trousersColor = Color(0.10f, 0.10f, 0.11f, 1.0f);
    GameObject* ref = MakeSoldier(scene, referee, root, "Referee");
    ref->transform()->SetLocalPositionAndRotation({0.0f, 0.0f, 1.9f}, Quaternion::Euler(0.0f, 180.0f, 0.0f));
}

// The canvas object is created with a RectTransform because the HUD is laid out by anchors under
// it. Screen width and height weigh equally in the scale at 0.5; the reference resolution is left
// at the scaler's default.
GameObject* AddCanvas(Scene& scene) {
    GameObject* canvas = scene.CreateGameObject<RectTransform>("TugCanvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->matchWidthOrHeight = 0.5f;
    return canvas;
}

// A result card: the title, a line under it, rematch and menu.
GameObject* ResultPanel(MenuWidgets& ui, GameObject* canvas, const char* name, const char* title, const char* line,
                        const Color& titleColor, TugOfWarReferee* referee) {
    // The shade fills the canvas and the card is its child, so switching this one object shows or
    // hides the whole result.
    GameObject* panel = ui.Fill(name, canvas)->gameObject();
    ui.Paint(panel, MenuArt::shade);
    RectTransform* card = ui.At("Card", panel, {0.5f, 0.5f}, {0.0f, 10.0f}, {640.0f, 360.0f});
    ui.Paint(card->gameObject(), MenuArt::panel, MenuArt::Plate());
    ui.LabelAt("Title", card->gameObject(), {0.5f, 1.0f}, {0.0f, -30.0f}, {600.0f, 90.0f}, title, 72, titleColor);
    ui.LabelAt("Line", card->gameObject(), {0.5f, 1.0f}, {0.0f, -128.0f}, {600.0f, 50.0f}, line, 26, MenuArt::sand,
               TextAnchor::MiddleCenter, false);
    // The callbacks capture a Ref and test it on each click, so a button pressed once the referee
    // is gone does nothing. A captured raw pointer could not be tested that way.
    Ref<TugOfWarReferee> self = referee;
    Button* rematch = ui.MakeButton("RematchButton", card->gameObject(), {0.5f, 0.0f}, {-150.0f, 40.0f},
                                    {260.0f, 80.0f}, "REMATCH", Style::Primary, 32);
    ui.OnClick(rematch, [self] {
        if (self) self->RematchFn();
    });
    Button* menu = ui.MakeButton("MenuButton", card->gameObject(), {0.5f, 0.0f}, {150.0f, 40.0f}, {260.0f, 80.0f},
                                 "MENU", Style::Dark, 32);
    ui.OnClick(menu, [self] {
        if (self) self->MenuFn();
    });
    // Hidden until the result is known; the caller stores the returned object in the referee,
    // which is the handle for showing it.
    panel->SetActive(false);
    return panel;
}

// Needs the finished controller and referee: the slider is stored in the first, the panels and the
// pull area in the second.
void AddHud(Scene& scene, TugOfWarController* contest, TugOfWarReferee* referee) {
    GameObject* canvas = AddCanvas(scene);
    MenuWidgets ui(scene);
    GameObject* clicks = scene.CreateGameObject("TugButtonSounds");
    auto* click = clicks->AddComponent<AudioSource>();
    click->clip = AudioLibrary::Get("ui_click");
    // Without this the click would sound once as the scene starts.
    click->playOnAwake = false;
    // Set before the first button is made, so one source serves the back button and both result
    // cards.
    ui.clickSound = click;

    RectTransform* header = ui.At("TugHeader", canvas, {0.5f, 1.0f}, {0.0f, 0.0f}, {2000.0f, 84.0f});
    ui.Paint(header->gameObject(), Color(0.8f, 0.8f, 0.8f), MenuArt::Camo(), false);
    ui.Label("TugTitle", header->gameObject(), "TUG OF WAR", 40, MenuArt::sand);
    ui.LabelAt("AiTeamLabel", canvas, {0.0f, 1.0f}, {40.0f, -100.0f}, {300.0f, 40.0f}, "GREY COMPANY", 26,
               MenuArt::steel, TextAnchor::MiddleLeft);
    ui.LabelAt("PlayerTeamLabel", canvas, {1.0f, 1.0f}, {-40.0f, -100.0f}, {300.0f, 40.0f}, "YOUR SQUAD", 26,
               MenuArt::amber, TextAnchor::MiddleRight);

    Button* back = ui.MakeButton("TugBackButton", canvas, {0.0f, 1.0f}, {24.0f, -10.0f}, {170.0f, 64.0f}, "MENU",
                                 Style::Dark, 26);
    Ref<TugOfWarReferee> self = referee;
    ui.OnClick(back, [self] {
        if (self) self->MenuFn();
    });

    // The pull: hold the slider and drag it right; let go and it springs back.
    RectTransform* hudRect = ui.At("PullHud", canvas, {0.5f, 0.0f}, {0.0f, 24.0f}, {860.0f, 150.0f});
    GameObject* hud = hudRect->gameObject();
    ui.LabelAt("PullHint", hud, {0.5f, 1.0f}, {0.0f, 0.0f}, {860.0f, 44.0f}, "HOLD AND DRAG RIGHT TO PULL", 28,
               MenuArt::white);
    Slider* slider = ui.MakeSlider("PullSlider", hud, {0.5f, 0.0f}, {0.0f, 10.0f}, {820.0f, 90.0f});
    // Starts the pull at zero without raising a value change while the scene is still being built.
    slider->SetValueWithoutNotify(0.0f);
    contest->playerPullSlider = slider;

    referee->victoryPanel = ResultPanel(ui, canvas, "VictoryPanel", "VICTORY!", "Your squad hauled the flag home.",
                                        MenuArt::gold, referee);
    referee->defeatPanel = ResultPanel(ui, canvas, "DefeatPanel", "DEFEAT", "The grey company took the rope.",
                                       MenuArt::alert, referee);
    // Hint and slider are both children of this object, so the referee can switch them off
    // together.
    referee->pullHud = hud;
}

// One looping crowd source and one voice per team. The voices hang from the root and not from the
// marker, so they do not slide along with the rope.
void AddSounds(Scene& scene, GameObject* root, TugOfWarController* contest) {
    GameObject* crowdSound = scene.CreateGameObject("CrowdSound", root);
    auto* crowd = crowdSound->AddComponent<AudioSource>();
    crowd->clip = AudioLibrary::Get("crowd_loop");
    crowd->loop = true;
    crowd->volume = 0.45f;
    const AudioClipPtr grunt = AudioLibrary::Get("grunt");
    for (bool player : {false, true}) {
        GameObject* voiceObject = scene.CreateGameObject(player ? "PlayerTeamVoice" : "AiTeamVoice", root);
        // 3.5 lies within the team's starting span of 1.1 to 3.95, so each voice comes from its
        // own side.
        voiceObject->transform()->SetPosition({player ? 3.5f : -3.5f, 1.5f, 0.0f});
        auto* voice = voiceObject->AddComponent<AudioSource>();
        voice->playOnAwake = false;
        voice->spatialBlend = 0.6f;
        voice->minDistance = 4.0f;
        voice->maxDistance = 60.0f;
        auto* grunts = voiceObject->AddComponent<TeamGrunts>();
        grunts->contest = contest;
        grunts->playerTeam = player;
        grunts->voice = voice;
        grunts->clip = grunt;
        // Both teams share the clip and the contest, so separate seeds keep their two components
        // from being set up alike.
        grunts->seed = player ? 11u : 23u;
    }
}

}  // namespace

void BuildTugOfWarScene(Scene& scene) {
    SetLook(scene);
    AddCamera(scene);
    GameObject* root = scene.CreateGameObject("TugOfWar");
    // Created before everything else, since the later steps store these pointers.
    auto* contest = root->AddComponent<TugOfWarController>();
    auto* referee = root->AddComponent<TugOfWarReferee>();
    referee->contest = contest;

    Transform* aiFinish = nullptr;
    Transform* playerFinish = nullptr;
    AddField(scene, root, aiFinish, playerFinish);
    contest->aiFinishPoint = aiFinish;
    contest->playerFinishPoint = playerFinish;

    GameObject* marker = scene.CreateGameObject("Rope", root);
    // Must match the height the soldiers are lowered by: 1.16 - 1.16 = 0 puts their feet on the
    // ground.
    marker->transform()->SetPosition({0.0f, ropeHeight, 0.0f});
    contest->rope = marker->transform();
    TugRope* rope = AddRope(scene, marker);
    rope->contest = contest;
    SoldierDef ours;
    // Both teams go without rifles, as their hands are on the rope.
    ours.rifle = false;
    SoldierDef theirs = SoldierDef::EnemyInfantry();
    theirs.rifle = false;
    contest->aiAnimators = AddTeam(scene, marker, rope, -1.0f, "AiTeam", theirs).animators;
    contest->playerAnimators = AddTeam(scene, marker, rope, 1.0f, "PlayerTeam", ours).animators;

    AddCrowd(scene, root);
    AddSounds(scene, root, contest);
    AddHud(scene, contest, referee);
}

}  // namespace fc
