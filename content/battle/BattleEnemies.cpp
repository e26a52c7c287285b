/*
 * Turns the enemy and drum entries of a battle level into game objects. RegisterBattleEnemies
 * gives BattleKinds, for each kind, a kill count, a check of the entry's fields and a function
 * that builds it; the builders take the fields as already checked. They also read what BattleBuild
 * holds by then, such as the enemy bullet pool, the shot clips and the soldier's controller, so
 * those must be set first. A unit gets its model, then its health, then weapons and a controller
 * wired to named parts of the model. Vehicles reuse the soldier builder for the riders they set
 * down.
 */
#include "content/battle/BattleBuild.h"
#include "content/battle/BattleEffects.h"
#include "content/battle/BattleFields.h"
#include "content/battle/BattleKinds.h"
#include "content/battle/BattleLevelFile.h"
#include "content/battle/models/BattleModelNames.h"
#include "content/battle/models/BattleSounds.h"
#include "content/battle/models/DrumModel.h"
#include "content/battle/models/EffectModels.h"
#include "content/battle/models/HelicopterModel.h"
#include "content/battle/models/JeepModel.h"
#include "content/battle/models/TankModel.h"
#include "content/battle/models/TruckModel.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorPoseBinding.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/BlastDrumEffectMode2.h"
#include "game/battle/EnemyController.h"
#include "game/battle/EnemyWeaponManager.h"
#include "game/battle/FirstPersonController.h"
#include "game/battle/GameVehicleManager.h"
#include "game/battle/Health.h"
#include "game/battle/HelicopterController.h"
#include "game/battle/SeatedRiders.h"
#include "kits/character/SoldierController.h"
#include "kits/character/SoldierModel.h"
#include "kits/character/SoldierRig.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace fc {
namespace {

using Json = nlohmann::json;
using F = BattleFields;

constexpr int enemyMask = 1 << BattleLayers::Enemy;
// The message in CheckVehicle spells this number out, so change both together.
constexpr std::size_t maxRoutePoints = 12;

// Looks up a part of the model by its name. The result can be null, so test it before reading
// through it, as the builders do.
Transform* Part(GameObject* model, std::string_view name) {
    return model ? AnimatorPoseBinding::FindBone(*model->transform(), name) : nullptr;
}

// Gives null when the part or the component on it is missing, so the field it fills stays empty
// instead of the build failing.
template <typename T>
T* PartComponent(GameObject* model, std::string_view name) {
    Transform* t = Part(model, name);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// A fully positional source that stays silent until something plays it. Each call adds another
// one, so an object can have several with different reach.
AudioSource* Voice(GameObject* go, float maxDistance) {
    auto* voice = go->AddComponent<AudioSource>();
    voice->playOnAwake = false;
    voice->spatialBlend = 1.0f;
    voice->minDistance = 3.0f;
    voice->maxDistance = maxDistance;
    return voice;
}

void Enemy(GameObject* root) {
    root->SetTag("Enemy");
    root->SetLayer(BattleLayers::Enemy);
}

// Every hit box of a model reads as the enemy: the crosshair fires at what
// it tags, and bullets, blasts and the lock scan find it on the enemy layer.
void EnemyHitBoxes(GameObject* root) {
    // The argument true takes in switched-off children as well. Call this once the model is
    // complete: colliders added later keep their own tag and layer.
    for (Collider* c : root->GetComponentsInChildren<Collider>(true)) Enemy(c->gameObject());
}

// ---- checks ----

// Near, holding and firing distances must nest, or a unit would back off
// from where it means to hold, or hold where it cannot shoot.
std::string CheckBands(const Json& e, float near, float stop, float range) {
    // Missing fields count with the unit's defaults, so one changed field is checked against the
    // others. A soldier entry with only a range of 12 is refused, because the default stop of 15
    // lies beyond it. Near equal to stop is refused too, while stop equal to range passes.
    const float n = F::Number(e, "near", near), s = F::Number(e, "stop", stop), r = F::Number(e, "range", range);
    if (n >= s) return "near: less than stop (" + std::to_string(static_cast<int>(s)) + ")";
    if (s > r) return "stop: no more than range (" + std::to_string(static_cast<int>(r)) + ")";
    return {};
}

std::string CheckGround(const Json& e, float near, float stop, float range) {
    // All these checks are evaluated before First is called, so CheckBands reads the three
    // distances even when one of them has already failed its own limits.
    return F::First(F::CheckNumber(e, "health", 1, 10000), F::CheckNumber(e, "damage", 0, 100),
                    F::CheckNumber(e, "spread", 0, 30),
                    F::CheckNumber(e, "range", 5, 150), F::CheckNumber(e, "stop", 2, 150),
                    F::CheckNumber(e, "near", 0, 150), F::CheckNumber(e, "run", 0.5, 20), CheckBands(e, near, stop, range));
}

// ---- soldiers ----

struct SoldierTuning {
    // MakeSoldierUnit falls back on these values, and the checks have to assume the same ones. The
    // soldier's check reads them from here, but the check of a vehicle's rider repeats near 8,
    // stop 15 and range 25 as plain numbers.
    float health = 40.0f, damage = 5.0f, range = 25.0f, stop = 15.0f, near = 8.0f, run = 4.5f;
};

// Builds one infantry soldier from the given fields, for a level entry of its own or for a
// vehicle's rider. An empty object gives the standard soldier. The new root sits at the parent's
// origin, and the caller moves it if it belongs elsewhere.
GameObject* MakeSoldierUnit(BattleBuild& b, const Json& f, GameObject* parent, const std::string& name) {
    const SoldierTuning d;
    GameObject* root = b.Object(name, parent);
    Enemy(root);
    GameObject* model = MakeSoldier(b.scene, SoldierDef::EnemyInfantry(), root, "Model");
    auto* body = root->AddComponent<CapsuleCollider>();
    // Half the height of 1.84, so the capsule's foot rests on the root's origin.
    body->SetCenter({0, 0.92f, 0});
    body->SetRadius(0.36f);
    body->SetHeight(1.84f);
    // A body of its own (kinematic): not baked into the ground's navigation,
    // and thrown about by a vehicle's blast.
    root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* health = root->AddComponent<Health>();
    health->maxHealth = F::Number(f, "health", d.health);
    // Stays null in a level without a navigation surface, and the controller below is then handed
    // that null.
    NavMeshAgent* agent = nullptr;
    if (b.navigation) {
        agent = root->AddComponent<NavMeshAgent>();
        agent->radius = 0.4f;
        agent->height = 1.85f;
        agent->angularSpeed = 360.0f;
    }
    // The shot leaves from the rifle's height straight ahead, where the unit faces.
    GameObject* line = b.Object("LineOfFire", root, {0.12f, 1.4f, 0.7f});
    auto* gun = root->AddComponent<EnemyWeaponManager>();
    // Shots start from this fixed point on the root, while the flash further down goes on the
    // rifle's own muzzle part. The aim therefore does not sway with the animated rifle.
    gun->muzzlePosition = line->transform();
    gun->bulletPrefab = b.enemyBullets;
    gun->fireSound = b.rifleShot;
    gun->gunAudioSource = Voice(root, 140.0f);
    gun->maxShootingDistance = F::Number(f, "range", d.range);
    gun->bulletDamage = F::Number(f, "damage", d.damage);
    // With the 1.5 s life that the enemy bullet template sets, a shot carries 67.5 m, well past
    // the default range of 25 m.
    gun->bulletSpeed = 45.0f;
    gun->reloadTime = 2.5f;
    gun->eyesPos = 1.5f;
    gun->aimPos = 1.1f;
    if (Transform* muzzle = Part(model, SoldierBones::Muzzle)) gun->muzzleFlash = BattleEffects::MuzzleFlash(muzzle->gameObject(), 0.25f);
    auto* enemy = root->AddComponent<EnemyController>();
    enemy->navAgent = agent;
    enemy->runSpeed = F::Number(f, "run", d.run);
    enemy->moveSpeed = 2.5f;
    enemy->stoppingDistance = F::Number(f, "stop", d.stop);
    enemy->minDistance = F::Number(f, "near", d.near);
    enemy->animator = model->GetComponent<Animator>();
    enemy->leftHandIk = Part(model, SoldierBones::LeftHandGrip);
    enemy->rightHandIk = Part(model, SoldierBones::RightHandGrip);
    // A second source beside the gun's, so footsteps and shots do not compete for one. It also
    // reaches less far, 80 m against 140 m.
    enemy->audioSource = Voice(root, 80.0f);
    enemy->minSoundDelay = 2.0f;
    enemy->maxSoundDelay = 5.0f;
    enemy->aimSpread = F::Number(f, "spread", 2.0f);
    enemy->moveSounds = {AudioLibrary::Get("footstep_dirt")};
    enemy->deathSounds = {AudioLibrary::Get("impact_body")};
    enemy->allColliders = {body};
    return root;
}

// ---- tanks ----

GameObject* MakeTankUnit(BattleBuild& b, const BattlePlacement& p, GameObject* parent) {
    const Json& f = *p.fields;
    GameObject* root = b.Object("Tank", parent);
    Enemy(root);
    TankDef def;
    GameObject* model = MakeTank(b.scene, def, root);
    // Must follow MakeTank, which brings the colliders that are marked here.
    EnemyHitBoxes(root);
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);  // driven while it lives, a wreck under physics once dead
    rb->SetMass(30000.0f);
    auto* health = root->AddComponent<Health>();
    health->maxHealth = F::Number(f, "health", 450.0f);
    NavMeshAgent* agent = nullptr;
    if (b.navigation) {
        agent = root->AddComponent<NavMeshAgent>();
        agent->radius = 1.6f;
        agent->height = 2.6f;
        agent->angularSpeed = 60.0f;
    }
    auto* gun = root->AddComponent<EnemyWeaponManager>();
    Transform* muzzle = Part(model, BattleModelNames::Muzzle);
    // Unlike the soldier's, the tank's shots leave from the model's muzzle part, the same place
    // that carries the flash.
    gun->muzzlePosition = muzzle;
    gun->bulletPrefab = b.enemyBullets;
    gun->fireSound = b.heavyShot;
    gun->gunAudioSource = PartComponent<AudioSource>(model, BattleModelNames::EffectsAudio);
    // The defaults for range, stop and near (45, 30 and 14) are repeated in the tank's check in
    // RegisterBattleEnemies. If the two drift apart, an entry can pass the check and still break
    // the order of distances.
    gun->maxShootingDistance = F::Number(f, "range", 45.0f);
    gun->bulletDamage = F::Number(f, "damage", 14.0f);
    gun->bulletSpeed = 70.0f;
    gun->magazineSize = 8;
    gun->maxAmmo = 200;
    gun->reloadTime = 4.0f;
    gun->burstFireCount = 1;
    gun->pauseBetweenBursts = 2.5f;
    gun->eyesPos = 2.3f;
    gun->aimPos = 1.1f;
    if (muzzle) gun->muzzleFlash = BattleEffects::MuzzleFlash(muzzle->gameObject(), 1.0f);
    auto* enemy = root->AddComponent<EnemyController>();
    enemy->isTank = true;
    enemy->navAgent = agent;
    enemy->runSpeed = F::Number(f, "run", 3.0f);
    enemy->moveSpeed = 2.0f;
    enemy->stoppingDistance = F::Number(f, "stop", 30.0f);
    enemy->minDistance = F::Number(f, "near", 14.0f);
    enemy->gunPos = Part(model, BattleModelNames::Turret);
    enemy->rotationSpeed = 1.2f;
    enemy->aimSpread = F::Number(f, "spread", 1.5f);
    enemy->useMaterialBlackOnDeath = true;
    // Gathers the model's renderers, switched-off ones included, for the blackening on death that
    // is turned on above.
    for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>(true)) enemy->renderers.emplace_back(r);
    for (Collider* c : root->GetComponentsInChildren<Collider>(true)) enemy->allColliders.emplace_back(c);
    enemy->blastParticleOnDeath = PartComponent<ParticleSystem>(model, BattleModelNames::DeathBlast);
    // The same source that the gun uses, so the death blast shares its volume and reach with the
    // shots.
    enemy->audioSource = PartComponent<AudioSource>(model, BattleModelNames::EffectsAudio);
    enemy->deathSounds = {BattleSounds::Blast()};
    return root;
}

