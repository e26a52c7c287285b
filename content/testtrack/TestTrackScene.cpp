/*
 * Builds the whole test track in code: first the ground, road, gate and cones from the level's
 * numbers, then the truck, trailer, soldier, cameras, HUDs, ring, minimap and sky. Small builders
 * make the parts, and BuildTestTrackScene calls them and wires the results together. Order matters
 * where one part refers to another: lighting precedes the sky, the banner precedes the ring, and
 * the roads precede the route and the minimap. The controller is added once all it refers to
 * exists, and the on-foot objects are switched off at the very end, so the scene opens in driving
 * mode.
 */
#include "content/testtrack/TestTrackScene.h"

#include "content/common/Stage.h"
#include "content/testtrack/TestTrackController.h"
#include "content/testtrack/TestTrackGate.h"
#include "content/testtrack/TestTrackLevel.h"
#include "content/testtrack/TestTrackRing.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kits/character/OnFootSoldier.h"
#include "kits/character/ThirdPersonCamera.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/hudnav/HudNavigationElement.h"
#include "kits/hudnav/HudNavigationSystem.h"
#include "kits/joystick/HudArt.h"
#include "kits/joystick/HudLayout.h"
#include "kits/minimap/MiniMapItem.h"
#include "kits/minimap/MiniMapRenderer.h"
#include "kits/minimap/MiniMapRoads.h"
#include "kits/minimap/MiniMapRoute.h"
#include "kits/sky/SkyTimeController.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/vehicle/DrivingHud.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/TrailerHitch.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehiclePrefabs.h"

#include <cmath>

