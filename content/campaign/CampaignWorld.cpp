/*
 * Builds the land around the route from the level file: ground, roads and scenery.
 * BuildCampaignWorld first creates the folders for day, night, lamps, trees and the heavy groups,
 * because the scenery builders parent their pieces into them, and it hands these to the
 * GameManager at the end so whole looks can be switched at once. Roads turns point lists into
 * pieces, corner pads and minimap data; Scenery picks a builder by each item's kind. Variation
 * comes from Hash on positions, so no random state is involved.
 */
#include "content/campaign/CampaignBuild.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture2D.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/DrumBlastBulletEffect.h"
#include "game/campaign/GameManager.h"
#include "kits/minimap/MiniMapRoads.h"

#include <cmath>

namespace fc {
namespace {

using A = CampaignArt;

// A small deterministic hash, so the same file lays the same scenery.
float Hash(float x, float z, int salt) {
    // Taking away the floor leaves the fraction, for negative values too: -0.25 becomes 0.75.
    // Changing a constant here reshuffles the trees, rocks and wall colours of every level.
    const float h = std::sin(x * 12.9898f + z * 78.233f + static_cast<float>(salt) * 37.719f) * 43758.5453f;
    return h - std::floor(h);
}

// Grass that tiles: the ground material's grey tints it.
std::shared_ptr<Texture2D> GrassTexture() {
    // Generated on first use and kept, so later levels reuse the same texture.
    static const std::shared_ptr<Texture2D> texture = [] {
        auto t = std::make_shared<Texture2D>(64, 64, TextureFormat::RGBA8, true);
        t->wrapMode = TextureWrapMode::Repeat;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Two layers in equal parts: noise for each texel and a coarser one for blocks of
                // 4 by 4. The integer division makes texels 0 to 3 share one coarse value.
                const float n = Hash(static_cast<float>(x), static_cast<float>(y), 3) * 0.5f +
                                Hash(static_cast<float>(x / 4), static_cast<float>(y / 4), 5) * 0.5f;
                // Brightness runs from 0.82 to 1.12 around the grass colour.
                const float k = 0.82f + 0.3f * n;
                t->SetPixel(x, y, Color(A::grass.r * k, A::grass.g * k, A::grass.b * k, 1.0f));
            }
        }
        t->Apply();
        return t;
    }();
    return texture;
}

// ---- ground and roads ----

void Ground(CampaignBuild& b) {
    GameObject* ground = b.Group("Ground", nullptr);
    auto* collider = ground->AddComponent<BoxCollider>();
    // The box is 1 thick and centred half a unit down, so its top is exactly y 0, the height the
    // scenery is laid out from.
    collider->SetCenter({0, -0.5f, 0});
    collider->SetSize({4000, 1, 4000});
    // Transparent, so a level without ground (4) fades it out; drawn before
    // every other see-through thing.
    auto material = std::make_shared<Material>(ShaderKind::Transparent, Color::white);
    material->name = "Ground";
    material->mainTexture = GrassTexture();
    material->mainTextureScale = Vector2(300, 300);
    material->renderQueue = 2501;
    GameObject* surface = b.Solid("Surface", ground, PrimitiveType::Plane, {200, 0, 300}, {}, {300, 1, 300}, material);
    surface->GetComponent<MeshRenderer>()->castShadows = false;
    // The look and the footing are handed over separately: fading the material does not stop the
    // ground from carrying things, and that takes the collider.
    b.gm->groundMaterial = material;
    b.gm->groundMeshCollider = collider;
}

