/*
 * Builds a tank as a chain of turning parts: root, turret pivot, gun pivot, muzzle point. MakeTank
 * lays the hull and both tracks straight on the root, while AddTurret gathers what turns under its
 * own pivot, so yawing the turret carries the gun and pitching the gun carries the muzzle. The hit
 * boxes follow the same split, one for the hull and one for the turret. Sounds and the death blast
 * are added last, and of these just the engine loop may start by itself.
 */
#include "content/battle/models/TankModel.h"

#include "content/battle/models/BattleModelNames.h"
#include "content/battle/models/BattleSounds.h"
#include "content/battle/models/EffectModels.h"
#include "content/battle/models/ModelParts.h"
#include "engine/core/ActivationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace fc {
namespace {

using N = BattleModelNames;
constexpr PrimitiveType kBox = PrimitiveType::Box;
constexpr PrimitiveType kTube = PrimitiveType::Cylinder;

// `side` is -1 for left and 1 for right. `names` must hold four entries in the order track, front
// end, rear end, skirt; the parameter is really a pointer, so the compiler does not check the
// length.
void AddTrack(Scene& scene, GameObject* root, const TankDef& def, float side, const char* const names[4]) {
    const float x = 1.38f * side;
    // The box is 5.6 long, so its ends are at z 2.8 and -2.8, where the two end tubes are centred.
    // Their diameter equals the box's height of 0.95, which makes the outline run on smoothly;
    // change these figures together.
    AddPart(scene, root, kBox, names[0], {x, 0.55f, 0.0f}, {0.62f, 0.95f, 5.6f}, def.trackColor);
    // Rounded ends over the sprocket and the idler.
    AddPart(scene, root, kTube, names[1], {x, 0.55f, 2.8f}, {0.95f, 0.31f, 0.95f}, def.trackColor, {0.0f, 0.0f, 90.0f});
    AddPart(scene, root, kTube, names[2], {x, 0.55f, -2.8f}, {0.95f, 0.31f, 0.95f}, def.trackColor, {0.0f, 0.0f, 90.0f});
    // A skirt over the top run of the track.
    AddPart(scene, root, kBox, names[3], {1.66f * side, 1.02f, 0.0f}, {0.06f, 0.3f, 5.7f}, def.hullColor);
    for (int i = 0; i < 5; ++i) {
        // Five wheels, evenly spaced about the middle: -2.1, -1.05, 0, 1.05 and 2.1. At 0.78
        // across they leave gaps of 0.27.
        const float z = -2.1f + 1.05f * static_cast<float>(i);
        AddPart(scene, root, kTube, "RoadWheel", {1.71f * side, 0.5f, z}, {0.78f, 0.03f, 0.78f}, def.wheelColor,
                {0.0f, 0.0f, 90.0f});
        AddPart(scene, root, kTube, "Hub", {1.745f * side, 0.5f, z}, {0.3f, 0.02f, 0.3f}, def.hullColor, {0.0f, 0.0f, 90.0f});
    }
}

GameObject* AddTurret(Scene& scene, GameObject* root, const TankDef& def) {
    const Color turret = def.hullColor;
    const Color dark = Shade(def.hullColor, 0.55f);
    // The turret's parts are placed relative to this pivot, so it turns about its own centre, 0.3
    // behind the hull's.
    GameObject* pivot = AddPivot(scene, root, N::Turret, {0.0f, 1.45f, -0.3f});
    AddPart(scene, pivot, kBox, "TurretBody", {0.0f, 0.36f, 0.0f}, {2.1f, 0.72f, 2.7f}, turret);
    AddPart(scene, pivot, kBox, "TurretFront", {0.0f, 0.34f, 1.42f}, {1.7f, 0.6f, 0.25f}, turret, {-15.0f, 0.0f, 0.0f});
    AddPart(scene, pivot, kBox, "Bustle", {0.0f, 0.42f, -1.6f}, {1.8f, 0.5f, 0.6f}, Shade(turret, 0.9f));
    AddPart(scene, pivot, kTube, "Cupola", {0.5f, 0.82f, -0.35f}, {0.62f, 0.12f, 0.62f}, Shade(turret, 0.9f));
    AddPart(scene, pivot, kTube, "Hatch", {0.5f, 0.95f, -0.35f}, {0.5f, 0.03f, 0.5f}, dark);
    AddPart(scene, pivot, kTube, "Antenna", {-0.75f, 1.6f, -1.1f}, {0.025f, 0.9f, 0.025f}, dark);
    for (float side : {-1.0f, 1.0f})
        AddPart(scene, pivot, kBox, "Marking", {1.055f * side, 0.4f, -0.2f}, {0.02f, 0.28f, 0.55f}, def.markColor);

    // A second pivot at the turret's front face. Pitching it raises the mantlet, barrel, brake and
    // muzzle together without tilting the turret.
    GameObject* gun = AddPivot(scene, pivot, N::Gun, {0.0f, 0.36f, 1.5f});
    AddPart(scene, gun, kBox, "Mantlet", {0.0f, 0.0f, 0.1f}, {0.85f, 0.5f, 0.35f}, turret);
    AddPart(scene, gun, kTube, N::Barrel, {0.0f, 0.0f, 2.1f}, {0.18f, 1.95f, 0.18f}, Shade(turret, 0.85f),
            {90.0f, 0.0f, 0.0f});
    AddPart(scene, gun, kTube, "MuzzleBrake", {0.0f, 0.0f, 4.1f}, {0.3f, 0.16f, 0.3f}, dark, {90.0f, 0.0f, 0.0f});
    // Lies just ahead of the brake, centred at 4.1, so shots start outside the gun. With turret
    // and gun at rest this is y 1.45 + 0.36 = 1.81 and z -0.3 + 1.5 + 4.3 = 5.5 from the root, at
    // scale 1.
    AddPivot(scene, gun, N::Muzzle, {0.0f, 0.0f, 4.3f});
    // Sits on the pivot, not the root, so it turns with the turret. It ends at z 1.65 and leaves
    // the long barrel uncovered.
    if (def.colliders) AddHitBox(pivot, {0.0f, 0.4f, 0.0f}, {2.2f, 0.8f, 3.3f});
    return pivot;
}

}  // namespace