namespace fc {
namespace {

constexpr Color grass{0.36f, 0.44f, 0.24f, 1.0f};
constexpr Color asphalt{0.17f, 0.17f, 0.18f, 1.0f};
constexpr Color earth{0.46f, 0.40f, 0.30f, 1.0f};
constexpr Color steel{0.35f, 0.36f, 0.38f, 1.0f};
constexpr Color gateRed{0.75f, 0.18f, 0.14f, 1.0f};
constexpr Color ringGold{1.0f, 0.80f, 0.15f, 1.0f};
constexpr Color coneOrange{0.95f, 0.45f, 0.08f, 1.0f};
const Color ink{0.95f, 0.93f, 0.85f, 1.0f};
const Color plate{0.10f, 0.12f, 0.08f, 0.6f};

// Callers give position and euler in the parent's frame, as the gate and ring parts do. The box
// collider is optional because the road and the ring's dressing are there only to be seen.
GameObject* Solid(Scene& scene, const char* name, GameObject* parent, PrimitiveType type, const Vector3& position,
                  const Vector3& euler, const Vector3& size, const Color& colour, bool collider) {
    GameObject* go = CreateColouredPrimitive(scene, type, name, parent, position, size, colour, euler);
    if (collider) go->AddComponent<BoxCollider>();
    return go;
}

void Lighting(Scene& scene) {
    // These settings are static, so values left by an earlier scene would show here. The reset has
    // to come before the fog lines or it would undo them.
    RenderSettings::Reset();
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    RenderSettings::fogDensity = 0.006f;
    // The sky's controller turns it and sets its colour through the day.
    Stage::AddSun(scene, {.name = "Sun", .intensity = 1.0f, .shadowStrength = 1.0f});
}

void Ground(Scene& scene, const TestTrackLevel& level) {
    GameObject* root = scene.CreateGameObject("Ground");
    // The centre lies half a thickness down, which puts the top face at y 0, the height the hill's
    // ramps start from.
    Solid(scene, "Field", root, PrimitiveType::Box, {0, -0.5f, 20}, {}, {600, 1, 600}, grass, true);
    // The hill on the east straight: a ramp up, a plateau, a ramp down.
    const float rise = level.hillRampLength * std::tan(level.hillRampDegrees * Mathf::Deg2Rad);
    // The ramp length is measured along the ground, so the box has to be longer. With 25 m at 9
    // degrees the rise is about 3.96 m and the sloping face about 25.31 m.
    const float slope = level.hillRampLength / std::cos(level.hillRampDegrees * Mathf::Deg2Rad);
    const float north = level.hillCentreZ + level.hillPlateauLength * 0.5f;
    const float south = level.hillCentreZ - level.hillPlateauLength * 0.5f;
    const float thick = 1.0f;
    // Sine and cosine split the half thickness along the tilted face's normal: at 9 degrees the
    // centre moves about 0.49 m down and 0.08 m towards the plateau. Without this shift the ramps'
    // top faces would stand above the plateau's edge.
    const float sinA = std::sin(level.hillRampDegrees * Mathf::Deg2Rad);
    const float cosA = std::cos(level.hillRampDegrees * Mathf::Deg2Rad);
    GameObject* hill = scene.CreateGameObject("Hill", root);
    // Each ramp's top face runs from the ground to the plateau; its centre sits half a thickness below it.
    Solid(scene, "RampNorth", hill, PrimitiveType::Box,
          {level.hillX, rise * 0.5f - thick * 0.5f * cosA, north + level.hillRampLength * 0.5f - thick * 0.5f * sinA},
          {level.hillRampDegrees, 0, 0}, {level.hillWidth, thick, slope}, earth, true);
    // Mirror image of the north ramp: the pitch and both z offsets change sign together, and
    // changing one alone would break the join with the plateau.
    Solid(scene, "RampSouth", hill, PrimitiveType::Box,
          {level.hillX, rise * 0.5f - thick * 0.5f * cosA, south - level.hillRampLength * 0.5f + thick * 0.5f * sinA},
          {-level.hillRampDegrees, 0, 0}, {level.hillWidth, thick, slope}, earth, true);
    Solid(scene, "Plateau", hill, PrimitiveType::Box, {level.hillX, rise * 0.5f, level.hillCentreZ}, {},
          {level.hillWidth, rise, level.hillPlateauLength}, earth, true);
}

void Road(Scene& scene, const TestTrackLevel& level) {
    GameObject* root = scene.CreateGameObject("Road");
    const auto& p = level.roadPoints;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector3 a = p[i] + Vector3(0, 0.03f, 0);
        // The modulo joins the last point back to the first, closing the loop. The 3 cm lift keeps
        // the 4 cm thick surface clear of the field, from 1 to 5 cm above it for points at y 0.
        const Vector3 b = p[(i + 1) % p.size()] + Vector3(0, 0.03f, 0);
        const Vector3 d = b - a;
        const float length = d.magnitude();
        // Repeated points give LookRotation no direction, so the pair is skipped.
        if (length < 1e-3f) continue;
        // Half a road width is added to the length, a quarter at each end, so that pieces overlap
        // at bends: a 12 m road runs 3 m past each point.
        GameObject* piece = Solid(scene, "RoadPiece", root, PrimitiveType::Box, (a + b) * 0.5f, {}, {level.roadWidth, 0.04f, length + level.roadWidth * 0.5f},
                                  asphalt, false);
        piece->transform()->SetRotation(Quaternion::LookRotation(d));
    }
}

void Gate(Scene& scene, const TestTrackLevel& level) {
    GameObject* gate = scene.CreateGameObject("Gate");
    gate->transform()->SetPosition(level.gatePosition);
    auto* volume = gate->AddComponent<BoxCollider>();
    volume->SetIsTrigger(true);
    volume->SetCenter({0, 2.5f, 0});
    // A 12 m gate gets a volume 18 m wide that reaches 13 m to either side, so the wings start to
    // move well before a vehicle arrives.
    volume->SetSize({level.gateWidth + 6, 5, 26});
    const float half = level.gateWidth * 0.5f;
    auto* opener = gate->AddComponent<TestTrackGate>();
    opener->openAngle = level.gateOpenAngle;
    opener->duration = level.gateDuration;
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        Solid(scene, side == 0 ? "PostLeft" : "PostRight", gate, PrimitiveType::Box, {sign * (half + 0.3f), 1.5f, 0}, {},
              {0.5f, 3.0f, 0.5f}, steel, true);
        // The hinge is an empty object at the post, and TestTrackGate turns the hinge, so the wing
        // swings about its edge and not its middle.
        GameObject* hinge = scene.CreateGameObject(side == 0 ? "GateLeft" : "GateRight", gate);
        hinge->transform()->SetLocalPosition({sign * half, 0, 0});
        // The wing is shifted half its own length towards the middle. For a 12 m gate the hinges
        // stand at -6 and 6, and two 6 m wings meet at 0.
        Solid(scene, "Wing", hinge, PrimitiveType::Box, {-sign * half * 0.5f, 1.1f, 0}, {}, {half, 1.4f, 0.15f}, gateRed, true);
        (side == 0 ? opener->leftWing : opener->rightWing) = hinge->transform();
    }
}