// Lays one straight stretch from `a` to `c` as a box whose z runs along it. A solid piece is 1
// thick and has a collider, so it can carry the truck; otherwise it is a thin skin over the
// ground.
void RoadPiece(CampaignBuild& b, GameObject* parent, const Vector3& a, const Vector3& c, float width, bool solid) {
    const Vector3 d = c - a;
    const float length = d.magnitude();
    // Two equal points give no direction to turn to, so a repeated point in the file is skipped.
    if (length < 1e-3f) return;
    const Quaternion heading = Quaternion::LookRotation(d);
    const Vector3 middle = (a + c) * 0.5f;
    // Overlapping a little at each end, so the joints have no gaps.
    const float thickness = solid ? 1.0f : 0.06f;
    // A road 10 wide and 50 long becomes 54 long, with 2 over at each end.
    GameObject* piece = b.Solid("RoadPiece", parent, PrimitiveType::Box, {}, {}, {width, thickness, length + width * 0.4f},
                                A::asphalt);
    // The offset cancels half the thickness, so the surface is 0.03 above the line for both kinds:
    // a solid piece is centred at -0.47 and reaches up 0.5. Turning the offset by the heading
    // keeps that true on slopes.
    piece->transform()->SetPositionAndRotation(middle + heading * Vector3(0, 0.03f - thickness * 0.5f, 0), heading);
    piece->GetComponent<MeshRenderer>()->castShadows = solid;
    if (solid) piece->AddComponent<BoxCollider>();
    // The centre line, dashed.
    const int dashes = static_cast<int>(length / 8.0f);
    for (int i = 0; i < dashes; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(std::max(dashes, 1));
        GameObject* dash = b.Solid("Lane", piece, PrimitiveType::Box, {}, {}, {1, 1, 1}, A::lane);
        dash->transform()->SetPositionAndRotation(a + d * t + heading * Vector3(0, 0.045f, 0), heading);
        // The dash is a child of a stretched box, so its size is divided by the parent's to come
        // out as 0.18 wide, 0.02 high and 3 long. The length here must match the one RoadPiece
        // gave the box.
        dash->transform()->SetLocalScale({0.18f / width, 0.02f / thickness, 3.0f / (length + width * 0.4f)});
        dash->GetComponent<MeshRenderer>()->castShadows = false;
    }
}

// Where two stretches meet, a pad as wide as the road both ways fills the
// corner a truck cuts (over the pass, the corner is all there is).
void Corner(CampaignBuild& b, GameObject* parent, const Vector3& before, const Vector3& at, const Vector3& after,
            float width, bool solid) {
    // The sum of the two unit directions points midway between them: east and then north gives
    // north-east, and the pad is turned that way.
    const Vector3 heading = (at - before).normalized() + (after - at).normalized();
    // On a road that doubles straight back the directions cancel out, and there is no heading to
    // lay a pad along.
    if (heading.sqrMagnitude() < 1e-4f) return;
    const float thickness = solid ? 1.0f : 0.06f;
    const Quaternion turn = Quaternion::LookRotation(heading);
    GameObject* pad = b.Solid("RoadCorner", parent, PrimitiveType::Box, {}, {}, {width * 1.45f, thickness, width * 1.45f},
                              A::asphalt);
    // The pad's top is at 0.025, just under the pieces' 0.03, so the overlapping surfaces don't
    // flicker.
    pad->transform()->SetPositionAndRotation(at + turn * Vector3(0, 0.025f - thickness * 0.5f, 0), turn);
    pad->GetComponent<MeshRenderer>()->castShadows = false;
    if (solid) pad->AddComponent<BoxCollider>();
}

void Roads(CampaignBuild& b) {
    GameObject* root = b.Group("Roads", b.levelRoot);
    // Level 4 has no ground to drive on, so its roads are solid throughout.
    const bool noGround = b.level == 4;
    for (const CampaignRoad& road : b.levelData.roads) {
        const std::size_t n = road.points.size();
        // A closed road has one stretch more, from its last point back to the first, which the
        // remainder in the loop provides.
        const std::size_t segments = road.closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const Vector3& a = road.points[i];
            const Vector3& c = road.points[(i + 1) % n];
            // Raised stretches (the bridge, the pass) carry the truck themselves.
            const bool raised = a.y > 0.05f || c.y > 0.05f;
            // One raised end is enough to make a stretch solid, so ramps carry the truck from the
            // bottom up.
            RoadPiece(b, root, a, c, road.width, noGround || raised);
        }
        // Open roads have no corner at their two ends. Of four points a closed road visits 0 to 3,
        // an open one 1 and 2. The bound adds to i instead of subtracting from n, since n is
        // unsigned and could wrap.
        for (std::size_t i = road.closed ? 0 : 1; i + (road.closed ? 0 : 1) < n; ++i) {
            const Vector3& at = road.points[i];
            // Adding n before the remainder keeps the index from going below zero: for i 0 of 4
            // points it gives 3.
            const Vector3& before = road.points[(i + n - 1) % n];
            const Vector3& after = road.points[(i + 1) % n];
            // Only flat corners: a change of slope has no corner to fill.
            if (std::fabs(before.y - at.y) > 0.05f || std::fabs(after.y - at.y) > 0.05f) continue;
            Corner(b, root, before, at, after, road.width, noGround || at.y > 0.05f);
        }
    }
    // The minimap's network, baked once for the level.
    GameObject* network = b.Group("MinimapRoads", nullptr);
    b.roads = network->AddComponent<MiniMapRoads>();
    for (const CampaignRoad& road : b.levelData.roads) b.roads->roads.push_back({road.points, road.closed});
}

