/*
 * Assembles a light four-by-four from coloured primitives, with the ground at y 0 and the front
 * towards +Z. MakeJeep runs the body, wheel and seat helpers on one root, then adds the gun, a hit
 * box, sounds and a blast that waits to be played. Seats and drop points are empty pivots, found
 * later by their BattleModelNames names. Their heights depend on the figures of the body and the
 * cushions, so those have to change together.
 */
#include "content/battle/models/JeepModel.h"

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
constexpr Color seatColor{0.24f, 0.18f, 0.12f, 1.0f};
// Shared by the cushions and the first two seat pivots. A cushion is 0.1 thick with its centre
// 0.05 below this height, so its top lands exactly where the riders are placed.
constexpr float seatTop = 1.15f;

void AddBody(Scene& scene, GameObject* root, const JeepDef& def) {
    const Color body = def.bodyColor;
    AddPart(scene, root, kBox, N::Body, {0.0f, 0.82f, -0.1f}, {1.65f, 0.5f, 3.5f}, body);
    AddPart(scene, root, kBox, "Hood", {0.0f, 1.0f, 1.15f}, {1.55f, 0.22f, 1.1f}, body);
    AddPart(scene, root, kBox, "Grille", {0.0f, 0.88f, 1.66f}, {1.3f, 0.42f, 0.05f}, def.darkColor);
    AddPart(scene, root, kBox, "Windscreen", {0.0f, 1.35f, 0.55f}, {1.55f, 0.5f, 0.04f}, def.glassColor);
    // Runs along the upper edge of the glass, which ends at 1.35 + 0.25 = 1.60.
    AddPart(scene, root, kBox, "WindscreenFrame", {0.0f, 1.62f, 0.55f}, {1.6f, 0.05f, 0.06f}, def.darkColor);
    AddPart(scene, root, kBox, "Bumper", {0.0f, 0.65f, 1.78f}, {1.8f, 0.14f, 0.12f}, def.darkColor);
    AddPart(scene, root, kTube, "SpareWheel", {0.0f, 1.0f, -1.92f}, {0.68f, 0.12f, 0.68f}, def.tyreColor,
            {90.0f, 0.0f, 0.0f});
    AddPart(scene, root, kBox, "JerryCan", {0.6f, 1.0f, -1.9f}, {0.2f, 0.35f, 0.12f}, Shade(body, 0.75f));
    for (float side : {-1.0f, 1.0f}) {
        AddPart(scene, root, kTube, "Lamp", {0.5f * side, 0.98f, 1.7f}, {0.18f, 0.03f, 0.18f}, lampColor, {90.0f, 0.0f, 0.0f});
        AddPart(scene, root, kBox, "FenderFront", {0.88f * side, 0.98f, 1.2f}, {0.32f, 0.08f, 0.9f}, body);
        AddPart(scene, root, kBox, "FenderRear", {0.88f * side, 0.98f, -1.2f}, {0.32f, 0.08f, 0.9f}, body);
        AddPart(scene, root, kBox, "SeatBack", {0.38f * side, 1.38f, -0.2f}, {0.5f, 0.5f, 0.1f}, seatColor);
        AddPart(scene, root, kBox, "SeatCushion", {0.38f * side, seatTop - 0.05f, 0.02f}, {0.5f, 0.1f, 0.45f}, seatColor);
    }
}

void AddWheels(Scene& scene, GameObject* root, const JeepDef& def) {
    for (float z : {1.2f, -1.2f}) {
        for (float side : {-1.0f, 1.0f}) {
            // The centre height of 0.38 is half the 0.76 diameter, so the tyre just touches the
            // ground. The roll of 90 degrees lays the axle across the jeep.
            AddPart(scene, root, kTube, "Wheel", {0.88f * side, 0.38f, z}, {0.76f, 0.15f, 0.76f}, def.tyreColor,
                    {0.0f, 0.0f, 90.0f});
            // Slightly longer than the tyre and set further out, so the hub's face stands proud of
            // the tyre's instead of being hidden in it.
            AddPart(scene, root, kTube, "WheelHub", {0.89f * side, 0.38f, z}, {0.36f, 0.155f, 0.36f}, def.darkColor,
                    {0.0f, 0.0f, 90.0f});
        }
    }
}

void AddSeats(Scene& scene, GameObject* root) {
    AddPivot(scene, root, N::Seats[0], {-0.38f, seatTop, 0.02f});
    AddPivot(scene, root, N::Seats[1], {0.38f, seatTop, 0.02f});
    // 1.07 is the top of the body box (0.82 plus half of 0.5), and z puts him half a metre behind
    // the gun at -0.95.
    AddPivot(scene, root, N::Seats[2], {0.0f, 1.07f, -1.45f});  // the gunner stands
    // Left and right alternate, front pair first. At x 1.5 the points lie 0.6 outside the hit box,
    // whose side is at 0.9.
    const Vector3 drops[] = {{-1.5f, 0.0f, 0.2f}, {1.5f, 0.0f, 0.2f}, {-1.5f, 0.0f, -1.2f}, {1.5f, 0.0f, -1.2f}};
    for (std::size_t i = 0; i < 4; ++i) AddPivot(scene, root, N::Drops[i], drops[i]);
}

}  // namespace

GameObject* MakeJeep(Scene& scene, const JeepDef& def, GameObject* parent) {
    // Its components wake once it is whole, however it is called.
    ActivationBatch batch;
    GameObject* root = scene.CreateGameObject("Jeep", parent);
    root->transform()->SetLocalScale(Vector3::one * def.scale);
    AddBody(scene, root, def);
    AddWheels(scene, root, def);
    AddSeats(scene, root);
    AddPart(scene, root, kTube, "GunPostBase", {0.0f, 1.3f, -0.95f}, {0.1f, 0.24f, 0.1f}, def.darkColor);
    // Brings the "Turret" pivot and its gun mount; none of the helpers above makes them.
    AddVehicleGun(scene, root, {0.0f, 1.52f, -0.95f}, def.darkColor, def.bodyColor, false);
    if (def.colliders) AddHitBox(root, {0.0f, 0.95f, 0.0f}, {1.8f, 1.4f, 3.9f});
    // The jeep plays the truck's engine clip at its own pitch and a lower volume. With
    // engineRunning false the loop is built but silent.
    AddSpatialSound(scene, root, N::EngineAudio,
                    {BattleSounds::TruckEngine(), true, def.engineRunning, 0.7f, BattleSounds::jeepEnginePitch, 5.0f, 80.0f});
    AddSpatialSound(scene, root, N::EffectsAudio, {BattleSounds::Blast(), false, false, 1.0f, 1.0f, 10.0f, 220.0f});
    GameObject* blast = MakeExplosion(scene, {.size = 1.1f}, root, N::DeathBlast);
    // Lifts the blast from ground level to about the middle of the hit box (0.95).
    blast->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
    return root;
}

}  // namespace fc