GameObject* Ring(Scene& scene, const TestTrackLevel& level, GameObject* banner) {
    GameObject* ring = scene.CreateGameObject("Ring");
    ring->transform()->SetPosition(level.ringPosition);
    auto* volume = ring->AddComponent<SphereCollider>();
    volume->SetIsTrigger(true);
    volume->SetRadius(level.ringRadius);
    const float r = level.ringRadius;
    Solid(scene, "Glow", ring, PrimitiveType::Cylinder, {0, 0.05f, 0}, {}, {r * 2, 0.02f, r * 2}, ringGold, false)
        ->GetComponent<MeshRenderer>()->material()->emissionColor = Color(0.6f, 0.45f, 0.05f);
    // Set 1 cm higher and at 0.85 of the size, so that a rim of the gold disc shows round it: 10
    // against 8.5 across for a radius of 5.
    Solid(scene, "Inner", ring, PrimitiveType::Cylinder, {0, 0.06f, 0}, {}, {r * 1.7f, 0.02f, r * 1.7f}, asphalt, false);
    Solid(scene, "PoleLeft", ring, PrimitiveType::Cylinder, {-r, 2.5f, 0}, {}, {0.3f, 2.5f, 0.3f}, ringGold, false);
    Solid(scene, "PoleRight", ring, PrimitiveType::Cylinder, {r, 2.5f, 0}, {}, {0.3f, 2.5f, 0.3f}, ringGold, false);
    // Scenery over the ring; the `banner` parameter is the HUD message that TestTrackRing shows.
    Solid(scene, "Banner", ring, PrimitiveType::Box, {0, 4.6f, 0}, {}, {r * 2, 0.8f, 0.1f}, ringGold, false);
    auto* reached = ring->AddComponent<TestTrackRing>();
    reached->reachedBanner = banner;
    auto* item = ring->AddComponent<MiniMapItem>();
    item->color = ringGold;
    item->size = 16;
    ring->AddComponent<HudNavigationElement>()->color = ringGold;
    return ring;
}

void Cones(Scene& scene, const TestTrackLevel& level) {
    GameObject* root = scene.CreateGameObject("Cones");
    int i = 0;
    for (const Vector3& at : level.cones) {
        // Raised by half its height of 0.8 to stand on the given point. Solid's collider is
        // declined because the box is sized by hand below.
        GameObject* cone = Solid(scene, "Cone", root, PrimitiveType::Cone, at + Vector3(0, 0.4f, 0), {}, {0.5f, 0.8f, 0.5f},
                                 coneOrange, false);
        cone->AddComponent<BoxCollider>()->SetSize({0.7f, 1.0f, 0.7f});
        // The body lets a cone be knocked over, unlike the posts and the hill, which are given
        // none.
        cone->AddComponent<Rigidbody>()->SetMass(4.0f);
        ++i;
    }
}

GameObject* CameraObject(Scene& scene, const char* name) {
    GameObject* go = scene.CreateGameObject(name);
    go->SetTag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView = 60.0f;
    cam->farClipPlane = 600.0f;
    // Both player cameras carry a listener and the same tag, so only one of them may be active at
    // a time; the controller sees to that when the mode changes.
    go->AddComponent<AudioListener>();
    return go;
}

Camera* MapCamera(Scene& scene, const char* name, GameObject* follow, float size) {
    // Parented to what it follows, so it needs no script: it hangs 80 m up, looks straight down
    // and turns as its parent turns.
    GameObject* go = scene.CreateGameObject(name, follow);
    go->transform()->SetLocalPosition({0, 80, 0});
    go->transform()->SetLocalEulerAngles({90, 0, 0});
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = size;
    cam->SetEnabled(false);  // the minimap draws as UI from it
    return cam;
}

Button* TextButton(Scene& scene, const char* name, GameObject* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                   const char* caption, Text** label = nullptr) {
    RectTransform* box = HudLayout::Box(scene, name, parent, anchor, offset, size);
    Image* image = HudLayout::Paint(box->gameObject(), plate);
    auto* button = box->gameObject()->AddComponent<Button>();
    button->SetTargetGraphic(image);
    Text* text = HudLayout::Label(scene, "Label", box->gameObject(), caption, 22, ink);
    if (label) *label = text;
    return button;
}

}  // namespace