// ---- scenery ----

// Along a line from `from` to `to`, `count` evenly spaced points (the middle one alone for one).
template <typename F>
void Along(const SceneryItem& item, F&& place) {
    for (int i = 0; i < item.count; ++i) {
        // The case for one also avoids dividing by zero. Three points get 0, 0.5 and 1, both ends
        // included, and a count of zero places nothing.
        const float t = item.count == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(item.count - 1);
        place(item.position + (item.to - item.position) * t, i);
    }
}

GameObject* Parent(CampaignBuild& b, const SceneryItem& item, GameObject* fallback) {
    // Tier groups count in level 4 alone; elsewhere such an item goes to the fallback folder like
    // any other. Grouped items can be switched off together through the GameManager.
    if (b.level == 4 && item.tierGroup == 1) return b.heavy2gb;
    if (b.level == 4 && item.tierGroup == 2) return b.heavy4gb;
    return fallback;
}

// Window bands on the long faces, dark by day and lit by night.
void Windows(CampaignBuild& b, const SceneryItem& item, GameObject* body) {
    // One row for each full 3.5 units of height, so 10.5 high gives three.
    const float floors = std::floor(item.size.y / 3.5f);
    // Builds the set twice, dark into the day folder and glowing into the night one, so changing
    // the look is a matter of swapping folders.
    for (int lit = 0; lit < 2; ++lit) {
        GameObject* group = b.Group(item.name.empty() ? "Windows" : item.name + "Windows", lit ? b.nightBuildings : b.dayBuildings);
        // The group copies the building's pose instead of being its child: it has to live in the
        // day or night folder, and the building's scale would stretch the bands.
        group->transform()->SetPositionAndRotation(body->transform()->position(), body->transform()->rotation());
        auto material = lit ? A::Glowing(A::windowLit, 0.9f) : SharedColourMaterial(A::windowDark);
        for (int f = 0; f < static_cast<int>(floors); ++f) {
            const float y = 1.8f + 3.5f * static_cast<float>(f);
            for (float side : {-1.0f, 1.0f}) {
                b.Solid("Band", group, PrimitiveType::Box, {side * (item.size.x * 0.5f + 0.03f), y, 0}, {},
                        {0.06f, 1.3f, item.size.z * 0.82f}, material)
                    ->GetComponent<MeshRenderer>()
                    ->castShadows = false;
            }
        }
    }
}

void Building(CampaignBuild& b, const SceneryItem& item, GameObject* parent) {
    // The wall is chosen from the position, so a building keeps its colour from run to run but may
    // change it when moved.
    const bool brick = Hash(item.position.x, item.position.z, 1) > 0.5f;
    GameObject* body = b.Solid(item.name.empty() ? "Building" : item.name, parent, PrimitiveType::Box,
                               item.position + Vector3(0, item.size.y * 0.5f, 0), {0, item.yaw, 0}, item.size,
                               brick ? A::brick : A::concrete);
    body->AddComponent<BoxCollider>();
    // The roof is a child of the scaled body, so its numbers are fractions of the building. For a
    // height of 8 its centre is at 0.525 x 8 = 4.2 above the middle: the wall's top at 4 plus half
    // of a roof 0.4 high.
    b.Solid("Roof", body, PrimitiveType::Box, {0, 0.5f + 0.2f / item.size.y, 0}, {},
            {1.04f, 0.4f / item.size.y, 1.04f}, A::roof);
    if (item.size.y >= 3.0f) Windows(b, item, body);
}

void Tent(CampaignBuild& b, const SceneryItem& item, GameObject* parent) {
    Along(item, [&](const Vector3& at, int) {
        GameObject* tent = b.Group("Tent", parent);
        tent->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, item.yaw, 0));
        const Vector3 s = item.size;
        // Each slope is the long side of a right triangle with half the width and the full height.
        // A tent 6 wide and 4 high gives a slant of about 53 degrees and a side of 5, so the
        // panels meet at the ridge.
        const float slant = std::atan2(s.y, s.x * 0.5f) * Mathf::Rad2Deg;
        const float side = std::hypot(s.y, s.x * 0.5f);
        for (float dir : {-1.0f, 1.0f}) {
            b.Solid("Roof", tent, PrimitiveType::Box, {dir * s.x * 0.25f, s.y * 0.5f, 0}, {0, 0, -dir * slant},
                    {side, 0.08f, s.z}, A::olive);
        }
        b.Solid("Door", tent, PrimitiveType::Box, {0, s.y * 0.3f, s.z * 0.5f}, {}, {s.x * 0.3f, s.y * 0.6f, 0.05f},
                A::oliveDark);
        // One box around the whole tent: it blocks the doorway too, and the empty corners beside
        // the slopes.
        tent->AddComponent<BoxCollider>()->SetSize({s.x, s.y, s.z});
        tent->GetComponent<BoxCollider>()->SetCenter({0, s.y * 0.5f, 0});
    });
}

