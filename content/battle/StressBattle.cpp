/*
 * Lays out a whole battle under one root object and gives a number by which two runs can be
 * compared. The build is one pass over shared state: the BattleBuild goes through the helpers with
 * the scene and the pools, while a Soup gathers ground and post triangles for the navigation bake
 * at the end. The player comes before the enemies are counted, because his launcher's position and
 * lock range decide which colliders count. Positions here come from loop indices and fixed arcs,
 * not random numbers. The hash stands apart and reads the objects present when it is called.
 */
#include "content/battle/StressBattle.h"

#include "content/battle/BattleArt.h"
#include "content/battle/BattleBuild.h"
#include "content/battle/BattleKinds.h"
#include "content/battle/BattleLevelFile.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/Health.h"
#include "game/battle/MissileManager.h"
#include "game/battle/ObjectPool.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace fc {
namespace {

using Json = nlohmann::json;

// Half the field's side, so the ground spans -100 to 100 on x and z. The visible plane, its
// collider and the navigation quad are sized from it and stay in step.
constexpr float fieldHalf = 100.0f;
constexpr int bulletStock = 600;  // the peak of a hundred riflemen's bursts (some 500), and some over
constexpr int puffStock = 240;    // as many strike within the second a puff lasts

// Ground triangles for the navigation bake: the field's top face, and the
// posts as boxes standing on it.
struct Soup {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    // Splits the quad along a-c, so the corners must go round its edge in order. The winding sets
    // the facing: cross(b - a, c - a) points out of the front. With four vertices already stored,
    // base is 4 and the indices are 4, 5, 6 and 4, 6, 7.
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Each face is wound to look outwards, the top one upwards like the ground quad. Corners are
    // not shared between faces, so a box adds 24 vertices and 12 triangles.
    void Box(const Vector3& min, const Vector3& max) {
        const float x0 = min.x, y0 = min.y, z0 = min.z, x1 = max.x, y1 = max.y, z1 = max.z;
        Quad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0});
        Quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1});
        Quad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0});
        Quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1});
        Quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0});
        Quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1});
    }
};

// At `degrees` from straight ahead (+z), `distance` out.
Vector3 Around(float degrees, float distance, float height = 0.0f) {
    // The angle grows from +z towards +x: 0 degrees gives (0, height, distance) and 90 gives
    // (distance, height, 0). A yaw of the same angle therefore looks outwards, and angle + 180
    // looks back at the centre.
    const float r = degrees * Mathf::Deg2Rad;
    return {distance * Mathf::Sin(r), height, distance * Mathf::Cos(r)};
}

// Makes one unit the way a level entry would, from a kind and its JSON fields. The kind must be
// one that BattleKinds::Unit finds, as the result is used at once. The fields come by value
// because the kind is written into them before they are moved into the shared, constant copy.
GameObject* Place(BattleBuild& b, const char* kind, Json fields, GameObject* parent, const std::string& name,
                  const Vector3& at, float yaw) {
    fields["kind"] = kind;
    BattlePlacement p;
    p.kind = kind;
    p.name = name;
    p.position = at;
    p.yaw = yaw;
    p.fields = std::make_shared<const Json>(std::move(fields));
    p.where = name;
    GameObject* go = BattleKinds::Unit(kind)->make(b, p, parent);
    // Name and pose are set after make has returned, so the unit ends with these values whatever
    // its maker chose.
    go->SetName(name);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
    return go;
}

void AddSunAndGround(BattleBuild& b, GameObject* root, Soup& soup) {
    Stage::AddSun(b.scene, BattleSun(), root);
    GameObject* ground = CreatePrimitive(b.scene, PrimitiveType::Plane, "Ground", root);
    // 100 / 5 is a scale of 20, which stretches a plane ten units a side over the 200-unit field.
    ground->transform()->SetLocalScale({fieldHalf / 5.0f, 1.0f, fieldHalf / 5.0f});
    auto* look = ground->GetComponent<MeshRenderer>();
    look->sharedMaterial = SharedColourMaterial(BattleArt::grass);
    look->castShadows = false;
    // The box is one unit thick and centred at -0.5, which puts its top at y = 0, level with the
    // navigation quad.
    GameObject* solid = b.Object("GroundCollider", root, {0, -0.5f, 0});
    solid->SetTag("Terrain");
    solid->AddComponent<BoxCollider>()->SetSize({fieldHalf * 2.0f, 1.0f, fieldHalf * 2.0f});
    soup.Quad({-fieldHalf, 0, -fieldHalf}, {-fieldHalf, 0, fieldHalf}, {fieldHalf, 0, fieldHalf}, {fieldHalf, 0, -fieldHalf});
}