void BuildTestTrackScene(Scene& scene) {
    TestTrackLevel level;
    std::string error;
    // A refused file is logged and the build goes on, since Load leaves `level` as it was.
    if (!TestTrackLevelFile::Load(TestTrackLevelFile::DefaultPath(), level, error)) {
        Log::Error("TestTrack: level file refused, building from the defaults: " + error);
    }
    BuildTestTrackScene(scene, level);
}

void BuildTestTrackScene(Scene& scene, const TestTrackLevel& level) {
    Lighting(scene);
    Ground(scene, level);
    Road(scene, level);
    Gate(scene, level);
    Cones(scene, level);

    // The rig: the truck ahead of its parked trailer.
    GameObject* truckObject = MakeTruck(scene);
    truckObject->transform()->SetPositionAndRotation(level.truckStart.position,
                                                     Quaternion::Euler(0, level.truckStart.yaw, 0));
    auto* truck = truckObject->GetComponent<VehicleController>();
    // Written after MakeTruck so that these values replace the prefab's own.
    truck->maxEngineTorque = 300.0f;
    truck->topSpeed = 70.0f;
    auto* truckItem = truckObject->AddComponent<MiniMapItem>();
    truckItem->arrow = true;
    truckItem->color = Color(0.4f, 0.7f, 1.0f);
    truckItem->size = 20;
    GameObject* trailerObject = MakeTrailer(scene);
    trailerObject->transform()->SetPositionAndRotation(level.trailerStart.position,
                                                       Quaternion::Euler(0, level.trailerStart.yaw, 0));
    auto* trailerItem = trailerObject->AddComponent<MiniMapItem>();
    trailerItem->color = coneOrange;
    // LeadRoute finds this marker on the trailer's object and turns it off while the trailer is
    // hitched.
    auto* trailerMarker = trailerObject->AddComponent<HudNavigationElement>();
    trailerMarker->offset = Vector3(0, 3.5f, 0);

    OnFootSoldierDef soldierDef;
    // This place lasts only until the first switch to walking, when the controller moves the
    // soldier to the truck's door.
    soldierDef.position = level.soldierStart.position;
    soldierDef.yaw = level.soldierStart.yaw;
    const OnFootSoldier onFoot = MakeOnFootSoldier(scene, soldierDef);
    GameObject* soldier = onFoot.root;

    // Cameras: the chase camera in the truck, the orbit camera on foot.
    GameObject* rcc = CameraObject(scene, "RccCamera");
    auto* chase = rcc->AddComponent<ChaseCamera>();
    // Far and high enough to see past a hitched trailer.
    chase->distance = 24.0f;
    chase->height = 7.0f;
    chase->pitch = -3.0f;
    chase->playerCar = truckObject->transform();
    GameObject* tps = CameraObject(scene, "TpsCamera");
    auto* orbit = tps->AddComponent<ThirdPersonCamera>();
    orbit->target = soldier->transform();
    // The orbit camera and the soldier's controller refer to each other, so both objects are made
    // before either link is set.
    soldier->GetComponent<ThirdPersonController>()->cameraTransform = tps->transform();

    // HUDs: driving, on foot, and the track's own (mode, hitch, clock, minimap).
    GameObject* drivingHud = MakeDrivingHud(scene, truck);
    const OnFootHud foot = MakeOnFootHud(scene, OnFootHudDef{});
    BindOnFootHud(foot, onFoot);
    GameObject* footHud = foot.canvas;
    GameObject* trackHud = HudLayout::Canvas(scene, "TrackHud", 20);
    Text* modeLabel = nullptr;
    Text* hitchLabel = nullptr;
    Button* modeButton = TextButton(scene, "ModeButton", trackHud, {0, 1}, {20, -20}, {150, 60}, "ON FOOT", &modeLabel);
    Button* hitchButton = TextButton(scene, "HitchButton", trackHud, {0.5f, 0}, {0, 40}, {180, 70}, "HITCH", &hitchLabel);
    // The mode button spans 20 to 170 from the left edge, so 190 leaves a gap of 20.
    RectTransform* clock = HudLayout::Box(scene, "Clock", trackHud, {0, 1}, {190, -20}, {110, 60});
    HudLayout::Paint(clock->gameObject(), plate)->raycastTarget = false;
    // A first text only: shownMinute starts at -1, so the controller's first update writes the
    // real time.
    Text* clockText = HudLayout::Label(scene, "Text", clock->gameObject(), "09:00", 26, ink);
    RectTransform* banner = HudLayout::Box(scene, "RingReached", trackHud, {0.5f, 0.5f}, {0, 120}, {360, 70});
    HudLayout::Paint(banner->gameObject(), Color(0.15f, 0.12f, 0.02f, 0.8f))->raycastTarget = false;
    HudLayout::Label(scene, "Text", banner->gameObject(), "RING REACHED", 32, ringGold);
    banner->gameObject()->SetActive(false);
    GameObject* ring = Ring(scene, level, banner->gameObject());
    // A flag beside the ring for the soldier to walk to.
    GameObject* flag = scene.CreateGameObject("Flag");
    // With a ring of radius 5 the flag stands 13 m to the side and 4 m back, outside the trigger.
    flag->transform()->SetPosition(level.ringPosition + Vector3(level.ringRadius + 8.0f, 0, -4.0f));
    Solid(scene, "Pole", flag, PrimitiveType::Cylinder, {0, 1.5f, 0}, {}, {0.12f, 1.5f, 0.12f}, steel, false);
    Solid(scene, "Cloth", flag, PrimitiveType::Box, {0.5f, 2.6f, 0}, {}, {1.0f, 0.6f, 0.04f}, gateRed, false);

    // Minimap: the roads baked once, the route, the chosen mode's map camera.
    GameObject* roadsObject = scene.CreateGameObject("Roads");
    auto* roads = roadsObject->AddComponent<MiniMapRoads>();
    roads->roads.push_back({level.roadPoints, true});
    auto* route = roadsObject->AddComponent<MiniMapRoute>();
    // The route and the minimap share one road object, so guidance follows the same roads that the
    // map is given.
    route->roads = roads;
    RectTransform* panel = HudLayout::Box(scene, "MiniMap", trackHud, {1, 1}, {-20, -20}, {230, 230});
    auto* minimap = panel->gameObject()->AddComponent<MiniMapRenderer>();
    minimap->roads = roads;
    minimap->route = route;
    Camera* rccMap = MapCamera(scene, "RccMapCamera", truckObject, 75.0f);
    Camera* tpsMap = MapCamera(scene, "TpsMapCamera", soldier, 35.0f);
    GameObject* navCanvas = HudLayout::Canvas(scene, "HudNavigation", 5);
    // Gets no player or camera here: the controller's Start hands both over through ChangePlayer.
    auto* navigation = navCanvas->AddComponent<HudNavigationSystem>();

    GameObject* skyObject = scene.CreateGameObject("Sky");
    auto* sky = skyObject->AddComponent<SkyTimeController>();
    // Lighting has to run before this, as the sun is taken from the settings.
    sky->sun = RenderSettings::sun;
    sky->timeline = level.skyStartHour;
    sky->rate = level.skyRate;

    GameObject* root = scene.CreateGameObject("TestTrack");
    // Sits on the controller's own object, because HitchFn looks for it there with GetComponent
    // and otherwise falls back to a default definition.
    auto* hitch = root->AddComponent<TrailerHitch>();
    hitch->def = level.hitch;
    auto* controller = root->AddComponent<TestTrackController>();
    controller->truck = truck;
    controller->trailer = trailerObject->GetComponent<Trailer>();
    controller->soldier = soldier;
    controller->drivingHud = drivingHud;
    controller->footHud = footHud;
    controller->rccCamera = rcc;
    controller->tpsCamera = tps;
    controller->rccMapCamera = rccMap;
    controller->tpsMapCamera = tpsMap;
    controller->minimap = minimap;
    controller->route = route;
    controller->navigation = navigation;
    controller->sky = sky;
    controller->ring = ring->transform();
    controller->hitchButton = hitchButton->gameObject();
    controller->hitchLabel = hitchLabel;
    controller->modeLabel = modeLabel;
    controller->clockText = clockText;
    controller->hitchReach = level.hitchReach;
    // The listeners hold a Ref and test it, so a click after the controller is gone does nothing.
    Ref<TestTrackController> track = controller;
    modeButton->onClick.AddListener([track] {
        if (track) track->ToggleMode();
    });
    hitchButton->onClick.AddListener([track] {
        if (track) track->HitchFn();
    });
    // The on-foot pieces wait for on-foot mode.
    footHud->SetActive(false);
    // Off before the first frame, so two listeners are not live together; the controller's Start
    // then sets driving mode in full.
    tps->SetActive(false);
    soldier->SetActive(false);
}

}  // namespace fc
