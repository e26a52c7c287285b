/*
 * Builds the 3D view behind the menu: light and haze, a camp made of primitives, a soldier on a
 * round stage, a parked truck and the camera. The props hang under one root object, while the
 * camera has a parent of its own. The positions are tuned to that single fixed camera, which looks
 * roughly along +z, so moving it means checking the composition again. The controller must already
 * be in the MenuBuild, because the camera parent is stored in it; the soldier is left there for
 * later builders.
 */
#include "content/menu/MenuBuild.h"

#include "content/common/Stage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/shell/MainMenu.h"
#include "kits/character/SoldierModel.h"

#include <array>

namespace fc {
namespace {

// The truck's shared colours, so that parts such as cab, hood and bed, or all six wheels, change
// together.
constexpr Color truckOlive{0.31f, 0.35f, 0.19f, 1.0f};
constexpr Color canvasTan{0.47f, 0.44f, 0.31f, 1.0f};
constexpr Color tyre{0.07f, 0.07f, 0.07f, 1.0f};
constexpr Color glass{0.30f, 0.40f, 0.48f, 1.0f};
constexpr Color lamp{1.0f, 0.92f, 0.65f, 1.0f};

// A six-wheeled army cargo truck, ground at y = 0, facing +z.
const std::array<ModelPart, 17> truckParts = {{
    {"Chassis", PrimitiveType::Box, -1, {0, 0.85f, 0}, {0, 0, 0}, {2.2f, 0.3f, 6.2f}, Color(0.15f, 0.16f, 0.12f)},
    {"Cab", PrimitiveType::Box, -1, {0, 1.75f, 2.15f}, {0, 0, 0}, {2.2f, 1.5f, 1.6f}, truckOlive},
    {"Hood", PrimitiveType::Box, -1, {0, 1.35f, 3.2f}, {0, 0, 0}, {2.0f, 0.75f, 0.9f}, truckOlive},
    {"Windscreen", PrimitiveType::Box, -1, {0, 2.05f, 2.96f}, {0, 0, 0}, {1.9f, 0.6f, 0.04f}, glass},
    {"Bumper", PrimitiveType::Box, -1, {0, 0.85f, 3.7f}, {0, 0, 0}, {2.3f, 0.25f, 0.15f}, Color(0.12f, 0.12f, 0.1f)},
    {"LampL", PrimitiveType::Cylinder, -1, {-0.75f, 1.25f, 3.66f}, {90, 0, 0}, {0.22f, 0.04f, 0.22f}, lamp},
    {"LampR", PrimitiveType::Cylinder, -1, {0.75f, 1.25f, 3.66f}, {90, 0, 0}, {0.22f, 0.04f, 0.22f}, lamp},
    {"Bed", PrimitiveType::Box, -1, {0, 1.3f, -0.9f}, {0, 0, 0}, {2.3f, 0.6f, 4.2f}, truckOlive},
    {"Cover", PrimitiveType::Box, -1, {0, 2.25f, -0.9f}, {0, 0, 0}, {2.25f, 1.3f, 4.1f}, canvasTan},
    {"CoverTop", PrimitiveType::Cylinder, -1, {0, 2.9f, -0.9f}, {90, 0, 0}, {2.25f, 2.05f, 0.5f}, canvasTan},
    {"Star", PrimitiveType::Box, -1, {1.17f, 1.85f, 2.2f}, {0, 0, 45}, {0.02f, 0.35f, 0.35f}, Color(0.85f, 0.82f, 0.7f)},
    {"WheelFL", PrimitiveType::Cylinder, -1, {-1.15f, 0.55f, 2.4f}, {0, 0, 90}, {1.1f, 0.18f, 1.1f}, tyre},
    {"WheelFR", PrimitiveType::Cylinder, -1, {1.15f, 0.55f, 2.4f}, {0, 0, 90}, {1.1f, 0.18f, 1.1f}, tyre},
    {"WheelML", PrimitiveType::Cylinder, -1, {-1.15f, 0.55f, -1.0f}, {0, 0, 90}, {1.1f, 0.18f, 1.1f}, tyre},
    {"WheelMR", PrimitiveType::Cylinder, -1, {1.15f, 0.55f, -1.0f}, {0, 0, 90}, {1.1f, 0.18f, 1.1f}, tyre},
    {"WheelRL", PrimitiveType::Cylinder, -1, {-1.15f, 0.55f, -2.3f}, {0, 0, 90}, {1.1f, 0.18f, 1.1f}, tyre},
    {"WheelRR", PrimitiveType::Cylinder, -1, {1.15f, 0.55f, -2.3f}, {0, 0, 90}, {1.1f, 0.18f, 1.1f}, tyre},
}};

// The sky and fog go through Stage without naming a scene, while the sun is an object in this one.
// Designated initialisers must follow the order in which the fields are declared.
void SetLook(Scene& scene) {
    // Dusk over a desert base: warm horizon, dim blue sky, a light haze.
    Stage::SetLook({.ambient = Color(0.36f, 0.34f, 0.32f),
                    .skyTop = Color(0.16f, 0.22f, 0.36f),
                    .skyHorizon = Color(0.92f, 0.62f, 0.36f),
                    .skyBottom = Color(0.30f, 0.25f, 0.18f),
                    .fog = Color(0.78f, 0.60f, 0.44f),
                    .fogDensity = 0.018f});
    Stage::AddSun(scene, {.name = "MenuSun",
                          .euler = {32.0f, -40.0f, 0.0f},
                          .color = Color(1.0f, 0.86f, 0.68f),
                          .intensity = 1.1f,
                          .shadowStrength = 0.75f});
}

// Places the fixed props under root. Many heights follow from resting one thing on another, so
// resizing a prop usually means moving its centre too.
void AddCamp(Scene& scene, GameObject* root) {
    // Centred ahead of the camera, yet large enough to run beneath it and out past the dunes.
    Stage::AddGround(scene, root, "Ground", {0, 0, 10}, 120.0f, 120.0f, Color(0.55f, 0.48f, 0.33f));
    // The stage the soldier stands on: a steel disc on an amber ring.
    CreateColouredPrimitive(scene, PrimitiveType::Cylinder, "StageRing", root, {1.0f, 0.06f, 0.2f}, {3.3f, 0.06f, 3.3f},
                            Color(0.85f, 0.58f, 0.1f));
    // Narrower and taller than the ring: its top is at 0.2 against 0.12, leaving a strip of amber
    // 0.15 wide all round. The soldier's height depends on that 0.2.
    CreateColouredPrimitive(scene, PrimitiveType::Cylinder, "Stage", root, {1.0f, 0.1f, 0.2f}, {3.0f, 0.1f, 3.0f},
                            Color(0.22f, 0.24f, 0.22f));
    // Sandbag wall and supply crates.
    for (int i = 0; i < 7; ++i) {
        // The lower row runs from x = -4.6 to -0.1 in steps of 0.75; the 90 degree roll lays the
        // capsules along it.
        const float x = -4.6f + static_cast<float>(i) * 0.75f;
        CreateColouredPrimitive(scene, PrimitiveType::Capsule, "Sandbag", root, {x, 0.2f, 1.8f}, {0.4f, 0.36f, 0.4f},
                                Color(0.62f, 0.55f, 0.38f), {0, 0, 90});
        // The upper row has three bags, at i = 0, 2 and 4, each shifted by about half a step to
        // lie over a joint: for i = 2 it is at -2.73, between -3.1 and -2.35. Without the i < 6
        // test a fourth would hang over the end of the wall.
        if (i % 2 == 0 && i < 6)
            CreateColouredPrimitive(scene, PrimitiveType::Capsule, "Sandbag", root, {x + 0.37f, 0.55f, 1.8f},
                                    {0.4f, 0.36f, 0.4f}, Color(0.58f, 0.51f, 0.35f), {0, 0, 90});
    }
    CreateColouredPrimitive(scene, PrimitiveType::Box, "Crate", root, {3.6f, 0.45f, 1.6f}, {0.9f, 0.9f, 0.9f},
                            Color(0.45f, 0.33f, 0.18f), {0, 20, 0});
    // Stacked on the first crate, whose top is at 0.45 + 0.45 = 0.9; this one's bottom is at 1.25
    // - 0.35 = 0.9.
    CreateColouredPrimitive(scene, PrimitiveType::Box, "Crate", root, {3.9f, 1.25f, 1.7f}, {0.7f, 0.7f, 0.7f},
                            Color(0.40f, 0.30f, 0.16f), {0, -10, 0});
    CreateColouredPrimitive(scene, PrimitiveType::Box, "Crate", root, {4.5f, 0.35f, 2.6f}, {0.7f, 0.7f, 1.2f},
                            Color(0.30f, 0.34f, 0.18f), {0, 35, 0});
    CreateColouredPrimitive(scene, PrimitiveType::Cylinder, "FuelDrum", root, {-2.0f, 0.45f, 3.6f},
                            {0.55f, 0.45f, 0.55f}, Color(0.25f, 0.32f, 0.20f));
    CreateColouredPrimitive(scene, PrimitiveType::Cylinder, "FuelDrum", root, {-1.4f, 0.45f, 3.9f},
                            {0.55f, 0.45f, 0.55f}, Color(0.50f, 0.16f, 0.10f));
    // A tent and the flag behind.
    CreateColouredPrimitive(scene, PrimitiveType::Box, "Tent", root, {6.0f, 1.1f, 9.0f}, {4.0f, 2.2f, 3.0f},
                            Color(0.38f, 0.40f, 0.24f), {0, -20, 0});
    CreateColouredPrimitive(scene, PrimitiveType::Cylinder, "FlagPole", root, {4.8f, 2.5f, 7.5f}, {0.08f, 2.5f, 0.08f},
                            Color(0.6f, 0.6f, 0.6f));
    // The flag is 1.3 wide, so its left edge falls at 5.45 - 0.65 = 4.8, on the axis of the pole.
    CreateColouredPrimitive(scene, PrimitiveType::Box, "Flag", root, {5.45f, 4.45f, 7.5f}, {1.3f, 0.8f, 0.03f},
                            Color(0.30f, 0.36f, 0.18f));
    // Sits just in front of the cloth on the camera's side: its back is at z = 7.48 and the flag's
    // face at 7.485. Level with the cloth, the two surfaces would flicker. The 45 degree roll
    // turns the square into a diamond.
    CreateColouredPrimitive(scene, PrimitiveType::Box, "FlagStar", root, {5.45f, 4.45f, 7.47f}, {0.32f, 0.32f, 0.02f},
                            Color(0.9f, 0.86f, 0.7f), {0, 0, 45});
    // Distant dunes.
    for (int i = 0; i < 5; ++i) {
        // The spheres are mostly sunk: centred at -3 with a height of 8, they show only the top
        // unit above the ground. At 18 wide and 12 apart they overlap into one ridge, and i % 2
        // sets every second one 6 further back.
        CreateColouredPrimitive(scene, PrimitiveType::Sphere, "Dune", root,
                                {-24.0f + static_cast<float>(i) * 12.0f, -3.0f, 40.0f + (i % 2) * 6.0f},
                                {18.0f, 8.0f, 10.0f}, Color(0.62f, 0.50f, 0.34f));
    }
}

}  // namespace

// Call it after the controller is created and before the builders that use the soldier.
void BuildMenuBackdrop(MenuBuild& b) {
    Scene& scene = b.scene;
    SetLook(scene);

    GameObject* root = scene.CreateGameObject("MenuBackdrop");
    AddCamp(scene, root);
    GameObject* soldier = MakeSoldier(scene, SoldierDef{}, root, "Soldier");
    // Stands on the stage: same x and z as the disc, with y at its top.
    soldier->transform()->SetLocalPosition({1.0f, 0.2f, 0.2f});
    // A yaw of 200 points the model's +z axis along about (-0.34, -0.94) in x and z, close to the
    // direction of the camera, which lies at (-1.4, -4.8) from here.
    soldier->transform()->SetLocalEulerAngles({0.0f, 200.0f, 0.0f});
    GameObject* truck = BuildCompositeModel(scene, "Truck", truckParts, root);
    truck->transform()->SetLocalPosition({-3.4f, 0.0f, 5.2f});
    // Turns the nose towards the camera's right, and the side that carries the star towards the
    // camera.
    truck->transform()->SetLocalEulerAngles({0.0f, 130.0f, 0.0f});

    // Kept outside MenuBackdrop, so switching this object on or off leaves the props alone.
    GameObject* cameras = scene.CreateGameObject("MainMenuCameras");
    Stage::AddCamera(scene,
                     {.name = "MenuCamera",
                      .eye = {-0.4f, 1.7f, -4.6f},
                      .rotation = Quaternion::Euler(6.0f, 8.0f, 0.0f),
                      .fieldOfView = 50.0f,
                      .farClipPlane = 200.0f},
                     cameras);
    // The controller receives the parent, not the camera itself, so anything added under it is
    // switched along with it.
    b.menu->mainMenuCameras = cameras;
    b.soldier = soldier;
}

}  // namespace fc
