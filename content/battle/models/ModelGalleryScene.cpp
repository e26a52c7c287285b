/*
 * Lays out the battle models on one lot and hands their moving parts to a single ModelGalleryShow
 * on the root. BuildModelGalleryScene works from sky and ground through soldiers, vehicles, wreck,
 * drums and blast to the camera and its viewpoints, looking up pivots, animators and effects along
 * the way and storing them in the show's fields. This code runs once to fill that component; the
 * motion afterwards is the show's job. Model positions and viewpoint targets are separate figures,
 * so moving a model means moving its viewpoint too.
 */
#include "content/battle/models/ModelGalleryScene.h"

#include "content/battle/models/BattleModelNames.h"
#include "content/battle/models/DrumModel.h"
#include "content/battle/models/EffectModels.h"
#include "content/battle/models/HelicopterModel.h"
#include "content/battle/models/JeepModel.h"
#include "content/battle/models/ModelParts.h"
#include "content/battle/models/TankModel.h"
#include "content/battle/models/TruckModel.h"
#include "content/common/Stage.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/gallery/ModelGalleryShow.h"
#include "kits/character/SoldierController.h"
#include "kits/character/SoldierModel.h"

#include <string>
#include <vector>

namespace fc {
namespace {

using N = BattleModelNames;
using P = SoldierParameters;

// The fog colour is close to the sky's horizon colour, so distant ground fades into the sky rather
// than ending at a hard edge.
void SetLook(Scene& scene) {
    Stage::SetLook({.ambient = Color(0.40f, 0.40f, 0.42f),
                    .skyTop = Color(0.26f, 0.42f, 0.66f),
                    .skyHorizon = Color(0.80f, 0.78f, 0.70f),
                    .skyBottom = Color(0.45f, 0.40f, 0.30f),
                    .fog = Color(0.78f, 0.76f, 0.70f),
                    .fogDensity = 0.008f});
    Stage::AddSun(scene, {.name = "GallerySun",
                          .euler = {42.0f, -30.0f, 0.0f},
                          .color = Color(1.0f, 0.95f, 0.86f),
                          .shadowStrength = 0.75f});
}

// A soldier holding one state for good: the bools that ask for it.
struct Pose {
    // Also the name of the soldier's object.
    const char* name;
    // The views do not own their text, so they must point at strings that outlive the row, such as
    // the SoldierParameters names. An empty list leaves the animator in the state it starts in.
    std::vector<std::string_view> bools;
};

void AddSoldierRow(Scene& scene, GameObject* root) {
    GameObject* row = scene.CreateGameObject("Soldiers", root);
    const std::vector<Pose> poses = {
        {"SoldierIdle", {}},           {"SoldierWalk", {P::Walk}},        {"SoldierRun", {P::Run}},
        {"SoldierMarch", {P::Move}},   {"SoldierCrawl", {P::Prone}},      {"SoldierAim", {P::IsInCombat}},
        {"SoldierFire", {P::IsInCombat, P::IsFiring}},                    {"SoldierPull", {P::IsPulling}},
    };
    // Centres the posed soldiers on x 0: eight of them at 1.5 apart run from -5.25 to 5.25. The
    // list must not be empty, because size() - 1 is unsigned and would wrap round.
    const float spacing = 1.5f;
    const float first = -spacing * static_cast<float>(poses.size() - 1) * 0.5f;
    for (std::size_t i = 0; i < poses.size(); ++i) {
        // Every other one in the enemy's grey, to see both uniforms side by side.
        const SoldierDef def = i % 2 == 0 ? SoldierDef{} : SoldierDef::EnemyInfantry();
        GameObject* soldier = MakeSoldier(scene, def, row, poses[i].name);
        soldier->transform()->SetLocalPosition({first + spacing * static_cast<float>(i), 0.0f, 0.0f});
        soldier->transform()->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});  // facing the camera
        Animator* animator = soldier->GetComponent<Animator>();
        // The bools are set once and not cleared here, which is what keeps each pose held. Firing
        // needs two of them, in combat and firing.
        for (std::string_view b : poses[i].bools) animator->SetBool(b, true);
    }
    // One without helmet, vest or rifle, as the tug teams and drill candidates may be dressed.
    GameObject* bare = MakeSoldier(scene, SoldierDef{.helmet = false, .vest = false, .rifle = false}, row, "SoldierBare");
    // Takes the next free slot, -5.25 + 8 * 1.5 = 6.75. The whole row is then centred on x 0.75,
    // the x that the "SoldierRow" viewpoint uses.
    bare->transform()->SetLocalPosition({first + spacing * static_cast<float>(poses.size()), 0.0f, 0.0f});
    bare->transform()->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    bare->GetComponent<Animator>()->SetBool(P::Walk, true);
}