GameObject* MakeTank(Scene& scene, const TankDef& def, GameObject* parent) {
    // Its components wake once it is whole, however it is called.
    ActivationBatch batch;
    GameObject* root = scene.CreateGameObject("Tank", parent);
    // One uniform factor on the root scales parts, pivots and hit boxes alike.
    root->transform()->SetLocalScale(Vector3::one * def.scale);
    const Color hull = def.hullColor;
    const Color dark = Shade(hull, 0.55f);

    AddPart(scene, root, kBox, N::Body, {0.0f, 1.22f, -0.1f}, {3.3f, 0.46f, 5.9f}, hull);
    AddPart(scene, root, kBox, "LowerHull", {0.0f, 0.78f, 0.0f}, {2.2f, 0.62f, 6.0f}, Shade(hull, 0.8f));
    // Pitched so that the plate slopes down towards the front.
    AddPart(scene, root, kBox, "Glacis", {0.0f, 0.98f, 3.05f}, {2.2f, 0.1f, 0.95f}, hull, {38.0f, 0.0f, 0.0f});
    AddPart(scene, root, kBox, "EngineDeck", {0.0f, 1.47f, -2.2f}, {2.3f, 0.06f, 1.4f}, dark);
    for (float side : {-1.0f, 1.0f}) {
        AddPart(scene, root, kTube, "Exhaust", {0.7f * side, 1.1f, -3.06f}, {0.18f, 0.12f, 0.18f}, dark, {90.0f, 0.0f, 0.0f});
        AddPart(scene, root, kBox, "Headlight", {0.95f * side, 1.5f, 2.75f}, {0.16f, 0.12f, 0.1f}, dark);
    }
    // The suffix must agree with the side passed below: L goes with -1 and R with 1.
    static const char* const left[4] = {"TrackL", "TrackFrontL", "TrackRearL", "SkirtL"};
    static const char* const right[4] = {"TrackR", "TrackFrontR", "TrackRearR", "SkirtR"};
    AddTrack(scene, root, def, -1.0f, left);
    AddTrack(scene, root, def, 1.0f, right);
    AddTurret(scene, root, def);

    // This box reaches up to y 1.6 and the turret's starts at 1.45, so the two overlap and leave
    // no gap at the turret ring.
    if (def.colliders) AddHitBox(root, {0.0f, 0.95f, 0.0f}, {3.4f, 1.3f, 6.4f});
    AddSpatialSound(scene, root, N::EngineAudio,
                    {BattleSounds::TankEngine(), true, def.engineRunning, 0.9f, 1.0f, 6.0f, 90.0f});
    AddSpatialSound(scene, root, N::EffectsAudio, {BattleSounds::Blast(), false, false, 1.0f, 1.0f, 10.0f, 220.0f});
    GameObject* blast = MakeExplosion(scene, {.size = 1.6f}, root, N::DeathBlast);
    // Puts the blast near the turret ring (1.45) rather than at the root's origin.
    blast->transform()->SetLocalPosition({0.0f, 1.4f, 0.0f});
    return root;
}

}  // namespace fc