// ---- helicopters ----

GameObject* MakeHelicopterUnit(BattleBuild& b, const BattlePlacement& p, GameObject* parent) {
    const Json& f = *p.fields;
    GameObject* root = b.Object("Helicopter", parent);
    Enemy(root);
    GameObject* model = MakeHelicopter(b.scene, {}, root);
    EnemyHitBoxes(root);
    auto* rb = root->AddComponent<Rigidbody>();
    // The body stays dynamic, unlike the tank's and the vehicles', so forces and speeds act on it.
    // Without gravity it does not sink by itself.
    rb->SetUseGravity(false);
    rb->SetMass(3000.0f);
    rb->SetAngularDrag(2.0f);
    auto* health = root->AddComponent<Health>();
    health->maxHealth = F::Number(f, "health", 200.0f);
    auto* heli = root->AddComponent<HelicopterController>();
    // The defaults for stop, near and range (28, 22 and 42) stand again in the helicopter's check
    // and have to match it.
    heli->hoverHeight = F::Number(f, "height", 10.0f);
    heli->stoppingDistance = F::Number(f, "stop", 28.0f);
    heli->minDistance = F::Number(f, "near", 22.0f);
    heli->guns.maxShootingDistance = F::Number(f, "range", 42.0f);
    heli->guns.fireRate = F::Number(f, "rate", 0.5f);
    heli->guns.bulletDamage = F::Number(f, "damage", 1.5f);
    heli->enableFrontArc = F::Flag(f, "sweep", true);
    // The approach steps only one physics step ahead of the helicopter and is
    // then smoothed, so its ground speed is a fraction of this (about a fifth).
    heli->moveSpeed = F::Number(f, "speed", 30.0f);
    heli->guns.bulletSpeed = 60.0f;
    heli->guns.bulletPrefab = b.enemyBullets;
    heli->mainRotor = Part(model, BattleModelNames::MainRotor);
    heli->tailRotor = Part(model, BattleModelNames::TailRotor);
    heli->guns.gunTurret = Part(model, BattleModelNames::Turret);
    // A mount that the model lacks is skipped, so the list holds only real parts and can be
    // shorter than the list of names.
    for (std::string_view mount : BattleModelNames::GunMounts) {
        if (Transform* t = Part(model, mount)) heli->guns.weaponMountPoints.emplace_back(t);
    }
    heli->crashExplosion = PartComponent<ParticleSystem>(model, BattleModelNames::CrashExplosion);
    heli->fireEffect = PartComponent<ParticleSystem>(model, BattleModelNames::CrashFire);
    heli->helicopterAudioSource = PartComponent<AudioSource>(model, BattleModelNames::RotorAudio);
    heli->helicopterSound = BattleSounds::Rotor();
    heli->crashAudioSource = PartComponent<AudioSource>(model, BattleModelNames::EffectsAudio);
    heli->explosionSound = BattleSounds::Blast();
    heli->crashSound = AudioLibrary::Get("impact_metal");
    heli->fireSound = AudioLibrary::Get("gunshot_heavy");
    return root;
}