// Riders sitting on every seat of a vehicle (and the jeep's gunner standing
// behind his gun, aiming).
void AddRiders(Scene& scene, GameObject* vehicle, std::size_t seats, bool gunner) {
    // Each rider is a child of its seat pivot and so follows the vehicle's position and tilt. The
    // pivots are used without a null check: the vehicle must have "Seats" entries 0 to seats - 1.
    for (std::size_t i = 0; i < seats; ++i) {
        Transform* seat = vehicle->transform()->Find(N::Seats[i]);
        GameObject* rider = MakeSoldier(scene, SoldierDef::EnemyInfantry(), seat->gameObject(), "Rider");
        rider->GetComponent<Animator>()->SetBool(P::Sit, true);
    }
    if (gunner) {
        // The gunner's spot is the entry right after the last seat, Seats[2] for the jeep with its
        // two seats. `gunner` must be false when `seats` already covers the whole array, as for
        // the truck, or the index runs past its end.
        Transform* spot = vehicle->transform()->Find(N::Seats[seats]);
        GameObject* rider = MakeSoldier(scene, SoldierDef::EnemyInfantry(), spot->gameObject(), "Gunner");
        rider->GetComponent<Animator>()->SetBool(P::IsInCombat, true);
    }
}

// Eye and target are world points, whatever the parent. They must differ, since their difference
// gives the view direction: "Touring" looks along (-1, -0.6, 3.8).
GameObject* Viewpoint(Scene& scene, GameObject* parent, const char* name, const Vector3& eye, const Vector3& look) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetPositionAndRotation(eye, Quaternion::LookRotation(look - eye));
    return go;
}

}  // namespace

