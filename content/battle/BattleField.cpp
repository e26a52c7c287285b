/*
 * Builds the outdoor scenery of a battle: light, ground, lake, hills and pines. BuildBattleField
 * is the way in; it adds the sun, creates one root object and passes it to each helper, which
 * hangs its shapes beneath it. The helpers share only the builder and that root, and the two that
 * scatter shapes seed their own generators, so the layout repeats from build to build. Sky and fog
 * are set apart from this, through SetBattleLook.
 */
#include "content/battle/BattleArt.h"
#include "content/battle/BattleBuild.h"
#include "content/common/Stage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/RandomGenerator.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture2D.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/Scrollwater.h"
#include "game/battle/WaterWaves.h"

#include <cmath>

namespace fc {
namespace {

void AddSun(BattleBuild& b) {
    b.screens.directionalLight = Stage::AddSun(b.scene, BattleSun())->gameObject();
}

void AddGround(BattleBuild& b, GameObject* root) {
    GameObject* ground = b.Shape(PrimitiveType::Plane, "Ground", root, {0, 0, 0}, {40, 1, 40}, Color::white);
    auto material = std::make_shared<Material>(ShaderKind::Lit, BattleArt::grass * 1.35f);
    material->mainTexture = BattleArt::GroundTexture();
    material->mainTextureScale = {36.0f, 36.0f};
    auto* renderer = ground->GetComponent<MeshRenderer>();
    renderer->sharedMaterial = material;
    renderer->castShadows = false;
    // The ground stops bullets with a sand sound. It covers the fighting
    // ground, not the whole view: the enemies' navigation is baked from it,
    // and a bigger one costs tiles no one walks.
    GameObject* collider = b.scene.CreateGameObject("GroundCollider", root);
    collider->SetTag("Terrain");
    // The centre lies half the box's height below zero, so its top is at y = 0, level with the
    // visible plane. In z it runs from 35 - 65 = -30 to 100, in x from -65 to 65.
    collider->transform()->SetLocalPosition({0, -0.5f, 35});
    collider->AddComponent<BoxCollider>()->SetSize({130, 1, 130});
}

void AddLake(BattleBuild& b, GameObject* root) {
    GameObject* lake = b.Shape(PrimitiveType::Plane, "Lake", root, {-34, 0.12f, 30}, {2.6f, 1, 3.4f}, Color::white);
    lake->SetTag("Water");
    auto material = std::make_shared<Material>(ShaderKind::Transparent, Color(0.2f, 0.38f, 0.5f, 0.93f));
    material->mainTexture = BattleArt::WaterTexture();
    material->mainTextureScale = {3.0f, 4.0f};
    lake->GetComponent<MeshRenderer>()->sharedMaterial = material;
    lake->GetComponent<MeshRenderer>()->castShadows = false;
    auto* waves = lake->AddComponent<WaterWaves>();
    waves->wavesHeight = 0.12f;
    lake->AddComponent<Scrollwater>()->scrollSpeed = 0.03f;
    // Bullets splash on the surface.
    auto* surface = lake->AddComponent<BoxCollider>();
    surface->SetSize({10.0f, 0.1f, 10.0f});
    // Muddy banks around it.
    // Kept well under the water, so the two never fight for the same depth.
    b.Shape(PrimitiveType::Cylinder, "LakeBank", root, {-34, -0.01f, 30}, {29, 0.02f, 36}, BattleArt::dirt);
}

void AddHills(BattleBuild& b, GameObject* root) {
    RandomGenerator rng;
    rng.InitState(7);
    for (int i = 0; i < 16; ++i) {
        // Sixteen steps of 22.5 degrees close the ring, and a jitter of 0.1 radian, about 5.7
        // degrees, is too small for neighbours to change places. For i = 4 the angle is near 1.57,
        // which puts the hill on the +x side.
        const float angle = static_cast<float>(i) / 16.0f * 6.2832f + rng.Range(-0.1f, 0.1f);
        const float reach = rng.Range(140.0f, 175.0f);
        const float width = rng.Range(50.0f, 80.0f);
        // The height is the last draw for each hill; adding or moving a draw changes the hills
        // that follow. The factor 57.3 turns radians into degrees.
        b.Shape(PrimitiveType::Sphere, "Hill", root, {std::sin(angle) * reach, -6.0f, std::cos(angle) * reach},
                {width, rng.Range(18.0f, 34.0f), width * 0.7f}, i % 2 ? BattleArt::foliageDark : BattleArt::olive,
                {0, angle * 57.3f, 0});
    }
}

void AddTreeline(BattleBuild& b, GameObject* root) {
    RandomGenerator rng;
    rng.InitState(19);
    GameObject* trees = b.scene.CreateGameObject("Treeline", root);
    for (int i = 0; i < 70; ++i) {
        // 1.9 radians is about 109 degrees, so the pines form an arc around +z and leave a gap
        // toward -z.
        const float angle = rng.Range(-1.9f, 1.9f);
        const float reach = rng.Range(82.0f, 118.0f);
        const Vector3 at{std::sin(angle) * reach, 0.0f, std::cos(angle) * reach};
        const float h = rng.Range(7.0f, 12.0f);
        GameObject* tree = b.Object("Pine", trees, at);
        b.Shape(PrimitiveType::Cylinder, "Trunk", tree, {0, 1.2f, 0}, {0.45f, 1.2f, 0.45f}, BattleArt::woodDark);
        // The crown's centre rises with its height: h = 10 puts it at 6.5. Every third tree takes
        // the dark colour, 24 of the 70.
        b.Shape(PrimitiveType::Cone, "Crown", tree, {0, 2.0f + h * 0.45f, 0}, {h * 0.42f, h, h * 0.42f},
                i % 3 ? BattleArt::foliage : BattleArt::foliageDark);
    }
}

}  // namespace

// BuildBattleField does not call this, so the look has to be applied separately.
void SetBattleLook() {
    // A hazy summer afternoon over a green front.
    Stage::SetLook({.ambient = Color(0.40f, 0.42f, 0.44f),
                    .skyTop = Color(0.27f, 0.46f, 0.72f),
                    .skyHorizon = Color(0.80f, 0.82f, 0.78f),
                    .skyBottom = Color(0.36f, 0.38f, 0.30f),
                    .fog = Color(0.74f, 0.77f, 0.74f),
                    .fogDensity = 0.0075f});
}

Stage::Sun BattleSun() {
    return {.name = "Sun", .euler = {42.0f, 150.0f, 0.0f}, .color = Color(1.0f, 0.94f, 0.82f), .intensity = 1.15f};
}

void BuildBattleField(BattleBuild& b) {
    AddSun(b);
    GameObject* root = b.scene.CreateGameObject("Battlefield");
    AddGround(b, root);
    AddLake(b, root);
    AddHills(b, root);
    AddTreeline(b, root);
}

}  // namespace fc
