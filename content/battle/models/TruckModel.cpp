/*
 * Builds a cargo truck out of boxes and cylinders hung under one root, along with the named pivots
 * for its riders and its gun. MakeTruck creates and scales the root, has the helpers add cab, bed,
 * wheels and seats, then adds the gun, hit box, sounds and explosion itself. The helpers share
 * nothing but the root and the TruckDef. Positions are in the root's unscaled space, so a
 * measurement used in one helper has to agree with those in the others.
 */
#include "content/battle/models/TruckModel.h"

#include "content/battle/models/BattleModelNames.h"
#include "content/battle/models/BattleSounds.h"
#include "content/battle/models/EffectModels.h"
#include "content/battle/models/ModelParts.h"
#include "content/battle/models/VehicleGun.h"
#include "engine/core/ActivationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace fc {
namespace {

using N = BattleModelNames;
constexpr PrimitiveType kBox = PrimitiveType::Box;
constexpr PrimitiveType kTube = PrimitiveType::Cylinder;
constexpr Color lampColor{1.0f, 0.9f, 0.6f, 1.0f};
constexpr float benchTop = 1.74f;  // 0.48 m above the bed floor: a seated soldier's boots rest on it

void AddCab(Scene& scene, GameObject* root, const TruckDef& def) {
    const Color body = def.bodyColor;
    AddPart(scene, root, kBox, "Chassis", {0.0f, 0.85f, 0.0f}, {2.0f, 0.3f, 6.2f}, def.darkColor);
    AddPart(scene, root, kBox, N::Body, {0.0f, 1.8f, 2.15f}, {2.2f, 1.4f, 1.5f}, body);
    AddPart(scene, root, kBox, "Roof", {0.0f, 2.52f, 2.15f}, {2.1f, 0.06f, 1.4f}, Shade(body, 0.9f));
    AddPart(scene, root, kBox, "Hood", {0.0f, 1.4f, 3.3f}, {1.9f, 0.75f, 0.9f}, body);
    AddPart(scene, root, kBox, "Grille", {0.0f, 1.35f, 3.76f}, {1.4f, 0.55f, 0.04f}, def.darkColor);
    AddPart(scene, root, kBox, "Windscreen", {0.0f, 2.1f, 2.91f}, {1.9f, 0.55f, 0.04f}, def.glassColor);
    AddPart(scene, root, kBox, "Bumper", {0.0f, 0.95f, 3.8f}, {2.3f, 0.22f, 0.15f}, def.darkColor);
    for (float side : {-1.0f, 1.0f}) {
        AddPart(scene, root, kBox, "SideWindow", {1.105f * side, 2.1f, 2.2f}, {0.03f, 0.5f, 0.9f}, def.glassColor);
        AddPart(scene, root, kTube, "Lamp", {0.72f * side, 1.55f, 3.76f}, {0.22f, 0.04f, 0.22f}, lampColor, {90.0f, 0.0f, 0.0f});
        AddPart(scene, root, kBox, "Fender", {1.05f * side, 1.12f, 3.1f}, {0.35f, 0.12f, 1.2f}, body);
        AddPart(scene, root, kBox, "Step", {1.08f * side, 0.95f, 1.7f}, {0.3f, 0.06f, 0.5f}, def.darkColor);
    }
}

void AddBed(Scene& scene, GameObject* root, const TruckDef& def) {
    const Color bed = Shade(def.bodyColor, 0.88f);
    // The floor's top, 1.2 + 0.06 = 1.26, is what benchTop is measured from; if one moves, so must
    // the other.
    AddPart(scene, root, kBox, "BedFloor", {0.0f, 1.2f, -1.0f}, {2.3f, 0.12f, 4.3f}, bed);
    AddPart(scene, root, kBox, "BedFront", {0.0f, 1.7f, 1.15f}, {2.3f, 0.9f, 0.06f}, bed);
    AddPart(scene, root, kBox, "Tailgate", {0.0f, 1.55f, -3.12f}, {2.3f, 0.6f, 0.06f}, bed);
    const Color wood{0.36f, 0.27f, 0.17f, 1.0f};
    for (float side : {-1.0f, 1.0f}) {
        AddPart(scene, root, kBox, "BedSide", {1.12f * side, 1.55f, -1.0f}, {0.06f, 0.6f, 4.3f}, bed);
        // Half the bench's height comes off benchTop, so that its upper face, not its centre, lies
        // where AddSeats puts the seats.
        AddPart(scene, root, kBox, "Bench", {0.78f * side, benchTop - 0.225f, -1.0f}, {0.42f, 0.45f, 4.0f}, wood);
    }
    // Canvas bows over the bed, without the canvas, so riders stay in sight.
    for (float z : {0.9f, -1.0f, -2.9f}) {
        // The posts run from 1.85 to 2.85, standing on the bed sides, whose top is 1.55 + 0.3 =
        // 1.85.
        for (float side : {-1.0f, 1.0f})
            AddPart(scene, root, kBox, "Bow", {1.12f * side, 2.35f, z}, {0.05f, 1.0f, 0.05f}, def.darkColor);
        // 2.29 is 2 * 1.12 plus one post's 0.05, so the bar ends flush with the outer faces of the
        // posts.
        AddPart(scene, root, kBox, "BowTop", {0.0f, 2.85f, z}, {2.29f, 0.05f, 0.05f}, def.darkColor);
    }
}

void AddWheels(Scene& scene, GameObject* root, const TruckDef& def) {
    for (float z : {2.45f, -1.3f, -2.6f}) {
        for (float side : {-1.0f, 1.0f}) {
            // The centre height is half the 1.1 diameter, so the tyre just touches the ground at y
            // = 0.
            AddPart(scene, root, kTube, "Wheel", {1.15f * side, 0.55f, z}, {1.1f, 0.18f, 1.1f}, def.tyreColor,
                    {0.0f, 0.0f, 90.0f});
            AddPart(scene, root, kTube, "WheelHub", {1.16f * side, 0.55f, z}, {0.5f, 0.185f, 0.5f}, def.darkColor,
                    {0.0f, 0.0f, 90.0f});
        }
    }
}

// Seats in pairs across the bed, front to back: even on the left bench
// (facing right, across), odd on the right bench.
void AddSeats(Scene& scene, GameObject* root) {
    const float rows[] = {0.3f, -1.0f, -2.3f};
    // Each row serves two seats, so rows allows at most six names. Seat 3 is odd and in row 3 / 2
    // = 1: it lands at x 0.78, z -1.0, turned -90 degrees to face the left bench.
    for (std::size_t i = 0; i < N::Seats.size(); ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        AddPivot(scene, root, N::Seats[i], {0.78f * side, benchTop, rows[i / 2]}, {0.0f, -90.0f * side, 0.0f});
    }
    const Vector3 drops[] = {{-1.9f, 0.0f, -1.5f}, {1.9f, 0.0f, -1.5f}, {-1.9f, 0.0f, -3.0f},
                             {1.9f, 0.0f, -3.0f},  {-1.0f, 0.0f, -4.2f}, {1.0f, 0.0f, -4.2f}};
    // One point for each name, again six at most. They lie clear of the hit box, which ends at x
    // 1.2 to either side and at z -3.3 behind.
    for (std::size_t i = 0; i < N::Drops.size(); ++i) AddPivot(scene, root, N::Drops[i], drops[i]);
}

}  // namespace