void BuildModelGalleryScene(Scene& scene) {
    SetLook(scene);
    GameObject* root = scene.CreateGameObject("Gallery");
    Stage::AddGround(scene, root, "Ground", {0.0f, 0.0f, 10.0f}, 200.0f, 200.0f, Color(0.60f, 0.53f, 0.38f, 1.0f));
    // Added before the things it shows exist; the pointer is kept and its fields are filled as the
    // models are made below.
    auto* show = root->AddComponent<ModelGalleryShow>();

    AddSoldierRow(scene, root);
    GameObject* touring = MakeSoldier(scene, SoldierDef{}, root, "TouringSoldier");
    touring->transform()->SetLocalPositionAndRotation({-9.0f, 0.0f, 0.0f}, Quaternion::Euler(0.0f, 160.0f, 0.0f));
    // No bool is set on this soldier, unlike the row's: the show takes over his animator and
    // changes his states.
    show->cyclingSoldier = touring->GetComponent<Animator>();

    GameObject* tank = MakeTank(scene, TankDef{}, root);
    tank->transform()->SetLocalPositionAndRotation({-9.0f, 0.0f, 11.0f}, Quaternion::Euler(0.0f, 150.0f, 0.0f));
    GameObject* heli = MakeHelicopter(scene, HelicopterDef{}, root);
    // Hangs 6 m up, clear of the ground, with its rotor sound running by default.
    heli->transform()->SetLocalPositionAndRotation({0.0f, 6.0f, 16.0f}, Quaternion::Euler(0.0f, 200.0f, 0.0f));
    GameObject* truck = MakeTruck(scene, TruckDef{}, root);
    truck->transform()->SetLocalPositionAndRotation({9.0f, 0.0f, 11.0f}, Quaternion::Euler(0.0f, 215.0f, 0.0f));
    AddRiders(scene, truck, N::Seats.size(), false);
    GameObject* jeep = MakeJeep(scene, JeepDef{}, root);
    jeep->transform()->SetLocalPositionAndRotation({15.0f, 0.0f, 4.0f}, Quaternion::Euler(0.0f, 240.0f, 0.0f));
    AddRiders(scene, jeep, 2, true);
    // The helicopter's chin turret is not in this list, so the show gets only its two rotors.
    for (Transform* t : {tank->transform()->Find(N::Turret), truck->transform()->Find(N::Turret),
                         jeep->transform()->Find(N::Turret)})
        show->turrets.emplace_back(t);
    show->mainRotors.emplace_back(heli->transform()->Find(N::MainRotor));
    show->tailRotors.emplace_back(heli->transform()->Find(N::TailRotor));

    // A burnt-out jeep, still on fire, smoke rising off it.
    GameObject* wreck = MakeJeep(scene, JeepDef{.engineRunning = false}, root);
    wreck->transform()->SetLocalPositionAndRotation({-15.0f, 0.0f, 4.0f}, Quaternion::Euler(4.0f, 120.0f, -6.0f));
    // Has to come before the fire and the smoke: it swaps the materials of the renderers already
    // below the wreck, so effects added afterwards keep their own. Being children, they still
    // share its tilt.
    ApplyWreck(wreck);
    MakeFire(scene, {.size = 0.9f}, wreck)->transform()->SetLocalPosition({0.0f, 1.1f, 0.6f});
    MakeSmokeColumn(scene, {}, wreck)->transform()->SetLocalPosition({0.0f, 1.4f, 0.3f});

    // Drums: one that keeps blowing up, two standing by.
    GameObject* drum = MakeDrum(scene, DrumDef{}, root);
    drum->transform()->SetLocalPosition({4.5f, 0.0f, 5.0f});
    // The show gets the drum's renderer and its blast object separately, so it can treat the
    // drum's look and the explosion apart. The other two drums are not handed over.
    show->drum = drum->GetComponent<MeshRenderer>();
    show->drumBlast = drum->transform()->Find(N::BlastEffect)->gameObject();
    MakeDrum(scene, DrumDef{}, root)->transform()->SetLocalPositionAndRotation({5.3f, 0.0f, 5.4f},
                                                                               Quaternion::Euler(0.0f, 40.0f, 0.0f));
    MakeDrum(scene, DrumDef{}, root)->transform()->SetLocalPositionAndRotation({4.9f, 0.0f, 6.1f},
                                                                               Quaternion::Euler(0.0f, 75.0f, 0.0f));
    // The blast, on its own.
    GameObject* blast = MakeExplosion(scene, {.size = 1.3f, .playOnAwake = true}, root, "GalleryExplosion");
    blast->transform()->SetLocalPosition({-3.0f, 0.3f, 15.0f});
    blast->SetActive(false);
    show->explosions.emplace_back(blast);

    // Placed by the show at its first viewpoint.
    Camera* camera = Stage::AddCamera(scene, {.name = "Main Camera", .fieldOfView = 50.0f, .farClipPlane = 300.0f});
    show->viewCamera = camera->transform();

    // The first entry is where the camera starts, and the nine entries match the keys 1 to 9, so
    // adding or reordering views affects the controls. Targets are set by hand near their models:
    // "TankView" looks at (-9, 1.2, 12), with the tank standing at (-9, 0, 11).
    GameObject* views = scene.CreateGameObject("Viewpoints", root);
    show->viewpoints = {
        Viewpoint(scene, views, "Overview", {0.0f, 7.5f, -16.0f}, {0.0f, 1.5f, 7.0f})->transform(),
        Viewpoint(scene, views, "SoldierRow", {0.75f, 1.9f, -9.5f}, {0.75f, 0.9f, 0.0f})->transform(),
        Viewpoint(scene, views, "Touring", {-8.0f, 1.5f, -3.8f}, {-9.0f, 0.9f, 0.0f})->transform(),
        Viewpoint(scene, views, "TankView", {-3.0f, 3.5f, 5.0f}, {-9.0f, 1.2f, 12.0f})->transform(),
        Viewpoint(scene, views, "HelicopterView", {4.0f, 4.5f, 7.0f}, {0.0f, 5.6f, 16.0f})->transform(),
        Viewpoint(scene, views, "TruckView", {14.0f, 3.5f, 4.5f}, {9.0f, 1.5f, 11.0f})->transform(),
        Viewpoint(scene, views, "JeepView", {11.5f, 2.6f, -1.5f}, {15.0f, 1.0f, 4.0f})->transform(),
        Viewpoint(scene, views, "WreckView", {-10.0f, 3.0f, -1.5f}, {-15.0f, 1.0f, 4.0f})->transform(),
        Viewpoint(scene, views, "DrumView", {2.2f, 1.8f, 1.6f}, {4.8f, 0.6f, 5.5f})->transform(),
    };
}

}  // namespace fc