void Tower(CampaignBuild& b, const SceneryItem& item, GameObject* parent) {
    GameObject* tower = b.Group(item.name.empty() ? "Tower" : item.name, parent);
    tower->transform()->SetPositionAndRotation(item.position, Quaternion::Euler(0, item.yaw, 0));
    const Vector3 s = item.size;
    for (int i = 0; i < 4; ++i) {
        // The remainder picks the side in x and the division the side in z, so 0 to 3 visit the
        // four corners once each.
        const float x = (i % 2 ? 0.5f : -0.5f) * s.x, z = (i / 2 ? 0.5f : -0.5f) * s.z;
        b.Solid("Leg", tower, PrimitiveType::Box, {x, s.y * 0.4f, z}, {}, {0.25f, s.y * 0.8f, 0.25f}, A::bark);
    }
    b.Solid("Cabin", tower, PrimitiveType::Box, {0, s.y * 0.85f, 0}, {}, {s.x * 1.1f, s.y * 0.2f, s.z * 1.1f}, A::olive);
    b.Solid("Roof", tower, PrimitiveType::Box, {0, s.y, 0}, {}, {s.x * 1.3f, 0.2f, s.z * 1.3f}, A::roof);
    // The box fills the space between the legs as well, so nothing drives under the cabin.
    tower->AddComponent<BoxCollider>()->SetSize({s.x, s.y, s.z});
    tower->GetComponent<BoxCollider>()->SetCenter({0, s.y * 0.5f, 0});
    // A lamp under the roof, lit at night.
    GameObject* glow = b.Solid("TowerLamp", b.streetLightGlow, PrimitiveType::Sphere, item.position + Vector3(0, s.y * 0.75f, 0),
                               {}, {0.5f, 0.5f, 0.5f}, A::Glowing(A::lampGlow, 1.0f));
    // A child of the lamp, which is in the street light folder, so glow and light go on and off
    // together.
    auto* light = b.Group("Light", glow)->AddComponent<Light>();
    light->type = LightType::Point;
    light->range = 18.0f;
    light->intensity = 1.4f;
    light->color = A::lampGlow;
}

void Hangar(CampaignBuild& b, const SceneryItem& item, GameObject* parent) {
    const Vector3 s = item.size;
    // A vault: a cylinder on its side, half in the ground.
    GameObject* hangar = b.Solid(item.name.empty() ? "Hangar" : item.name, parent, PrimitiveType::Cylinder,
                                 item.position, {90, item.yaw, 0}, {s.x, s.z * 0.5f, s.y * 2.0f}, A::steel);
    auto* box = hangar->AddComponent<BoxCollider>();
    // The size is in the cylinder's own space, 2 long in y. Tilted by 90 degrees, its -z points
    // up, so a box of half the depth centred at -0.25 covers just the half of the vault above
    // ground.
    box->SetSize({1.0f, 2.0f, 0.5f});
    box->SetCenter({0, 0, -0.25f});
    b.Solid("Door", parent, PrimitiveType::Box, item.position + Vector3(0, s.y * 0.4f, -s.z * 0.5f - 0.05f), {},
            {s.x * 0.6f, s.y * 0.8f, 0.1f}, A::oliveDark);
}