GameObject* MakeTruck(Scene& scene, const TruckDef& def, GameObject* parent) {
    // Its components wake once it is whole, however it is called.
    ActivationBatch batch;
    GameObject* root = scene.CreateGameObject("Truck", parent);
    root->transform()->SetLocalScale(Vector3::one * def.scale);
    AddCab(scene, root, def);
    AddBed(scene, root, def);
    AddWheels(scene, root, def);
    AddSeats(scene, root);
    AddPart(scene, root, kTube, "GunRing", {0.45f, 2.56f, 2.2f}, {0.75f, 0.04f, 0.75f}, def.darkColor);
    // The pivot's height is tied to the hit box below, whose top is 1.5 + 1.15 = 2.65; a gun
    // raised by more than 0.07 needs a taller box.
    AddVehicleGun(scene, root, {0.45f, 2.58f, 2.2f}, def.darkColor, def.bodyColor, true);
    // Up to the gun's pivot, so a line-of-fire ray from the turret starts inside
    // the truck's own box, which rays never report, and is not stopped by the cab.
    if (def.colliders) AddHitBox(root, {0.0f, 1.5f, 0.3f}, {2.4f, 2.3f, 7.2f});
    AddSpatialSound(scene, root, N::EngineAudio,
                    {BattleSounds::TruckEngine(), true, def.engineRunning, 0.8f, 1.0f, 6.0f, 90.0f});
    // Neither looping nor started here: the source waits for other code to play it.
    AddSpatialSound(scene, root, N::EffectsAudio, {BattleSounds::Blast(), false, false, 1.0f, 1.0f, 10.0f, 220.0f});
    GameObject* blast = MakeExplosion(scene, {.size = 1.4f}, root, N::DeathBlast);
    blast->transform()->SetLocalPosition({0.0f, 1.5f, 0.0f});
    return root;
}

}  // namespace fc