// ---- trucks and jeeps ----

struct VehicleLook {
    // What sets a truck apart from a jeep. The name also picks the model, and the seats limit the
    // riders in the check, the kill count and the build alike.
    const char* name;
    float health;
    float speed;
    int seats;
};

// Heading on level ground from one point to the next. Height is dropped so that a slope does not
// tip the vehicle, and points less than a millimetre apart on the ground keep the fallback, since
// they give no direction.
Quaternion Heading(const Vector3& from, const Vector3& to, const Quaternion& fallback) {
    Vector3 d = to - from;
    d.y = 0.0f;
    return d.sqrMagnitude() > 1e-6f ? Quaternion::LookRotation(d) : fallback;
}

// Without a route the vehicle gets a single point at its own position. The list is never empty,
// because CheckVehicle refuses an empty route, and MakeVehicleUnit relies on that when it takes
// the first and last points.
std::vector<Vector3> Route(const Json& f) {
    std::vector<Vector3> points;
    const auto it = f.find("route");
    if (it == f.end()) return {Vector3::zero};
    for (const Json& p : *it) points.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
    return points;
}

// The kill count and the builder both ask this function, so the number of riders a level counts is
// the number that gets built. Without the field it is 2; a jeep asked for 5 would get 2.
int Riders(const Json& f, int seats) {
    const int riders = static_cast<int>(F::Number(f, "riders", 2.0f));
    return riders < 0 ? 0 : (riders > seats ? seats : riders);
}