// Returns the group of lights and not the jet, because the caller collects what has to be
// switched, while the jet itself stays as built.
GameObject* Jet(CampaignBuild& b, const SceneryItem& item, GameObject* parent) {
    GameObject* jet = b.Group(item.name.empty() ? "Jet" : item.name, parent);
    jet->transform()->SetPositionAndRotation(item.position, Quaternion::Euler(0, item.yaw, 0));
    const Color grey{0.48f, 0.52f, 0.55f, 1.0f};
    // A scale of 7 makes the fuselage 14 long, so it ends at z 7, where the nose, 1.8 long and
    // centred at 7.9, takes over.
    b.Solid("Fuselage", jet, PrimitiveType::Cylinder, {0, 1.8f, 0}, {90, 0, 0}, {1.5f, 7.0f, 1.5f}, grey);
    b.Solid("Nose", jet, PrimitiveType::Cone, {0, 1.8f, 7.9f}, {90, 0, 0}, {1.5f, 1.8f, 1.5f}, grey);
    b.Solid("Canopy", jet, PrimitiveType::Sphere, {0, 2.5f, 4.5f}, {}, {0.9f, 0.7f, 2.4f}, A::windowDark);
    b.Solid("Wings", jet, PrimitiveType::Box, {0, 1.6f, -0.5f}, {}, {11.0f, 0.2f, 3.5f}, grey);
    b.Solid("Tail", jet, PrimitiveType::Box, {0, 3.3f, -6.2f}, {}, {0.2f, 3.0f, 2.0f}, grey);
    b.Solid("Stabiliser", jet, PrimitiveType::Box, {0, 1.9f, -6.3f}, {}, {4.5f, 0.15f, 1.5f}, grey);
    b.Solid("GearF", jet, PrimitiveType::Cylinder, {0, 0.5f, 5.0f}, {}, {0.2f, 0.5f, 0.2f}, A::tyre);
    b.Solid("GearL", jet, PrimitiveType::Cylinder, {-1.8f, 0.5f, -1.0f}, {}, {0.25f, 0.5f, 0.25f}, A::tyre);
    b.Solid("GearR", jet, PrimitiveType::Cylinder, {1.8f, 0.5f, -1.0f}, {}, {0.25f, 0.5f, 0.25f}, A::tyre);
    jet->AddComponent<BoxCollider>()->SetSize({11, 4, 16});
    jet->GetComponent<BoxCollider>()->SetCenter({0, 2, 0});
    // Its lights, on with the night look.
    GameObject* lights = b.Group("JetLights", jet);
    b.Solid("NavLeft", lights, PrimitiveType::Sphere, {-5.5f, 1.6f, -0.5f}, {}, {0.3f, 0.3f, 0.3f},
            A::Glowing(Color(1.0f, 0.1f, 0.1f), 1.0f));
    b.Solid("NavRight", lights, PrimitiveType::Sphere, {5.5f, 1.6f, -0.5f}, {}, {0.3f, 0.3f, 0.3f},
            A::Glowing(Color(0.1f, 1.0f, 0.2f), 1.0f));
    auto* light = b.Group("Floodlight", lights)->AddComponent<Light>();
    light->transform()->SetLocalPosition({0, 6, 6});
    light->type = LightType::Point;
    light->range = 16.0f;
    light->intensity = 1.2f;
    light->color = Color(0.9f, 0.95f, 1.0f);
    // Off from the start, so the jet is dark until its lights are switched on.
    lights->SetActive(false);
    return lights;
}

void Tree(CampaignBuild& b, GameObject* parent, const Vector3& at, float scale, int i) {
    GameObject* tree = b.Group("Tree", parent);
    tree->transform()->SetPosition(at);
    b.Solid("Trunk", tree, PrimitiveType::Cylinder, {0, 1.2f * scale, 0}, {}, {0.35f * scale, 1.2f * scale, 0.35f * scale},
            A::bark);
    // Each third tree of a row, beginning with the first, gets its own green, so a row doesn't
    // look uniform.
    const Color leaves = i % 3 == 0 ? Color(0.22f, 0.36f, 0.16f) : A::leaves;
    b.Solid("Crown", tree, PrimitiveType::Cone, {0, 3.6f * scale, 0}, {}, {3.0f * scale, 3.6f * scale, 3.0f * scale}, leaves);
    b.Solid("Top", tree, PrimitiveType::Cone, {0, 5.4f * scale, 0}, {}, {2.0f * scale, 2.6f * scale, 2.0f * scale}, leaves);
    // Only the trunk is solid; the crowns give way to whatever passes under or through them.
    auto* trunk = tree->AddComponent<CapsuleCollider>();
    trunk->SetRadius(0.3f * scale);
    trunk->SetHeight(3.0f * scale);
    trunk->SetCenter({0, 1.5f * scale, 0});
}

void Trees(CampaignBuild& b, const SceneryItem& item) {
    GameObject* parent = Parent(b, item, b.envTrees);
    Along(item, [&](const Vector3& at, int i) {
        // Shifts each tree by up to 3 in x and 2 in z, so the line from the file doesn't show. The
        // swapped arguments give the two axes unrelated values. Sizes run from 0.8 to 1.3.
        const Vector3 jitter{(Hash(at.x, at.z, i) - 0.5f) * 6.0f, 0, (Hash(at.z, at.x, i) - 0.5f) * 4.0f};
        Tree(b, parent, at + jitter, 0.8f + 0.5f * Hash(at.x, at.z, 9), i);
    });
}

