/*
 * Turns level data into scene objects for a battle and its opening camera sequence.
 * BuildBattleLevels fills a list with one entry per level and hands the chosen one to BuildLevel,
 * which lays out the start point, scenery and wave groups through Place. Wave groups, vehicles,
 * the reward showcase and the intro folder are all left inactive, so other code must switch them
 * on. The intro is built separately and handed over through b.screens.startCutSceneFolder.
 */
#include "content/battle/BattleArt.h"
#include "content/battle/BattleBuild.h"
#include "content/battle/BattleKinds.h"
#include "content/battle/BattleLevelFile.h"
#include "content/menu/MenuArt.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleIntro.h"
#include "engine/ui/BindingLabel.h"
#include "game/battle/BattleKeyboardControls.h"
#include "game/battle/Manager.h"

#include <cmath>
#include <string>

namespace fc {
namespace {

// Placed and named: the file's name, else the kind's object name and its
// place in its list ("Dummy0", "GunPost2"; vehicles "PopUpDummyV1").
GameObject* Place(BattleBuild& b, const BattleKind& kind, const BattlePlacement& p, GameObject* parent,
                  const std::string& suffix = {}) {
    // A kind without a maker, or a maker that returns null, gives null. The scenery and unit loops
    // ignore that result; the vehicle loop tests it before scheduling.
    GameObject* go = kind.make ? kind.make(b, p, parent) : nullptr;
    if (!go) return nullptr;
    go->SetName(p.name.empty() ? go->name() + suffix : p.name);
    // Position and yaw are local to the parent, so a placement follows its wave group or scenery
    // folder.
    go->transform()->SetLocalPosition(p.position);
    go->transform()->SetLocalRotation(Quaternion::Euler(0.0f, p.yaw, 0.0f));
    return go;
}

// The soldier's own cover at the start: a low arc of sandbags in front.
void BuildFoxhole(BattleBuild& b, GameObject* start) {
    // Parented to the start point, so the arc turns with the level's start yaw and stays in front
    // of the soldier.
    GameObject* foxhole = b.Object("Foxhole", start);
    for (int row = 0; row < 2; ++row) {
        for (int i = -4; i <= 4; ++i) {
            // Nine bags a row, 13 degrees apart: the lower row spans -52 to 52 degrees, the upper
            // one -45.5 to 58.5. The half step of 6.5 sets upper bags over the joints below, as in
            // brickwork.
            const float angle = static_cast<float>(i) * 13.0f + (row ? 6.5f : 0.0f);
            const float rad = angle * 0.01745f;
            // Angle 0 lies on local +Z, so sine gives x and cosine gives z: the middle lower bag
            // lands at (0, 0.2, 1.45). The factor 0.01745 above turns degrees into radians.
            const Vector3 at{std::sin(rad) * 1.45f, 0.2f + static_cast<float>(row) * 0.36f, std::cos(rad) * 1.45f};
            // The sum can be negative, but -3 % 2 is -1, which still counts as true, so the two
            // colours alternate across the middle too.
            GameObject* bag = b.Block("Sandbag", foxhole, at, {0.62f, 0.34f, 0.36f},
                                      (i + row) % 2 ? BattleArt::sandbag : BattleArt::sandbagDark, {0, angle, 0});
            bag->SetTag("Sand");
        }
    }
}

// A spinning supply crate on a stand, seen by its own camera while the HUD
// is away after the last wave.
GameObject* BuildRewardShowcase(BattleBuild& b, GameObject* parent) {
    GameObject* showcase = b.Object("RewardShowcase", parent, {0, -400, 0});
    // Pitched 11 degrees from 6.8 back, the view crosses the stand's axis at about 1.3 up, between
    // the crate's centre (1.05) and the medal (2.05).
    GameObject* cameraObject = b.Object("RewardCamera", showcase, {0, 2.6f, -6.8f}, {11, 0, 0});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.10f, 0.12f, 0.08f);
    camera->fieldOfView = 42.0f;
    cameraObject->AddComponent<AudioListener>();
    GameObject* lamp = b.Object("RewardLight", showcase, {1.5f, 4, -2});
    auto* light = lamp->AddComponent<Light>();
    light->type = LightType::Point;
    light->range = 12.0f;
    light->intensity = 2.2f;
    light->color = Color(1.0f, 0.92f, 0.75f);
    b.Block("Stand", showcase, {0, 0.25f, 0}, {2.2f, 0.5f, 2.2f}, BattleArt::concreteDark, {}, false);
    // Everything that turns hangs under this pivot; the stand stays outside it and keeps still.
    // The animation track below finds the pivot by this name, so rename both together.
    GameObject* spin = b.Object("Spin", showcase, {0, 0.5f, 0});
    b.Block("Crate", spin, {0, 0.55f, 0}, {1.1f, 1.1f, 1.1f}, BattleArt::olive, {}, false);
    // Slightly wider than the crate (1.14 against 1.1), so the band stands 0.02 proud on each side
    // instead of sharing the crate's faces.
    b.Block("CrateBandA", spin, {0, 0.55f, 0}, {1.14f, 0.14f, 1.14f}, BattleArt::oliveDark, {}, false);
    b.Block("CrateStar", spin, {0, 0.62f, -0.56f}, {0.34f, 0.34f, 0.02f}, BattleArt::targetWhite, {0, 0, 45}, false);
    GameObject* medal = CreatePrimitive(b.scene, PrimitiveType::Cylinder, "Medal", spin);
    medal->transform()->SetLocalPosition({0, 1.55f, 0});
    medal->transform()->SetLocalEulerAngles({90, 0, 0});
    medal->transform()->SetLocalScale({0.5f, 0.04f, 0.5f});
    medal->GetComponent<MeshRenderer>()->sharedMaterial = SharedColourMaterial(MenuArt::gold);
    auto turn = AnimatorController::Create("RewardSpin");
    AnimatorState& state = turn->AddState("Spin", 4.0f, true);
    PoseTrack& track = state.Track("Spin", PoseProperty::LocalRotation, KeyInterpolation::Linear);
    // Five keys, a quarter turn apart, from 0 to 360 degrees. The last pose equals the first, so
    // the repeat shows no jump, and the keys between them fix the direction of the turn.
    for (int k = 0; k <= 4; ++k) track.Key(static_cast<float>(k) / 4.0f, {0.0f, 90.0f * static_cast<float>(k), 0.0f});
    showcase->AddComponent<Animator>()->SetRuntimeAnimatorController(turn);
    // Inactive until wanted, which also keeps its camera and audio listener from competing with
    // the battle's own.
    showcase->SetActive(false);
    return showcase;
}

// Builds one level's objects and the record that refers to them. The three per-wave lists each
// gain exactly one entry per pass of the wave loop, so the same index means the same wave in all
// of them; keep those pushes together.
LevelData BuildLevel(BattleBuild& b, const BattleLevelData& levelData, GameObject* levels, int number) {
    LevelData data;
    GameObject* folder = b.Object("Level" + std::to_string(number), levels);
    data.levelFolder = folder;
    GameObject* start = b.Object("StartPoint", folder, levelData.startPosition, {0, levelData.startYaw, 0});
    data.startPos = start->transform();
    BuildFoxhole(b, start);
    GameObject* scenery = b.Object("Scenery", folder);
    // The looked-up kind is dereferenced at once, so kinds must already be known to BattleKinds
    // when the data arrives here. The same holds for units and vehicles below.
    for (const BattlePlacement& p : levelData.props) Place(b, *BattleKinds::Prop(p.kind), p, scenery);
    for (std::size_t w = 0; w < levelData.waves.size(); ++w) {
        const BattleWaveData& wave = levelData.waves[w];
        GameObject* group = b.Object("Wave" + std::to_string(w), folder);
        for (std::size_t i = 0; i < wave.units.size(); ++i) {
            const BattlePlacement& p = wave.units[i];
            // The suffix is the place among all the wave's units, not among its kind: two dummies
            // and then a gun post become Dummy0, Dummy1 and GunPost2.
            Place(b, *BattleKinds::Unit(p.kind), p, group, std::to_string(i));
        }
        // A wave's vehicles wait under its group, so they go with it.
        VehicleWave schedule;
        for (std::size_t i = 0; i < wave.vehicles.size(); ++i) {
            const BattlePlacement& p = wave.vehicles[i];
            if (GameObject* v = Place(b, *BattleKinds::Unit(p.kind), p, group, "V" + std::to_string(i))) {
                // Switched off individually, so activating the wave group does not bring the
                // vehicle in; it has to be activated itself.
                v->SetActive(false);
                schedule.vehicles.emplace_back(v);
                // Pushed together with the vehicle, so both lists stay the same length. If the
                // second of three vehicles fails to build, entry 1 in both belongs to the third.
                schedule.enableTimes.push_back(p.delay);
            }
        }
        // Added even when the wave has no vehicles, since skipping it would shift the later waves'
        // schedules.
        data.vehiclesPerWave.push_back(std::move(schedule));
        data.maxKillsWaveWise.push_back(wave.killTarget);
        group->SetActive(false);
        data.enemiesWaveWise.emplace_back(group);
    }
    if (levelData.reward) data.rewardAfterLevel = BuildRewardShowcase(b, folder);
    return data;
}

}  // namespace

