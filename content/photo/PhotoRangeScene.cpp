/*
 * Builds a small scene to take pictures in. The look is set first, then a yard of props and
 * soldiers is placed under one root, and last the photo mode is built as a tree of its own. The
 * camera starts at x and z zero with no rotation, looking along positive z, so the yard's objects
 * stand at positive z, from 7 for the nearest to 22 for the farthest trees.
 */
#include "content/photo/PhotoRangeScene.h"

#include "content/battle/models/DrumModel.h"
#include "content/battle/models/ModelParts.h"
#include "content/battle/models/TruckModel.h"
#include "content/common/Stage.h"
#include "content/photo/PhotoMode.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "kits/character/SoldierController.h"
#include "kits/character/SoldierModel.h"

#include <string>

namespace fc {
namespace {

void SetLook(Scene& scene) {
    // The fog colour is close to that of the horizon, so distant things fade towards the sky.
    Stage::SetLook({.ambient = Color(0.42f, 0.42f, 0.45f),
                    .skyTop = Color(0.30f, 0.50f, 0.78f),
                    .skyHorizon = Color(0.86f, 0.84f, 0.76f),
                    .skyBottom = Color(0.45f, 0.40f, 0.30f),
                    .fog = Color(0.82f, 0.82f, 0.78f),
                    .fogDensity = 0.01f});
    Stage::AddSun(scene, {.name = "RangeSun", .euler = {40.0f, -35.0f, 0.0f}, .color = Color(1.0f, 0.95f, 0.86f)});
}

void AddYard(Scene& scene, GameObject* root) {
    // Centred at z = 8 and 60 long, the ground runs from z = -22 to 38 and so lies behind the
    // player as well as beyond the trees.
    Stage::AddGround(scene, root, "Ground", {0.0f, 0.0f, 8.0f}, 60.0f, 60.0f, Color(0.58f, 0.52f, 0.36f, 1.0f));
    GameObject* truck = MakeTruck(scene, TruckDef{}, root);
    truck->transform()->SetLocalPositionAndRotation({-3.0f, 0.0f, 9.0f}, Quaternion::Euler(0.0f, 125.0f, 0.0f));
    const Color wood{0.45f, 0.33f, 0.18f, 1.0f};
    // The heights stack the crates: the lower one is centred at 0.45 and 0.9 high, so its top is
    // at 0.9; the upper one, centred at 1.25 and 0.7 high, starts right there.
    AddPart(scene, root, PrimitiveType::Box, "Crate", {3.2f, 0.45f, 7.0f}, {0.9f, 0.9f, 0.9f}, wood, {0, 20, 0});
    AddPart(scene, root, PrimitiveType::Box, "Crate", {3.4f, 1.25f, 7.1f}, {0.7f, 0.7f, 0.7f}, Shade(wood, 0.9f),
            {0, -10, 0});
    AddPart(scene, root, PrimitiveType::Box, "Tent", {5.5f, 1.1f, 13.0f}, {4.0f, 2.2f, 3.0f},
            Color(0.38f, 0.40f, 0.24f, 1.0f), {0, -20, 0});
    for (int i = 0; i < 3; ++i) {
        GameObject* drum = MakeDrum(scene, DrumDef{}, root);
        drum->transform()->SetLocalPosition({1.2f + 0.75f * static_cast<float>(i), 0.0f, 11.0f});
    }
    // Five trees in a row from x = -9 to 9 in steps of 4.5; the odd ones stand 2 further back, so
    // z goes 20, 22, 20, 22, 20.
    for (int i = 0; i < 5; ++i) {
        const float x = -9.0f + 4.5f * static_cast<float>(i);
        GameObject* tree = scene.CreateGameObject("Tree", root);
        tree->transform()->SetLocalPosition({x, 0.0f, 20.0f + (i % 2) * 2.0f});
        AddPart(scene, tree, PrimitiveType::Cylinder, "Trunk", {0.0f, 1.0f, 0.0f}, {0.3f, 1.0f, 0.3f},
                Color(0.32f, 0.22f, 0.12f, 1.0f));
        AddPart(scene, tree, PrimitiveType::Cone, "Crown", {0.0f, 3.4f, 0.0f}, {2.4f, 3.0f, 2.4f},
                Color(0.20f, 0.34f, 0.16f, 1.0f));
    }
    // Two soldiers at ease by the truck, one marching past.
    const struct {
        const char* name;
        Vector3 at;
        float yaw;
        std::string_view pose;
    } soldiers[] = {{"SoldierAtEase", {-0.8f, 0.0f, 7.0f}, 200.0f, {}},
                    {"SoldierOnGuard", {0.6f, 0.0f, 7.6f}, 160.0f, SoldierParameters::IsInCombat},
                    {"SoldierMarching", {2.0f, 0.0f, 9.5f}, 250.0f, SoldierParameters::Move}};
    for (const auto& s : soldiers) {
        GameObject* soldier = MakeSoldier(scene, SoldierDef{}, root, s.name);
        soldier->transform()->SetLocalPositionAndRotation(s.at, Quaternion::Euler(0.0f, s.yaw, 0.0f));
        // An empty pose leaves the animator in its starting state. The others need the Animator on
        // the very object that MakeSoldier returns, since the result is used unchecked.
        if (!s.pose.empty()) soldier->GetComponent<Animator>()->SetBool(s.pose, true);
    }
}

}  // namespace

void BuildPhotoRangeScene(Scene& scene) {
    SetLook(scene);
    GameObject* root = scene.CreateGameObject("PhotoRange");
    AddYard(scene, root);
    PhotoModeWiring wiring;
    wiring.position = {0.0f, 1.6f, 0.0f};
    wiring.toggleMode = [] { SceneManager::LoadScene("MainMenu"); };
    wiring.toggleCaption = "MENU";
    // This scene makes no other camera or listener, so the view camera has to take both roles.
    wiring.mainCamera = true;
    wiring.audioListener = true;
    // The result is not kept: wiring.active stays true, so the mode is on from the start and
    // nothing here has to switch it.
    BuildPhotoMode(scene, wiring);
}

}  // namespace fc