void Rocks(CampaignBuild& b, const SceneryItem& item, GameObject* parent) {
    Along(item, [&](const Vector3& at, int i) {
        // Each rock is 0.7 to 1.3 times the size in the file, decided by its place and number.
        const float k = 0.7f + 0.6f * Hash(at.x, at.z, i + 20);
        const Vector3 size = item.size * k;
        const Color tone = Hash(at.z, at.x, i) > 0.5f ? A::rock : Color(0.36f, 0.35f, 0.33f);
        GameObject* rock = b.Solid("Rock", parent, PrimitiveType::Cone, at + Vector3(0, size.y * 0.5f, 0),
                                   {0, Hash(at.x, at.z, 7) * 360.0f, 0}, size, tone);
        rock->GetComponent<MeshRenderer>()->castShadows = b.level != 4;  // the valley's rocks stand far below
        // A child of the scaled rock, so the cap's sizes are fractions and it grows with the rock.
        b.Solid("Snow", rock, PrimitiveType::Cone, {0, 0.38f, 0}, {}, {0.3f, 0.25f, 0.3f}, Color(0.9f, 0.9f, 0.92f));
        // Narrower than the rock's foot, because a cone tapers and a full box would stop the truck
        // in empty air. The valley's rocks need none.
        if (b.level != 4) rock->AddComponent<BoxCollider>()->SetSize({0.6f, 1.0f, 0.6f});
    });
}

// A thin slab without a collider, so it changes the look of the ground but not the driving.
// Callers give each kind its own height, from 0 for a valley to 0.04 for a runway, which keeps
// overlapping slabs from flickering.
void Flat(CampaignBuild& b, const SceneryItem& item, GameObject* parent, const Color& colour, float y, const char* name) {
    GameObject* flat = b.Solid(item.name.empty() ? name : item.name, parent, PrimitiveType::Box,
                               item.position + Vector3(0, y, 0), {0, item.yaw, 0}, {item.size.x, 0.05f, item.size.z},
                               colour);
    flat->GetComponent<MeshRenderer>()->castShadows = false;
}

void Runway(CampaignBuild& b, const SceneryItem& item, GameObject* parent) {
    Flat(b, item, parent, Color(0.24f, 0.24f, 0.25f), 0.04f, "Runway");
    // One stripe for each full 20 units of length, in the middle of its share: a runway 100 long
    // gets five, at -40, -20, 0, 20 and 40 from its centre.
    const int stripes = static_cast<int>(item.size.x / 20.0f);
    for (int i = 0; i < stripes; ++i) {
        const float x = item.position.x - item.size.x * 0.5f + 10.0f + 20.0f * static_cast<float>(i);
        b.Solid("Stripe", parent, PrimitiveType::Box, {x, 0.08f, item.position.z}, {}, {8, 0.02f, 0.6f}, Color::white)
            ->GetComponent<MeshRenderer>()
            ->castShadows = false;
    }
}

void Fence(CampaignBuild& b, const SceneryItem& item, GameObject* parent) {
    const Vector3 d = item.to - item.position;
    const float length = d.magnitude();
    // Drops fences too short to matter, and with them the zero length that has no heading.
    if (length < 1.0f) return;
    const Quaternion heading = Quaternion::LookRotation(d);
    GameObject* fence = b.Group("Fence", parent);
    fence->transform()->SetPositionAndRotation(item.position, heading);
    for (float y : {0.6f, 1.4f}) {
        b.Solid("Rail", fence, PrimitiveType::Box, {0, y, length * 0.5f}, {}, {0.08f, 0.08f, length}, A::steel);
    }
    // This is the number of gaps, and the loop adds the closing post. 20 units give 4 gaps and 5
    // posts, 5 apart; the spacing stays below 6 and both ends get a post.
    const int posts = static_cast<int>(length / 6.0f) + 1;
    for (int i = 0; i <= posts; ++i) {
        const float z = length * static_cast<float>(i) / static_cast<float>(posts);
        b.Solid("Post", fence, PrimitiveType::Box, {0, 0.9f, z}, {}, {0.15f, 1.8f, 0.15f}, A::bark);
    }
    // A wire fence: it marks the edge but stops no truck.
}