// Appends to the list without clearing it, so positions match level numbers only if it arrives
// empty. With three levels and levelNo 1, it gains a blank, the built level and a blank.
void BuildBattleLevels(BattleBuild& b, const std::vector<BattleLevelData>& levels, std::vector<LevelData>& out) {
    GameObject* root = b.scene.CreateGameObject("Levels");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int number = static_cast<int>(i);
        // Numbers count from zero. A chosen level without waves gets a blank entry as well.
        if (number == b.levelNo && !levels[i].waves.empty()) {
            out.push_back(BuildLevel(b, levels[i], root, number));
        } else {
            // Only the level being played is built; the others keep their
            // place in the list (the manager counts them for "next").
            out.emplace_back();
        }
    }
}

// Without a level nothing is created and startCutSceneFolder keeps its value.
void BuildBattleIntro(BattleBuild& b, const BattleLevelData* level) {
    if (!level) return;
    GameObject* folder = b.scene.CreateGameObject("BattleIntro");
    GameObject* cameraObject = b.Object("IntroCamera", folder);
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 55.0f;
    camera->farClipPlane = 400.0f;
    cameraObject->AddComponent<AudioListener>();
    auto* intro = folder->AddComponent<BattleIntro>();
    intro->introCamera = cameraObject->transform();
    intro->duration = 9.0f;
    const Vector3 s = level->startPosition;
    // Offsets are added along world axes and do not turn with the start yaw. The last shot sits
    // 1.6 above the start point and takes the level's own yaw, so the sequence ends on the
    // soldier's outlook.
    intro->shots = {{s + Vector3(-30, 24, 70), {28, 150, 0}},
                    {s + Vector3(25, 16, 45), {22, 215, 0}},
                    {s + Vector3(8, 6, -8), {12, -25, 0}},
                    {s + Vector3(0, 1.6f, 0), {2, level->startYaw, 0}}};

    GameObject* canvas = b.scene.CreateGameObject<RectTransform>("IntroCanvas", folder);
    canvas->AddComponent<Canvas>()->sortingOrder = 30;
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->matchWidthOrHeight = 0.5f;
    GameObject* band = b.ui.At("IntroBand", canvas, {0.5f, 0}, {0, 40}, {2200, 170})->gameObject();
    b.ui.Paint(band, Color(0, 0, 0, 0.6f))->raycastTarget = false;
    b.ui.LabelAt("IntroTitle", band, {0.5f, 1}, {0, -14}, {1100, 60}, b.levelTitle, 46, MenuArt::gold);
    Text* briefing = b.ui.LabelAt("IntroBriefing", band, {0.5f, 0}, {0, 18}, {1000, 80}, level->briefing, 24,
                                  MenuArt::sand, TextAnchor::MiddleCenter, false);
    briefing->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    Button* skip = b.ui.MakeButton("SkipIntroButton", canvas, {1, 1}, {-24, -24}, {180, 64}, "SKIP", MenuWidgets::Style::Dark, 24);
    Ref<BattleIntro> self = intro;
    // The listener captures a Ref and tests it on each click, so a click does nothing once the
    // intro can no longer be reached.
    skip->onClick.AddListener([self] {
        if (self) self->Skip();
    });
    const int confirm = BattleKeyboardControls::Action("Confirm");
    // The button has no fixed key and is tied to the Confirm action instead; the label uses the
    // same action id, so the hint and the trigger stay in step. b.keys must be set before this
    // runs.
    b.keys->buttons.push_back({KeyCode::None, skip, confirm});
    BindingLabel::Add(skip->gameObject(), confirm);
    folder->SetActive(false);
    b.screens.startCutSceneFolder = folder;
}

}  // namespace fc