std::string CheckVehicle(const Json& e, int seats) {
    std::string problem =
        F::First(F::CheckNumber(e, "health", 1, 10000), F::CheckNumber(e, "damage", 0, 100),
                 F::CheckNumber(e, "speed", 0.5, 30), F::CheckNumber(e, "wait", 0, 120),
                 F::CheckNumber(e, "riders", 0, seats), F::CheckFlag(e, "returns"));
    if (!problem.empty()) return problem;
    // Riders cuts off fractions, so 1.5 would quietly become 1. A value written as 2.0 is refused
    // as well, since the parser stores it as a floating-point number.
    if (const auto r = e.find("riders"); r != e.end() && !r->is_number_integer()) return "riders: a whole number";
    const auto it = e.find("route");
    if (it == e.end()) return {};
    if (!it->is_array() || it->empty() || it->size() > maxRoutePoints) return "route: a list of 1 to 12 points";
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& p = (*it)[i];
        bool ok = p.is_array() && p.size() == 3;
        // The loop ends at the first bad coordinate. Testing the type before reading the value
        // matters, because the JSON library throws when text is read as a number.
        for (std::size_t k = 0; ok && k < 3; ++k) ok = p[k].is_number() && std::abs(p[k].get<double>()) <= 300.0;
        if (!ok) return "route[" + std::to_string(i) + "]: three numbers [x, y, z] within 300 m of the vehicle's position";
    }
    if (F::Flag(e, "returns", false) && it->size() < 2) return "route: a vehicle that returns drives at least two points";
    return {};
}