// The soldier who cannot fall, with his view and his launcher in lock mode.
void AddPlayer(BattleBuild& b, GameObject* root, const StressBattleConfig& config, StressBattle& out) {
    GameObject* soldier = b.Object("Soldier", root);
    soldier->SetTag("Player");
    soldier->SetLayer(BattleLayers::Player);
    auto* capsule = soldier->AddComponent<CapsuleCollider>();
    capsule->SetCenter({0, 0.9f, 0});
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.8f);
    soldier->AddComponent<Rigidbody>()->SetIsKinematic(true);
    out.player = soldier->AddComponent<Health>();
    out.player->acceptsDamage = false;
    // The view exists even without a camera, because the launcher hangs from it and scans from eye
    // height.
    GameObject* view = b.Object("PlayerView", soldier, {0, 1.6f, 0}, {4.0f, 0.0f, 0.0f});
    if (config.withCamera) {
        view->SetTag("MainCamera");
        auto* camera = view->AddComponent<Camera>();
        camera->fieldOfView = 70.0f;
        camera->nearClipPlane = 0.1f;
        camera->farClipPlane = 400.0f;
        view->AddComponent<AudioListener>();
    }
    out.launcher = b.Object("MissileLauncher", view)->AddComponent<MissileManager>();
    // The mask holds one bit per layer, so the layer number is shifted, not assigned.
    out.launcher->targetLayers = 1 << BattleLayers::Enemy;
}

void AddRiflemen(BattleBuild& b, GameObject* root, int count) {
    GameObject* group = b.Object("Riflemen", root);
    for (int i = 0; i < count; ++i) {
        // The half step puts each man in the middle of his slice of the 140-degree arc. With 100
        // men a slice is 1.4 degrees, and they stand from -69.3 to 69.3. Distances cycle through
        // 32, 37, 42 and 47, so neighbours are staggered in depth.
        const float angle = -70.0f + 140.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        const float distance = 32.0f + static_cast<float>(i % 4) * 5.0f;
        Place(b, "soldier", Json::object(), group, "Rifleman" + std::to_string(i), Around(angle, distance), angle + 180.0f);
    }
}

void AddHelicopters(BattleBuild& b, GameObject* root, int count) {
    GameObject* group = b.Object("Helicopters", root);
    for (int i = 0; i < count; ++i) {
        // Here both ends of the arc are used: four stand at -40, -13.3, 13.3 and 40 degrees. A
        // lone one goes straight ahead, which also avoids dividing by zero.
        const float angle = count > 1 ? -40.0f + 80.0f * static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        Place(b, "helicopter", Json::object(), group, "Helicopter" + std::to_string(i), Around(angle, 46.0f, 14.0f),
              angle + 180.0f);
    }
}

void AddVehicles(BattleBuild& b, GameObject* root, int count, int riders) {
    GameObject* group = b.Object("Vehicles", root);
    for (int i = 0; i < count; ++i) {
        const float angle = count > 1 ? -55.0f + 110.0f * static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        Json fields = Json::object();
        fields["riders"] = riders;
        Json route = Json::array();
        // The route runs inwards along one ray, from 85 units out to 30, so vehicles on different
        // angles do not cross.
        for (float distance : {85.0f, 55.0f, 30.0f}) {
            const Vector3 p = Around(angle, distance);
            // The braces make an inner array, so the route becomes three [x, y, z] entries.
            route.push_back({p.x, p.y, p.z});
        }
        fields["route"] = std::move(route);
        Place(b, i % 2 ? "jeep" : "truck", std::move(fields), group, "Vehicle" + std::to_string(i), Vector3::zero, 0.0f);
    }
}

// Counts by each collider's own layer, not its parent's, and measures to its transform's position
// instead of its surface. A distance equal to the reach still counts.
int EnemyCollidersWithin(GameObject* root, const Vector3& centre, float reach) {
    int count = 0;
    for (Collider* c : root->GetComponentsInChildren<Collider>()) {
        if (c->gameObject()->layer() != BattleLayers::Enemy) continue;
        if (Vector3::Distance(c->transform()->position(), centre) <= reach) ++count;
    }
    return count;
}

