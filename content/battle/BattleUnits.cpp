/*
 * Builds the practice targets and registers them under the names dummy, popUpDummy and gunPost.
 * Each has a root from TargetBase, with the tag, hit box, health and TargetDummy, and a FallPivot
 * below it that carries the visible figure, so the figure can tip over while the root, its hit box
 * and its health bar stay put. The builders read their settings from the placement's JSON fields,
 * with a default for each, and the check registered beside them sets the limits. The soldier,
 * bullets and shot sounds come from BattleBuild and must be there first.
 */
#include "content/battle/BattleArt.h"
#include "content/battle/BattleBuild.h"
#include "content/battle/BattleEffects.h"
#include "content/battle/BattleFields.h"
#include "content/battle/BattleKinds.h"
#include "content/battle/BattleLevelFile.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/EnemyWeaponManager.h"
#include "game/battle/Health.h"
#include "game/battle/TargetDummy.h"

#include <array>
#include <cmath>

namespace fc {
namespace {

// The practice targets that fill the waves: a straw dummy in a helmet on a
// post with a target on its chest, a gun post whose dummy gunner fires back
// from behind sandbags, and a dummy that springs up when its schedule comes.

const std::array<ModelPart, 9> dummyParts = {{
    {"Post", PrimitiveType::Cylinder, -1, {0, 0.55f, 0}, {0, 0, 0}, {0.08f, 0.55f, 0.08f}, BattleArt::woodDark},
    {"Torso", PrimitiveType::Capsule, -1, {0, 1.2f, 0}, {0, 0, 0}, {0.5f, 0.42f, 0.32f}, BattleArt::straw},
    {"Tunic", PrimitiveType::Box, -1, {0, 1.22f, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.34f}, BattleArt::olive},
    {"Head", PrimitiveType::Sphere, -1, {0, 1.72f, 0}, {0, 0, 0}, {0.26f, 0.28f, 0.26f}, BattleArt::straw},
    {"Helmet", PrimitiveType::Sphere, -1, {0, 1.8f, 0}, {0, 0, 0}, {0.34f, 0.2f, 0.36f}, BattleArt::oliveDark},
    {"Arms", PrimitiveType::Box, -1, {0, 1.38f, 0}, {0, 0, 0}, {0.95f, 0.1f, 0.1f}, BattleArt::straw},
    {"TargetOuter", PrimitiveType::Cylinder, -1, {0, 1.26f, -0.18f}, {90, 0, 0}, {0.36f, 0.01f, 0.36f}, BattleArt::targetWhite},
    {"TargetRing", PrimitiveType::Cylinder, -1, {0, 1.26f, -0.19f}, {90, 0, 0}, {0.24f, 0.01f, 0.24f}, BattleArt::targetRed},
    {"TargetEye", PrimitiveType::Cylinder, -1, {0, 1.26f, -0.2f}, {90, 0, 0}, {0.1f, 0.01f, 0.1f}, BattleArt::targetWhite},
}};

// Modelled with the barrel along +z; MakeGunPost turns the whole gun round to face the post's
// front at -z.
const std::array<ModelPart, 8> machineGunParts = {{
    {"Receiver", PrimitiveType::Box, -1, {0, 0, 0}, {0, 0, 0}, {0.12f, 0.14f, 0.5f}, BattleArt::gunMetal},
    {"Barrel", PrimitiveType::Cylinder, -1, {0, 0.02f, 0.55f}, {90, 0, 0}, {0.05f, 0.32f, 0.05f}, BattleArt::metal},
    {"Jacket", PrimitiveType::Cylinder, -1, {0, 0.02f, 0.45f}, {90, 0, 0}, {0.09f, 0.2f, 0.09f}, BattleArt::gunMetal},
    {"AmmoBox", PrimitiveType::Box, -1, {-0.13f, -0.06f, 0.05f}, {0, 0, 0}, {0.12f, 0.14f, 0.2f}, BattleArt::olive},
    {"Stock", PrimitiveType::Box, -1, {0, -0.02f, -0.34f}, {0, 0, 0}, {0.08f, 0.12f, 0.2f}, BattleArt::woodDark},
    {"Handles", PrimitiveType::Box, -1, {0, 0.0f, -0.27f}, {0, 0, 0}, {0.22f, 0.04f, 0.04f}, BattleArt::gunMetal},
    {"Shield", PrimitiveType::Box, -1, {0, 0.06f, 0.28f}, {0, 0, 0}, {0.6f, 0.42f, 0.03f}, BattleArt::olive},
    {"ShieldSlot", PrimitiveType::Box, -1, {0, 0.06f, 0.295f}, {0, 0, 0}, {0.12f, 0.06f, 0.01f}, BattleArt::gunMetal},
}};

// Shared by all three kinds. The defaults of 30 and 40 given in the builders lie inside these
// limits.
std::string CheckHealth(const nlohmann::json& e) { return BattleFields::CheckNumber(e, "health", 1, 10000); }

// A floating bar over the target, turned to the soldier by its Health.
void AddHealthBar(BattleBuild& b, GameObject* root, Health& health, TargetDummy& dummy, float height) {
    // Hangs on the root, not on the fall pivot, so the bar does not tip over with the figure.
    GameObject* bar = b.Object("HealthBar", root, {0, height, 0});
    b.Block("BarBack", bar, {0, 0, 0}, {0.8f, 0.1f, 0.02f}, Color(0.08f, 0.08f, 0.08f), {}, false);
    // In front of the back plate as the soldier sees it (the bar's +z faces him).
    GameObject* fill = b.Object("BarFill", bar, {0, 0, 0.012f});
    // The shape sits under an empty BarFill, and the dummy is given that parent: it can change the
    // fill's transform without touching the shape's own 0.76 width. The fill's face is at 0.012 +
    // 0.01 = 0.022, clear of the back plate's at 0.01, so the two do not flicker into each other.
    b.Block("BarFillShape", fill, {0, 0, 0}, {0.76f, 0.07f, 0.02f}, Color(0.85f, 0.15f, 0.1f), {}, false);
    for (MeshRenderer* r : bar->GetComponentsInChildren<MeshRenderer>()) r->castShadows = false;
    health.healthCanvas = bar->transform();
    // Taken as it is now, so the soldier has to be built before any target.
    health.mainPlayer = b.soldier;
    dummy.healthBarFill = fill->transform();
}

// The shared body of the practice targets: Health, the kill report, the
// collider bullets and the crosshair look for.
TargetDummy* TargetBase(GameObject* root, const nlohmann::json& fields, float defaultHealth,
                        const Vector3& colliderCentre, const Vector3& colliderSize) {
    // BattleSightTracker finds its candidates by this tag; a target without it would never be
    // hunted.
    root->SetTag("Enemy");
    root->SetLayer(BattleLayers::Enemy);
    // On the root, so it keeps its place when the pivot tips; the dummy gets it in its colliders
    // list. Its centre is also the point the script's aim command turns to.
    auto* collider = root->AddComponent<BoxCollider>();
    collider->SetCenter(colliderCentre);
    collider->SetSize(colliderSize);
    auto* health = root->AddComponent<Health>();
    // The level file's value if there is one, else the default of the kind.
    health->maxHealth = BattleFields::Number(fields, "health", defaultHealth);
    auto* dummy = root->AddComponent<TargetDummy>();
    dummy->health = health;
    dummy->colliders = {collider};
    auto* voice = root->AddComponent<AudioSource>();
    voice->playOnAwake = false;
    // Fully positional, so the sound comes from the target's place and fades with distance.
    voice->spatialBlend = 1.0f;
    voice->maxDistance = 120.0f;
    dummy->voice = voice;
    dummy->deathSound = AudioLibrary::Get("impact_wood");
    return dummy;
}

// Serves both dummy kinds; popUp changes the name, adds the base plate and sets the flag on
// TargetDummy. The root stays at its parent's origin, so the parent decides where the dummy
// stands. p.fields must not be null, as it is read without a test.
GameObject* MakeDummy(BattleBuild& b, const BattlePlacement& p, GameObject* parent, bool popUp) {
    GameObject* root = b.Object(popUp ? "PopUpDummy" : "Dummy", parent);
    // The box runs from 1.1 - 0.95 = 0.15 to 2.05 above the ground, which takes in the helmet,
    // whose top is at 1.9.
    TargetDummy* dummy = TargetBase(root, *p.fields, 30.0f, {0, 1.1f, 0}, {0.8f, 1.9f, 0.5f});
    // At ground level, so the figure tips about the foot of its post and not about its middle.
    GameObject* pivot = b.Object("FallPivot", root);
    BuildCompositeModel(b.scene, "Model", dummyParts, pivot);
    if (popUp) {
        // Under the root, so the plate stays on the ground when the figure falls.
        b.Block("Base", root, {0, 0.04f, 0}, {0.9f, 0.08f, 0.5f}, BattleArt::woodDark, {}, false);
    }
    dummy->fallPivot = pivot->transform();
    dummy->popUp = popUp;
    AddHealthBar(b, root, *dummy->health, *dummy, 2.25f);
    return root;
}

GameObject* MakeGunPost(BattleBuild& b, const BattlePlacement& p, GameObject* parent) {
    const nlohmann::json& f = *p.fields;
    GameObject* root = b.Object("GunPost", parent);
    // The gunner's box: bullets that clear the sandbags find him.
    // It faces -z: the gun in front, the gunner behind it.
    TargetDummy* dummy = TargetBase(root, f, 40.0f, {0, 1.35f, 0.15f}, {0.9f, 1.0f, 0.9f});
    // Set 0.3 back, while the gun stands at -0.45, so the gunner has room behind it. The hit box
    // reaches from z -0.3 to 0.6 and so encloses him.
    GameObject* pivot = b.Object("FallPivot", root, {0, 0, 0.3f});
    BuildCompositeModel(b.scene, "Gunner", dummyParts, pivot);
    // A ring of sandbags up to the gunner's chest: real cover.
    GameObject* bags = b.Object("Sandbags", root);
    for (int row = 0; row < 3; ++row) {
        for (int i = -3; i <= 3; ++i) {
            // Bags are 24 degrees apart; the middle row is shifted by half of that, 12, so its
            // joints do not line up with those above and below. At radius 1.25 a step is about
            // 0.52 long, less than a bag's 0.6, so neighbours overlap and leave no gap.
            const float angle = static_cast<float>(i) * 24.0f + (row % 2 ? 12.0f : 0.0f);
            // Degrees to radians for sin and cos; the bag's own turn below stays in degrees.
            const float rad = angle * 0.01745f;
            const Vector3 at{std::sin(rad) * 1.25f, 0.18f + static_cast<float>(row) * 0.32f, std::cos(rad) * 1.25f};
            // Negative odd sums give -1 in C++, which still counts as true, so the two colours
            // alternate across i = 0 as well.
            GameObject* bag = b.Block("Sandbag", bags, at, {0.6f, 0.3f, 0.34f},
                                      (i + row) % 2 ? BattleArt::sandbag : BattleArt::sandbagDark, {0, angle, 0});
            bag->SetTag("Sand");
        }
    }
    // The gun on its tripod, turned to the soldier by the dummy.
    GameObject* tripod = b.Object("Tripod", root, {0, 0, -0.45f});
    for (int leg = 0; leg < 3; ++leg) {
        GameObject* l = CreatePrimitive(b.scene, PrimitiveType::Cylinder, "Leg", tripod);
        l->transform()->SetLocalPosition({0, 0.55f, 0});
        l->transform()->SetLocalEulerAngles({25.0f, static_cast<float>(leg) * 120.0f, 0});
        l->transform()->SetLocalScale({0.04f, 0.55f, 0.04f});
        l->GetComponent<MeshRenderer>()->sharedMaterial = SharedColourMaterial(BattleArt::gunMetal);
    }
    // The half turn points the barrel, modelled along +z, to the post's front. Gun, muzzle and
    // flash hang under this one object, so turning it as gunPivot moves them together.
    GameObject* gunObject = b.Object("Gun", root, {0, 1.28f, -0.45f}, {0, 180, 0});
    BuildCompositeModel(b.scene, "MachineGun", machineGunParts, gunObject);
    auto* gun = gunObject->AddComponent<EnemyWeaponManager>();
    gun->bulletPrefab = b.enemyBullets;
    gun->fireSound = b.heavyShot;
    auto* audio = gunObject->AddComponent<AudioSource>();
    audio->playOnAwake = false;
    audio->spatialBlend = 1.0f;
    audio->minDistance = 4.0f;
    audio->maxDistance = 160.0f;
    gun->gunAudioSource = audio;
    // Range, damage, pause and aimError are the gun's settings from the level file. A new one
    // needs a default here and a check in RegisterPracticeTargets.
    gun->maxShootingDistance = BattleFields::Number(f, "range", 45.0f);
    gun->bulletDamage = BattleFields::Number(f, "damage", 8.0f);
    gun->bulletSpeed = 45.0f;
    gun->magazineSize = 60;
    // Ten magazines of 60.
    gun->maxAmmo = 600;
    gun->reloadTime = 3.0f;
    gun->eyesPos = 0.15f;
    gun->aimPos = 1.45f;  // the soldier's chest, above his sandbags
    gun->pauseBetweenBursts = BattleFields::Number(f, "pause", 1.0f);
    // Where its bullets land, the soldier hears them: the same clips as his own.
    gun->defaultHitSound = b.impactDefault;
    gun->bodyHitSound = AudioLibrary::Get("impact_body");
    gun->sandHitSound = AudioLibrary::Get("impact_sand");
    gun->woodHitSound = AudioLibrary::Get("impact_wood");
    gun->metalHitSound = AudioLibrary::Get("impact_metal");
    gun->concreteHitSound = AudioLibrary::Get("impact_concrete");
    gun->waterHitSound = AudioLibrary::Get("impact_water");
    // Just past the barrel. With the half turn, local z 0.9 lies at -0.45 - 0.9 = -1.35 in the
    // post, so shots start ahead of the shield.
    GameObject* muzzle = b.Object("Muzzle", gunObject, {0, 0.02f, 0.9f});
    gun->muzzlePosition = muzzle->transform();
    gun->muzzleFlash = BattleEffects::MuzzleFlash(muzzle, 0.3f);
    // Only the gun post sets gun and gunPivot; MakeDummy leaves both alone.
    dummy->gun = gun;
    dummy->gunPivot = gunObject->transform();
    dummy->aimError = BattleFields::Number(f, "aimError", 2.0f);
    dummy->fallPivot = pivot->transform();
    dummy->alertSound = AudioLibrary::Get("gun_empty");
    AddHealthBar(b, root, *dummy->health, *dummy, 2.45f);
    return root;
}

}  // namespace

// Ties each name to a check and a builder. The two dummies share MakeDummy and differ only in the
// last argument.
void RegisterPracticeTargets() {
    BattleKinds::RegisterUnit("dummy", {1, CheckHealth, [](BattleBuild& b, const BattlePlacement& p, GameObject* parent) {
                                            return MakeDummy(b, p, parent, false);
                                        }});
    BattleKinds::RegisterUnit("popUpDummy", {1, CheckHealth,
                                             [](BattleBuild& b, const BattlePlacement& p, GameObject* parent) {
                                                 return MakeDummy(b, p, parent, true);
                                             }});
    BattleKinds::RegisterUnit(
        "gunPost", {1,
                    [](const nlohmann::json& e) {
                        // Damage and aimError may be 0, for a gun that does no harm or has no
                        // added error; pause may not go below 0.2.
                        return BattleFields::First(CheckHealth(e), BattleFields::CheckNumber(e, "range", 5, 150),
                                                   BattleFields::CheckNumber(e, "damage", 0, 100),
                                                   BattleFields::CheckNumber(e, "pause", 0.2, 10),
                                                   BattleFields::CheckNumber(e, "aimError", 0, 20));
                    },
                    MakeGunPost});
}

}  // namespace fc