// A returning vehicle drives off and need not be stopped: only its riders
// are sure kills. One that stays is a kill itself.
int VehicleKills(const Json& e, int seats) { return Riders(e, seats) + (F::Flag(e, "returns", false) ? 0 : 1); }

// Builds a folder with three parts: the route, the driving model, and the riders who wait at the
// route's end. The folder stays where it is placed while the model drives from waypoint to
// waypoint. Each rider exists twice, as a figure on a seat and as a fighting soldier on the
// ground, and SeatedRiders and GameVehicleManager are given both sides at the end.
GameObject* MakeVehicleUnit(BattleBuild& b, const BattlePlacement& p, GameObject* parent, const VehicleLook& look) {
    const Json& f = *p.fields;
    GameObject* folder = b.Object(look.name + std::string("Column"), parent);
    // The route, in the folder's space: each point faces the next one.
    GameObject* routeFolder = b.Object("Route", folder);
    const std::vector<Vector3> points = Route(f);
    std::vector<Ref<Transform>> waypoints;
    Quaternion facing = Quaternion::identity;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The last point has no next one and keeps the heading it was reached with. For (0,0,0),
        // (0,0,10), (5,0,10) the headings are +z, +x and +x. A single point keeps the identity.
        if (i + 1 < points.size()) facing = Heading(points[i], points[i + 1], facing);
        GameObject* w = b.Object("Waypoint" + std::to_string(i), routeFolder, points[i]);
        w->transform()->SetLocalRotation(facing);
        waypoints.emplace_back(w->transform());
    }

    // Any name other than Jeep gets the truck model, so a new kind of vehicle needs its own case
    // here.
    GameObject* model = std::string(look.name) == "Jeep" ? MakeJeep(b.scene, {}, folder) : MakeTruck(b.scene, {}, folder);
    model->SetName(look.name);
    Enemy(model);
    EnemyHitBoxes(model);
    // The model starts on the first waypoint and already faces along the route.
    model->transform()->SetLocalPosition(points.front());
    model->transform()->SetLocalRotation(waypoints.front()->localRotation());
    model->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* health = model->AddComponent<Health>();
    health->maxHealth = F::Number(f, "health", look.health);
    // The whole model chars when it is destroyed (its body also turns black).
    Ref<GameObject> wreck = model;
    // The listener holds a Ref and tests it when called, because the model may be gone by the time
    // the event fires.
    health->onDeath.AddListener([wreck] {
        if (wreck) ApplyWreck(wreck.get());
    });

    // The riders: fighting soldiers waiting (off) where they will step down,
    // and the figures seen on the seats until then.
    GameObject* riders = b.Object("Riders", folder);
    // The seated figures hang under the model and ride along, while the riders hang under the
    // folder and stay at the end of the route.
    GameObject* seated = b.Object("Seated", model);
    const Vector3 end = points.back();
    const Quaternion endFacing = waypoints.back()->localRotation();
    const int count = Riders(f, look.seats);
    const Json riderFields = Json::object();
    std::vector<Ref<Behaviour>> figures;
    for (int i = 0; i < count; ++i) {
        // The index runs up to the vehicle's seats, so Drops and Seats need at least as many names
        // as the largest vehicle has, which is 6 for the truck.
        Transform* drop = Part(model, BattleModelNames::Drops[static_cast<std::size_t>(i)]);
        Transform* seat = Part(model, BattleModelNames::Seats[static_cast<std::size_t>(i)]);
        // The drop point is taken relative to the model at the start and laid out again at the end
        // of the route. With a drop at (2,0,0), an end at (0,0,10) and no turn, the rider waits at
        // (2,0,10). Its height is dropped, so he stands level with the last point.
        const Vector3 local = drop ? model->transform()->InverseTransformPoint(drop->position()) : Vector3(2.0f, 0, 0);
        // Riders take their settings from the entry's "rider" object, not from the vehicle's own
        // fields. Without it they are standard soldiers.
        GameObject* rider = MakeSoldierUnit(b, f.value("rider", riderFields), riders, "Rider" + std::to_string(i));
        rider->transform()->SetLocalPosition(end + endFacing * Vector3(local.x, 0.0f, local.z));
        rider->transform()->SetLocalRotation(endFacing);
        // Without a seat part there is no figure to see, but the rider himself is still built and
        // counted.
        if (seat) {
            GameObject* figure = MakeSoldier(b.scene, SoldierDef::EnemyInfantry(), seated, "Seated" + std::to_string(i));
            figure->transform()->SetPosition(seat->position());
            figure->transform()->SetRotation(seat->rotation());
            if (auto* pose = figure->GetComponent<Animator>()) {
                pose->SetBool(SoldierParameters::Sit, true);
                figures.emplace_back(pose);
            }
            if (auto* rig = figure->GetComponent<SoldierRig>()) figures.emplace_back(rig);
        }
    }
    // Switched off as a whole once all riders are built, so they neither show nor fight while the
    // vehicle is on its way.
    riders->SetActive(false);
    auto* seats = model->AddComponent<SeatedRiders>();
    seats->riderFolder = riders;
    seats->seated = seated;
    seats->poses = std::move(figures);

    auto* vehicle = model->AddComponent<GameVehicleManager>();
    vehicle->waypoints = waypoints;
    vehicle->moveSpeed = F::Number(f, "speed", look.speed);
    vehicle->waitDelay = F::Number(f, "wait", 2.0f);
    vehicle->returnBack = F::Flag(f, "returns", false);
    vehicle->guns.gunTurret = Part(model, BattleModelNames::Turret);
    // Only the first mount is used, unlike on the helicopter, which takes all that its model has.
    if (Transform* mount = Part(model, BattleModelNames::GunMounts[0])) vehicle->guns.weaponMountPoints.emplace_back(mount);
    for (Collider* c : model->GetComponentsInChildren<Collider>(true)) vehicle->colliders.emplace_back(c);
    vehicle->guns.bulletPrefab = b.enemyBullets;
    vehicle->mainFolder = folder;
    vehicle->guns.fireRate = 0.3f;
    vehicle->guns.bulletSpeed = 60.0f;
    vehicle->guns.bulletDamage = F::Number(f, "damage", 3.0f);
    // Range, fire rate and bullet speed are the same for every vehicle. Of the gun's values, a
    // level can change only the damage.
    vehicle->guns.maxShootingDistance = 45.0f;
    if (Transform* bodyPart = Part(model, BattleModelNames::Body)) vehicle->vehicleRenderer = bodyPart->gameObject()->GetComponent<MeshRenderer>();
    vehicle->blastParticle = PartComponent<ParticleSystem>(model, BattleModelNames::DeathBlast);
    vehicle->blastRadius = 10.0f;
    vehicle->blastForce = 800.0f;
    // The same folder that SeatedRiders was given, so both components act on one group of riders.
    vehicle->enemyFolder = riders;
    vehicle->enemyLayer = enemyMask;
    vehicle->vehicleAudioSource = PartComponent<AudioSource>(model, BattleModelNames::EngineAudio);
    vehicle->effectsAudioSource = PartComponent<AudioSource>(model, BattleModelNames::EffectsAudio);
    vehicle->movingSound = BattleSounds::TruckEngine();
    vehicle->stopSound = AudioLibrary::Get("impact_metal");
    vehicle->deathSound = BattleSounds::Blast();
    vehicle->explosionSound = AudioLibrary::Get("gunshot_heavy");
    // Returns the folder and not the model, so whoever places the result moves the route, vehicle
    // and riders together.
    return folder;
}

