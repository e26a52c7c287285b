/*
 * Builds an attack helicopter out of coloured primitives under one root and returns that root.
 * MakeHelicopter scales the root, lets three helpers hang the fuselage, the rotors and the chin
 * gun on it, then adds hit boxes, sounds and crash effects. Parts that move later sit under pivots
 * named from BattleModelNames, and other code finds them by those names, so renaming or
 * re-parenting a pivot breaks the lookup. Nothing is animated here: spinning, aiming and setting
 * off the effects are left to the users of the model.
 */
#include "content/battle/models/HelicopterModel.h"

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
constexpr PrimitiveType kBall = PrimitiveType::Sphere;
constexpr PrimitiveType kPill = PrimitiveType::Capsule;
constexpr PrimitiveType kCone = PrimitiveType::Cone;
// Turns a part's Y axis (cylinders, capsules, cones) to point along +Z.
constexpr Vector3 lengthwise{90.0f, 0.0f, 0.0f};

void AddFuselage(Scene& scene, GameObject* root, const HelicopterDef& def) {
    const Color body = def.bodyColor;
    AddPart(scene, root, kPill, N::Body, {0.0f, 0.0f, 0.3f}, {1.2f, 2.5f, 1.5f}, body, lengthwise);
    AddPart(scene, root, kBall, "Nose", {0.0f, -0.2f, 2.6f}, {0.85f, 0.8f, 1.4f}, body);
    // A stepped tandem canopy over the nose.
    AddPart(scene, root, kBall, "Canopy", {0.0f, 0.42f, 1.65f}, {0.85f, 0.85f, 2.3f}, def.glassColor);
    AddPart(scene, root, kBox, "CanopyFrame", {0.0f, 0.86f, 1.6f}, {0.07f, 0.05f, 1.7f}, def.darkColor);
    AddPart(scene, root, kBox, "EngineHousing", {0.0f, 0.78f, -0.3f}, {1.0f, 0.5f, 2.0f}, body);
    AddPart(scene, root, kTube, "Mast", {0.0f, 1.2f, 0.1f}, {0.2f, 0.25f, 0.2f}, def.darkColor);
    // The tail boom tapers back to the fin.
    AddPart(scene, root, kCone, "TailBoom", {0.0f, 0.3f, -4.1f}, {0.75f, 4.6f, 0.75f}, body, {-90.0f, 0.0f, 0.0f});
    // The negative pitch leans the fin's top backwards; a positive one, as in `lengthwise`, tips Y
    // forwards.
    AddPart(scene, root, kBox, "TailFin", {0.0f, 0.95f, -6.05f}, {0.12f, 1.4f, 0.85f}, body, {-20.0f, 0.0f, 0.0f});
    AddPart(scene, root, kBox, "Stabilizer", {0.0f, 0.32f, -5.4f}, {1.9f, 0.07f, 0.5f}, body);
    AddPart(scene, root, kBox, "Marking", {0.0f, 0.33f, -3.2f}, {0.55f, 0.3f, 0.6f}, def.markColor);
    // `side` flips x and the struts' roll, which makes the two sides mirror images. Both sides use
    // the same names, so a lookup by name cannot tell left from right.
    for (float side : {-1.0f, 1.0f}) {
        // Stub wings with a rocket pod under each.
        AddPart(scene, root, kBox, "StubWing", {1.05f * side, -0.1f, 0.2f}, {1.2f, 0.09f, 0.75f}, body);
        AddPart(scene, root, kTube, "RocketPod", {1.45f * side, -0.38f, 0.3f}, {0.36f, 0.65f, 0.36f}, def.darkColor, lengthwise);
        AddPart(scene, root, kBox, "Exhaust", {0.5f * side, 0.8f, -1.25f}, {0.22f, 0.22f, 0.35f}, def.darkColor);
        // Skids on two struts each.
        AddPart(scene, root, kTube, "Skid", {0.95f * side, -1.3f, 0.3f}, {0.1f, 1.9f, 0.1f}, def.darkColor, lengthwise);
        AddPart(scene, root, kBox, "StrutFront", {0.85f * side, -1.0f, 1.3f}, {0.08f, 0.65f, 0.08f}, def.darkColor,
                {0.0f, 0.0f, -18.0f * side});
        AddPart(scene, root, kBox, "StrutRear", {0.85f * side, -1.0f, -0.7f}, {0.08f, 0.65f, 0.08f}, def.darkColor,
                {0.0f, 0.0f, -18.0f * side});
    }
}