void Sandbags(CampaignBuild& b, const SceneryItem& item, GameObject* parent) {
    const Vector3 d = item.to - item.position;
    // At least one unit long, so an item with the same start and end still gives a short wall,
    // facing along world z.
    const float length = std::max(d.magnitude(), 1.0f);
    const Quaternion heading = d.magnitude() > 0.1f ? Quaternion::LookRotation(d) : Quaternion::identity;
    GameObject* wall = b.Group("Sandbags", parent);
    wall->transform()->SetPositionAndRotation(item.position, heading);
    const int bags = static_cast<int>(length / 0.9f);
    const Color bag{0.58f, 0.52f, 0.36f, 1.0f};
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < bags; ++i) {
            // The upper row is shifted by half a bag to cover the joints. A wall 4 long has bags
            // at 0.45, 1.35, 2.25 and 3.15 below, and at 0.9, 1.8, 2.7 and 3.6 above.
            const float z = 0.45f + 0.9f * static_cast<float>(i) + (row ? 0.45f : 0.0f);
            if (z > length) continue;
            b.Solid("Bag", wall, PrimitiveType::Sphere, {0, 0.22f + 0.4f * static_cast<float>(row), z}, {},
                    {0.7f, 0.42f, 0.95f}, bag);
        }
    }
    // One box stands in for the pile, which is far cheaper than a collider for each bag and leaves
    // no gaps between them.
    auto* box = wall->AddComponent<BoxCollider>();
    box->SetSize({0.8f, 0.9f, length});
    box->SetCenter({0, 0.45f, length * 0.5f});
}

void Flag(CampaignBuild& b, const SceneryItem& item, GameObject* parent) {
    GameObject* flag = b.Group("Flag", parent);
    flag->transform()->SetPosition(item.position);
    b.Solid("Pole", flag, PrimitiveType::Cylinder, {0, 4, 0}, {}, {0.15f, 4, 0.15f}, A::chrome);
    // Centred half its width from the pole, so the cloth starts at the pole and flies to one side.
    b.Solid("Cloth", flag, PrimitiveType::Box, {0.9f, 7.2f, 0}, {}, {1.8f, 1.1f, 0.04f}, A::olive);
    b.Solid("Star", flag, PrimitiveType::Box, {0.9f, 7.2f, 0.03f}, {0, 0, 45}, {0.4f, 0.4f, 0.02f}, Color::white);
}

// A drop at the road's edge: dark earth with hazard posts along it.
void Ditch(CampaignBuild& b, const SceneryItem& item, GameObject* parent) {
    Flat(b, item, parent, A::mud, 0.03f, "Ditch");
    const int posts = static_cast<int>(item.size.z / 12.0f);
    for (int i = 0; i < posts; ++i) {
        const float z = item.position.z - item.size.z * 0.5f + 6.0f + 12.0f * static_cast<float>(i);
        // The posts stand on the edge nearer to x 0: a ditch 8 wide at x 20 has them at 16, one at
        // -20 has them at -16. This relies on the road running near x 0.
        const float x = item.position.x - item.size.x * 0.5f * (item.position.x > 0 ? 1.0f : -1.0f);
        GameObject* post = b.Solid("HazardPost", parent, PrimitiveType::Box, {x, 0.6f, z}, {}, {0.2f, 1.2f, 0.2f}, A::hazard);
        b.Solid("Band", post, PrimitiveType::Box, {0, 0.2f, 0}, {}, {1.05f, 0.2f, 1.05f}, A::tyre);
    }
}