// ---- drums ----

BlastDrumEffectMode2* MakeOneDrum(BattleBuild& b, GameObject* parent, const Vector3& at) {
    GameObject* drum = MakeDrum(b.scene, {}, parent);
    drum->transform()->SetLocalPosition(at);
    drum->SetTag("Destructible");  // the crosshair shows it is worth a shot
    auto* blast = drum->AddComponent<BlastDrumEffectMode2>();
    // Copied now, so the soldier must have been built before any drum.
    blast->fps = b.fps;
    if (Transform* effect = Part(drum, BattleModelNames::BlastEffect)) blast->blastParticle = effect->gameObject();
    blast->enemyLayer = enemyMask;
    return blast;
}

GameObject* MakeDrums(BattleBuild& b, const BattlePlacement& p, GameObject* parent, int count) {
    GameObject* root = b.Object(count > 1 ? "Drums" : "Drum", parent);
    const float radius = F::Number(*p.fields, "radius", 7.0f);
    std::vector<BlastDrumEffectMode2*> drums;
    for (int i = 0; i < count; ++i) {
        // Centres the row on the root with 1.05 m between drums: two stand at -0.525 and 0.525,
        // and a single one at 0.
        drums.push_back(MakeOneDrum(b, root, {(static_cast<float>(i) - (count - 1) * 0.5f) * 1.05f, 0, 0}));
        drums.back()->blastRadius = radius;
    }
    // Side by side, either one sets the other off.
    if (count == 2) {
        // The link is made by hand and for exactly two drums; a larger count would give drums that
        // do not know of each other.
        drums[0]->isNearToOther = drums[1]->isNearToOther = true;
        drums[0]->otherDrumBlastBulletEffect = drums[1];
        drums[1]->otherDrumBlastBulletEffect = drums[0];
    }
    return root;
}

}  // namespace