void AddRotors(Scene& scene, GameObject* root, const HelicopterDef& def) {
    // With the default dark colour of 0.10 the blades come out at 0.16, a little lighter than the
    // hub.
    const Color blade = Shade(def.darkColor, 1.6f);
    // Two crossed boxes make four blades, one 11 long along Z and one along X. Both are centred on
    // the pivot, so a spin about its Y turns them around the mast without wobble.
    GameObject* main = AddPivot(scene, root, N::MainRotor, {0.0f, 1.48f, 0.1f});
    AddPart(scene, main, kTube, "Hub", {0.0f, 0.0f, 0.0f}, {0.42f, 0.1f, 0.42f}, def.darkColor);
    AddPart(scene, main, kBox, "BladeA", {0.0f, 0.03f, 0.0f}, {0.32f, 0.04f, 11.0f}, blade);
    AddPart(scene, main, kBox, "BladeB", {0.0f, 0.03f, 0.0f}, {11.0f, 0.04f, 0.32f}, blade);
    // The tail rotor's spin axis (its local Z) points out to the right.
    GameObject* tail = AddPivot(scene, root, N::TailRotor, {0.18f, 1.05f, -6.15f}, {0.0f, 90.0f, 0.0f});
    // The hub's axis is tipped onto the pivot's Z, the spin axis, and the blades lie across it in
    // the X/Y plane.
    AddPart(scene, tail, kTube, "TailHub", {0.0f, 0.0f, 0.0f}, {0.2f, 0.06f, 0.2f}, def.darkColor, lengthwise);
    AddPart(scene, tail, kBox, "TailBladeA", {0.0f, 0.0f, 0.05f}, {0.14f, 1.9f, 0.03f}, blade);
    AddPart(scene, tail, kBox, "TailBladeB", {0.0f, 0.0f, 0.05f}, {1.9f, 0.14f, 0.03f}, blade);
}

void AddChinGun(Scene& scene, GameObject* root, const HelicopterDef& def) {
    // Barrels and mounts are all children of this pivot, so aiming it carries the muzzle points
    // along.
    GameObject* turret = AddPivot(scene, root, N::Turret, {0.0f, -0.8f, 2.35f});
    AddPart(scene, turret, kBall, "TurretBall", {0.0f, 0.0f, 0.0f}, {0.5f, 0.45f, 0.5f}, def.darkColor);
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? -0.08f : 0.08f;
        AddPart(scene, turret, kTube, "GunBarrel", {x, 0.0f, 0.5f}, {0.07f, 0.4f, 0.07f}, def.darkColor, lengthwise);
        // The mount shares its barrel's x and lies 0.42 ahead of the barrel's centre (0.92 against
        // 0.5), so a flash placed there starts at the front of the tube.
        AddPivot(scene, turret, N::GunMounts[static_cast<std::size_t>(i)], {x, 0.0f, 0.92f});
    }
}

}  // namespace

GameObject* MakeHelicopter(Scene& scene, const HelicopterDef& def, GameObject* parent) {
    // Its components wake once it is whole, however it is called.
    ActivationBatch batch;
    GameObject* root = scene.CreateGameObject("Helicopter", parent);
    // The scale is uniform, so turned parts grow without skewing. Everything below is given in
    // unscaled units: at scale 2 the main rotor's pivot, at y 1.48, ends up 2.96 above the root.
    root->transform()->SetLocalScale(Vector3::one * def.scale);
    AddFuselage(scene, root, def);
    AddRotors(scene, root, def);
    AddChinGun(scene, root, def);
    // The root's box tops out at y 1.0, so the main rotor is outside it. Without colliders the
    // "TailHitBox" object is not made either.
    if (def.colliders) {
        AddHitBox(root, {0.0f, -0.1f, 0.6f}, {2.0f, 2.2f, 5.4f});
        GameObject* tail = AddPivot(scene, root, "TailHitBox", {0.0f, 0.5f, -4.6f});
        AddHitBox(tail, Vector3::zero, {0.8f, 1.6f, 3.4f});
    }
    // The values follow SpatialSound's order: clip, loop, playOnAwake, volume, pitch, near and far
    // distance. With rotorRunning false the source still exists, clip and all, and waits to be
    // played.
    AddSpatialSound(scene, root, N::RotorAudio, {BattleSounds::Rotor(), true, def.rotorRunning, 1.0f, 1.0f, 8.0f, 160.0f});
    AddSpatialSound(scene, root, N::EffectsAudio, {BattleSounds::Blast(), false, false, 1.0f, 1.0f, 10.0f, 220.0f});
    // FireDef burns on awake unless told otherwise, so the crash fire has to switch that off;
    // ExplosionDef already waits by default.
    GameObject* fire = MakeFire(scene, {.size = 1.3f, .playOnAwake = false}, root, N::CrashFire);
    fire->transform()->SetLocalPosition({0.0f, 0.9f, -0.8f});
    MakeExplosion(scene, {.size = 1.8f}, root, N::CrashExplosion);
    return root;
}

}  // namespace fc