// Posts on the enemy layer make up the colliders the launcher's scan goes
// through: they stand in a ring the riflemen walk between.
void AddScanPosts(BattleBuild& b, GameObject* root, int count, Soup& soup) {
    GameObject* group = b.Object("ScanPosts", root);
    for (int i = 0; i < count; ++i) {
        const float angle = -80.0f + 160.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        // Rings at 22, 23.5 and 25 units, all nearer than the riflemen's first row at 32.
        const Vector3 at = Around(angle, 22.0f + static_cast<float>(i % 3) * 1.5f);
        GameObject* post = b.Block("ScanPost", group, at + Vector3(0, 0.6f, 0), {0.3f, 1.2f, 0.3f}, BattleArt::woodDark);
        post->SetLayer(BattleLayers::Enemy);
        // The same footprint and height as the block, so the baked mesh takes account of the post
        // where it is seen.
        soup.Box(at - Vector3(0.15f, 0.0f, 0.15f), at + Vector3(0.15f, 1.2f, 0.15f));
    }
}

void Bake(BattleBuild& b, GameObject* root, const Soup& soup, int threads) {
    GameObject* go = b.Object("GroundNavigation", root);
    auto* surface = go->AddComponent<NavMeshSurface>();
    // The mesh is built by hand below, once the geometry is set, so the build on scene load is
    // turned off.
    surface->buildOnSceneLoad = false;
    surface->settings.bakeThreads = threads;
    surface->SetSourceGeometry(soup.vertices, soup.triangles);
    surface->BuildNavMesh();
}

// One FNV-1a round per byte: xor first, then multiply, wrapping at 64 bits. Byte order matters, so
// the same values in another sequence give another hash.
void Mix(std::uint64_t& hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
}

}  // namespace

StressBattle BuildStressBattle(Scene& scene, const StressBattleConfig& config) {
    BattleLayers::Setup();
    SetBattleLook();
    BattleBuild b(scene);
    b.navigation = true;
    StressBattle out;
    GameObject* root = b.Object("StressBattle", nullptr);
    out.root = root;
    Soup soup;
    AddSunAndGround(b, root, soup);
    BuildBattleEffects(b);
    b.enemyBullets->Prewarm(scene, bulletStock);
    b.impactPuffs->Prewarm(scene, puffStock);
    out.enemyBullets = b.enemyBullets;
    AddPlayer(b, root, config, out);
    AddRiflemen(b, root, config.soldiers);
    AddHelicopters(b, root, config.helicopters);
    AddVehicles(b, root, config.vehicles, config.ridersPerVehicle);
    const Vector3 centre = out.launcher->transform()->position();
    // The posts only fill the gap: with 120 enemy colliders in reach and 200 asked for, 80 are
    // added. If the enemies already reach the number, none are, and the total may exceed it.
    const int enemies = EnemyCollidersWithin(root, centre, out.launcher->lockRange);
    AddScanPosts(b, root, config.scanColliders > enemies ? config.scanColliders - enemies : 0, soup);
    // Counted afresh instead of assumed, so the result reports what really lies within reach.
    out.colliders = EnemyCollidersWithin(root, centre, out.launcher->lockRange);
    // Must follow the posts, since they add their boxes to the soup.
    Bake(b, root, soup, config.bakeThreads);
    return out;
}

void BuildStressBattleScene(Scene& scene) { BuildStressBattle(scene); }

// Works on exact float bits, so the smallest drift changes the result. Inactive objects are
// included; scale is not hashed.
std::uint64_t HashSceneTransforms() {
    std::uint64_t hash = 14695981039346656037ull;
    for (Transform* t : GameObject::FindObjectsOfType<Transform>(true)) {
        const Vector3 p = t->localPosition();
        const Quaternion q = t->localRotation();
        // Seven floats in a plain array have no padding between them, so only real values reach
        // the hash.
        const float values[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        Mix(hash, values, sizeof(values));
        const unsigned char active = t->gameObject()->activeSelf() ? 1 : 0;
        Mix(hash, &active, 1);
    }
    return hash;
}

}  // namespace fc