// Registers the four enemy units and the two drum props. The first value of each entry is its
// kills: 1 for a soldier, tank or helicopter and 0 for drums, which a level does not count. The
// soldier's defaults are copied into its check, since that function is kept after this one
// returns.
void RegisterBattleEnemies() {
    const SoldierTuning s;
    BattleKinds::RegisterUnit(
        "soldier", {1, [s](const Json& e) { return CheckGround(e, s.near, s.stop, s.range); },
                    [](BattleBuild& b, const BattlePlacement& p, GameObject* parent) {
                        return MakeSoldierUnit(b, *p.fields, parent, "Soldier");
                    }});
    BattleKinds::RegisterUnit("tank", {1, [](const Json& e) { return CheckGround(e, 14.0f, 30.0f, 45.0f); }, MakeTankUnit});
    BattleKinds::RegisterUnit(
        "helicopter",
        {1,
         [](const Json& e) {
             return F::First(F::CheckNumber(e, "health", 1, 10000), F::CheckNumber(e, "damage", 0, 100),
                             F::CheckNumber(e, "height", 4, 60), F::CheckNumber(e, "range", 5, 150),
                             F::CheckNumber(e, "stop", 5, 150), F::CheckNumber(e, "near", 0, 150),
                             F::CheckNumber(e, "rate", 0.05, 10), F::CheckNumber(e, "speed", 1, 100),
                             F::CheckFlag(e, "sweep"), CheckBands(e, 22, 28, 42));
         },
         MakeHelicopterUnit});
    // Truck and jeep share all code and differ only in this data. The functions below copy it,
    // because the list ends with the loop while they live on.
    for (const VehicleLook& look : {VehicleLook{"Truck", 260.0f, 8.0f, 6}, VehicleLook{"Jeep", 150.0f, 11.0f, 2}}) {
        BattleKind kind;
        kind.kills = 1;
        // A truck with default fields counts 3 kills, two riders and itself; with "returns" set it
        // counts 2.
        kind.killsOf = [look](const Json& e) { return VehicleKills(e, look.seats); };
        kind.check = [look](const Json& e) {
            if (const auto r = e.find("rider"); r != e.end()) {
                if (!r->is_object()) return std::string("rider: an object with a soldier's settings");
                // A rider is checked like a soldier, and the prefix tells the level's writer where
                // the bad field is. A rider with only a range of 10 gives "rider.stop: no more
                // than range (10)".
                if (std::string problem = CheckGround(*r, 8.0f, 15.0f, 25.0f); !problem.empty()) return "rider." + problem;
            }
            return CheckVehicle(e, look.seats);
        };
        kind.make = [look](BattleBuild& b, const BattlePlacement& p, GameObject* parent) {
            return MakeVehicleUnit(b, p, parent, look);
        };
        BattleKinds::RegisterUnit(look.name == std::string("Truck") ? "truck" : "jeep", std::move(kind));
    }
    // One check serves both kinds, as a pair takes the same radius for each of its drums.
    auto checkDrum = [](const Json& e) { return F::CheckNumber(e, "radius", 1, 20); };
    BattleKinds::RegisterProp("drum", {0, checkDrum, [](BattleBuild& b, const BattlePlacement& p, GameObject* parent) {
                                           return MakeDrums(b, p, parent, 1);
                                       }});
    BattleKinds::RegisterProp("drums", {0, checkDrum, [](BattleBuild& b, const BattlePlacement& p, GameObject* parent) {
                                            return MakeDrums(b, p, parent, 2);
                                        }});
}

}  // namespace fc