// Explosive drums in pairs: each sets off its neighbour.
void Drums(CampaignBuild& b, const SceneryItem& item, GameObject* parent) {
    std::vector<DrumBlastBulletEffect*> drums;
    Along(item, [&](const Vector3& at, int) {
        GameObject* drum = b.Solid("ExplosiveDrum", parent, PrimitiveType::Cylinder, at + Vector3(0, 0.55f, 0), {},
                                   {0.75f, 0.55f, 0.75f}, A::drumRed);
        // The size is in the drum's own space, where a cylinder is 2 high, so the box fits the
        // drum exactly.
        drum->AddComponent<BoxCollider>()->SetSize({1.0f, 2.0f, 1.0f});
        b.Solid("Band", drum, PrimitiveType::Cylinder, {0, 0.3f, 0}, {}, {1.02f, 0.06f, 1.02f}, A::hazard);
        GameObject* blast = b.Group("Blast", drum);
        auto* fire = blast->AddComponent<ParticleSystem>();
        fire->main.duration = 1.5f;
        fire->main.loop = false;
        fire->main.startLifetime = ParticleRange<float>(0.4f, 0.9f);
        fire->main.startSpeed = ParticleRange<float>(2.0f, 7.0f);
        fire->main.startSize = ParticleRange<float>(0.8f, 2.2f);
        fire->main.startColor = ParticleRange<Color>(Color(1.0f, 0.55f, 0.1f), Color(1.0f, 0.85f, 0.3f));
        fire->main.maxParticles = 80;
        fire->emission.rateOverTime = 0.0f;
        // With no steady rate and no loop, this burst of 50 is the whole blast, and it stays
        // within the limit of 80 particles.
        fire->emission.bursts.push_back({0.0f, 50, 1, 0.01f});
        fire->shape.shapeType = ParticleSystemShapeType::Sphere;
        fire->shape.radius = 0.6f;
        fire->render.additive = true;
        // Inactive, so the fire doesn't play as soon as the level starts; the drum's effect holds
        // the handle to it.
        blast->SetActive(false);
        auto* effect = drum->AddComponent<DrumBlastBulletEffect>();
        effect->Gm = b.gm;
        effect->blastParticle = blast;
        drums.push_back(effect);
    });
    // Drums are linked two by two in the order they were placed: of five, 0 goes with 1, 2 with 3,
    // and 4 stays alone. The order along the line thus decides the pairs.
    for (std::size_t i = 0; i + 1 < drums.size(); i += 2) {
        drums[i]->isNearToOther = true;
        drums[i]->otherDrumBlastBulletEffect = drums[i + 1];
    }
}

void Scenery(CampaignBuild& b) {
    for (const SceneryItem& item : b.levelData.scenery) {
        GameObject* parent = Parent(b, item, b.world);
        // A kind that matches no name below builds nothing and gives no message, so a new kind in
        // a level file needs its line here.
        const std::string& k = item.kind;
        if (k == "building") Building(b, item, parent);
        if (k == "tent") Tent(b, item, parent);
        if (k == "tower") Tower(b, item, parent);
        if (k == "hangar") Hangar(b, item, parent);
        // The lights join the list in the order of the jets in the file, so reordering the jets
        // changes their places in it.
        if (k == "jet") b.gm->Lvl2AnimationJetLight.emplace_back(Jet(b, item, parent));
        // Single trees go to the tree folder, not the general one, so they are switched together
        // with the rows.
        if (k == "tree") Tree(b, Parent(b, item, b.envTrees), item.position, 1.0f, 0);
        if (k == "trees") Trees(b, item);
        if (k == "rocks") Rocks(b, item, parent);
        if (k == "runway") Runway(b, item, parent);
        if (k == "river") Flat(b, item, parent, A::water, 0.02f, "River");
        if (k == "valley") Flat(b, item, parent, Color(0.27f, 0.36f, 0.20f), 0.0f, "Valley");
        if (k == "fence") Fence(b, item, parent);
        if (k == "sandbags") Sandbags(b, item, parent);
        if (k == "flag") Flag(b, item, parent);
        if (k == "ditch") Ditch(b, item, parent);
        if (k == "bank") BuildBankBuilding(b, item, parent);
        if (k == "drums") Drums(b, item, parent);
    }
}

}  // namespace

// The folders have to exist before Roads and Scenery run, since those place their pieces in them.
// Ground stands outside the level root and depends on none of them.
void BuildCampaignWorld(CampaignBuild& b) {
    Ground(b);
    b.world = b.Group("Scenery", b.levelRoot);
    b.dayBuildings = b.Group("DayBuildings", b.levelRoot);
    b.nightBuildings = b.Group("NightBuildings", b.levelRoot);
    // The level starts with its day look: the night windows and the lamp glow are built but
    // hidden.
    b.nightBuildings->SetActive(false);
    b.streetLightGlow = b.Group("StreetLightGlow", b.levelRoot);
    b.streetLightGlow->SetActive(false);
    b.envTrees = b.Group("EnvTrees", b.levelRoot);
    b.heavy2gb = b.Group("HeavyScenery2gb", b.levelRoot);
    b.heavy4gb = b.Group("HeavyScenery4gb", b.levelRoot);
    Roads(b);
    Scenery(b);
    GameManager& gm = *b.gm;
    gm.dayBuildings = b.dayBuildings;
    gm.nightBuildings = b.nightBuildings;
    gm.streetLightGlowFolder = b.streetLightGlow;
    gm.envTrees = b.envTrees;
    // Outside level 4 nothing is sorted into these two folders, so switching them there changes
    // nothing.
    gm.lvl5_2gbThingsOff = b.heavy2gb;
    gm.lvl5_4gbThingsOff = b.heavy4gb;
}

}  // namespace fc
