/*
 * Builds the particle effects, bullet templates and impact voices that the battle's guns share.
 * BuildBattleEffects loads the clips, makes the puff pool, hands it to both bullet pools as the
 * hit effect of their bullets, and then fills all three pools ahead of the fighting. The muzzle
 * flash and the shells are not pooled: they are added to an object the caller names and stay on it
 * to be replayed. Each particle system here takes its seed from OwnSeed, so the order in which
 * effects are made is part of the result.
 */
#include "content/battle/BattleEffects.h"

#include "content/battle/BattleArt.h"
#include "content/battle/BattleBuild.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/Bullet.h"
#include "game/battle/BulletParticleDestroyer.h"
#include "game/battle/ImpactSoundPlayer.h"
#include "game/battle/ObjectPool.h"
#include "game/battle/ScenePools.h"
#include "game/battle/TracerReveal.h"

#include <memory>
#include <string>

namespace fc {
namespace {

// Effects draw from their own generators, seeded in the order they are made,
// so a puff more or less never moves the battle's own random draws (spread,
// recoil, the enemies' aim) and a run stays the same with the same seed.
void OwnSeed(ParticleSystem& ps) {
    // The counter lasts as long as the program and is not reset between scenes. A new effect added
    // before the others, or a change in the order or size of the pools, shifts the seeds of all
    // that are made after it.
    static std::uint32_t next = 1;
    ps.useAutoRandomSeed = false;
    ps.randomSeed = next++;
}

constexpr int bulletsInStock = 48;  // 3 s of fire at ten shots a second, and some over
// A puff is in use for one second, so this covers about 32 hits a second.
constexpr int puffsInStock = 32;
constexpr int impactVoices = 10;

// A bullet: a small fast body with a glowing streak along its flight.
Prefab BulletTemplate(bool isPlayer, std::shared_ptr<ObjectPool> impacts) {
    // The returned function builds one bullet per call. It holds the puff pool by shared pointer,
    // so that pool lives at least as long as the template does.
    return [isPlayer, impacts](Scene& scene) {
        GameObject* go = scene.CreateGameObject(isPlayer ? "PlayerBullet" : "EnemyBullet");
        go->SetTag("Bullet");
        go->SetLayer(isPlayer ? BattleLayers::PlayerBullet : BattleLayers::EnemyBullet);
        go->AddComponent<SphereCollider>()->SetRadius(0.04f);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetMass(0.02f);
        body->SetUseGravity(false);
        auto* bullet = go->AddComponent<Bullet>();
        bullet->isPlayer = isPlayer;
        // An enemy's shot that misses need not fly on for 3 s: 1.5 s carries
        // it well past the longest enemy range, and halves the shots in flight.
        if (!isPlayer) bullet->lifeTime = 1.5f;
        bullet->hitEffect = impacts;
        GameObject* tracer = CreatePrimitive(scene, PrimitiveType::Capsule, "Tracer", go);
        // Long enough to be seen between two frames at 50 m/s.
        tracer->transform()->SetLocalPosition({0, 0, -0.6f});
        // Tips the capsule's long y axis onto z, the line of flight. In the scale below, y is
        // therefore the streak's length, and x and z are its thickness.
        tracer->transform()->SetLocalEulerAngles({90, 0, 0});
        tracer->transform()->SetLocalScale(isPlayer ? Vector3(0.05f, 0.6f, 0.05f) : Vector3(0.07f, 0.65f, 0.07f));
        const Color glow = isPlayer ? Color(1.0f, 0.86f, 0.45f) : Color(1.0f, 0.35f, 0.18f);
        auto* look = tracer->GetComponent<MeshRenderer>();
        look->sharedMaterial = BattleArt::Glow(glow);
        look->castShadows = false;
        look->receiveShadows = false;
        // The soldier's shots start beside his eyes: their tracer shows from a
        // few metres out, not as a streak across the view.
        if (isPlayer) go->AddComponent<TracerReveal>()->tracer = look;
        // A fading trail of sparks behind it, left in the world as it flies.
        auto* trail = go->AddComponent<ParticleSystem>();
        trail->main.duration = 1.0f;
        trail->main.loop = true;
        trail->main.playOnAwake = false;
        trail->main.startLifetime = 0.09f;
        trail->main.startSpeed = 0.0f;
        trail->main.startSize = ParticleRange<float>(0.05f, 0.08f);
        trail->main.startColor = glow;
        trail->main.simulationSpace = ParticleSystemSimulationSpace::World;
        // At 90 sparks a second, each living 0.09 s, about 8 exist at once, so the limit of 12
        // does not cut the trail short.
        trail->main.maxParticles = 12;
        trail->emission.rateOverTime = 90.0f;
        trail->shape.enabled = false;
        trail->colorOverLifetime.enabled = true;
        trail->colorOverLifetime.color = ParticleGradient::Linear(Color::white, Color(1, 1, 1, 0));
        trail->render.additive = true;
        OwnSeed(*trail);
        return go;
    };
}

// Dust and sparks where a bullet strikes; it goes after a second.
GameObject* MakeImpactPuff(Scene& scene) {
    GameObject* go = scene.CreateGameObject("ImpactPuff");
    auto* dust = go->AddComponent<ParticleSystem>();
    dust->main.duration = 0.3f;
    dust->main.loop = false;
    dust->main.startLifetime = ParticleRange<float>(0.35f, 0.8f);
    dust->main.startSpeed = ParticleRange<float>(0.6f, 2.2f);
    dust->main.startSize = ParticleRange<float>(0.12f, 0.35f);
    dust->main.startColor = ParticleRange<Color>(Color(0.55f, 0.50f, 0.42f, 0.85f), Color(0.70f, 0.66f, 0.58f, 0.7f));
    dust->main.gravityModifier = 0.25f;
    dust->main.simulationSpace = ParticleSystemSimulationSpace::World;
    dust->main.maxParticles = 16;
    // With no steady rate, the burst at time 0 is the whole effect: ten grains, within the limit
    // of 16.
    dust->emission.rateOverTime = 0.0f;
    dust->emission.bursts = {ParticleSystem::Burst{0.0f, 10, 1, 0.01f}};
    dust->shape.shapeType = ParticleSystemShapeType::Cone;
    dust->shape.angle = 35.0f;
    dust->shape.radius = 0.05f;
    dust->sizeOverLifetime.enabled = true;
    dust->sizeOverLifetime.size = ParticleCurve::Linear(0.6f, 1.8f);
    dust->colorOverLifetime.enabled = true;
    dust->colorOverLifetime.color = ParticleGradient::Linear(Color::white, Color(1, 1, 1, 0));
    OwnSeed(*dust);
    // A child of the puff, so the sparks are placed, reused and removed together with the dust.
    GameObject* sparkObject = scene.CreateGameObject("Sparks", go);
    auto* sparks = sparkObject->AddComponent<ParticleSystem>();
    sparks->main.duration = 0.1f;
    sparks->main.loop = false;
    sparks->main.startLifetime = ParticleRange<float>(0.08f, 0.2f);
    sparks->main.startSpeed = ParticleRange<float>(3.0f, 7.0f);
    sparks->main.startSize = ParticleRange<float>(0.04f, 0.08f);
    sparks->main.startColor = ParticleRange<Color>(Color(1.0f, 0.85f, 0.4f), Color(1.0f, 0.6f, 0.2f));
    sparks->main.gravityModifier = 1.0f;
    sparks->main.simulationSpace = ParticleSystemSimulationSpace::World;
    sparks->main.maxParticles = 10;
    sparks->emission.rateOverTime = 0.0f;
    sparks->emission.bursts = {ParticleSystem::Burst{0.0f, 6, 1, 0.01f}};
    sparks->shape.angle = 45.0f;
    sparks->shape.radius = 0.02f;
    sparks->render.additive = true;
    OwnSeed(*sparks);
    // The dust starts at time 0 and lives 0.8 s at most, so one second lets it fade out before the
    // puff goes.
    go->AddComponent<BulletParticleDestroyer>()->lifeTime = 1.0f;
    return go;
}

void AddImpactVoices(BattleBuild& b) {
    GameObject* root = b.scene.CreateGameObject("ImpactSounds");
    auto* player = root->AddComponent<ImpactSoundPlayer>();
    // One source per voice, so that several impacts can sound at the same time from different
    // places.
    for (int i = 0; i < impactVoices; ++i) {
        auto* voice = b.scene.CreateGameObject("ImpactVoice" + std::to_string(i), root)->AddComponent<AudioSource>();
        voice->playOnAwake = false;
        voice->spatialBlend = 1.0f;
        voice->minDistance = 3.0f;
        voice->maxDistance = 140.0f;
        voice->volume = 0.8f;
        player->voices.emplace_back(voice);
    }
}

}  // namespace

// Adds the flash to the given object itself, not to a child, and leaves it stopped: the caller
// must keep the returned pointer and play it for each shot.
ParticleSystem* BattleEffects::MuzzleFlash(GameObject* at, float size) {
    auto* flash = at->AddComponent<ParticleSystem>();
    flash->main.duration = 0.05f;
    flash->main.loop = false;
    flash->main.playOnAwake = false;
    flash->main.startLifetime = ParticleRange<float>(0.03f, 0.06f);
    flash->main.startSpeed = ParticleRange<float>(0.5f, 2.5f);
    // The size passed in is the largest particle: 0.25 gives flashes of 0.15 to 0.25, and 1.0
    // gives 0.6 to 1.0.
    flash->main.startSize = ParticleRange<float>(size * 0.6f, size);
    flash->main.startRotation = ParticleRange<float>(0.0f, 360.0f);
    flash->main.startColor = ParticleRange<Color>(Color(1.0f, 0.9f, 0.55f), Color(1.0f, 0.62f, 0.2f));
    // Local space keeps the flash on the muzzle while the gun moves.
    flash->main.simulationSpace = ParticleSystemSimulationSpace::Local;
    flash->main.maxParticles = 12;
    flash->emission.rateOverTime = 0.0f;
    flash->emission.bursts = {ParticleSystem::Burst{0.0f, 5, 1, 0.01f}};
    flash->shape.angle = 18.0f;
    flash->shape.radius = 0.01f;
    flash->render.additive = true;
    OwnSeed(*flash);
    return flash;
}

ParticleSystem* BattleEffects::Shells(GameObject* at) {
    auto* shells = at->AddComponent<ParticleSystem>();
    shells->main.duration = 0.05f;
    shells->main.loop = false;
    shells->main.playOnAwake = false;
    shells->main.startLifetime = 0.6f;
    shells->main.startSpeed = ParticleRange<float>(1.5f, 2.5f);
    shells->main.startSize = 0.025f;
    shells->main.startColor = BattleArt::brass;
    shells->main.gravityModifier = 1.0f;
    // World space leaves a thrown case behind when the gun moves on.
    shells->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // A case lives 0.6 s, so ten shots a second keep about 6 in the air, half of this limit.
    shells->main.maxParticles = 12;
    shells->emission.rateOverTime = 0.0f;
    shells->emission.bursts = {ParticleSystem::Burst{0.0f, 1, 1, 0.01f}};
    shells->shape.angle = 12.0f;
    shells->shape.radius = 0.005f;
    OwnSeed(*shells);
    return shells;
}

void BuildBattleEffects(BattleBuild& b) {
    b.rifleShot = AudioLibrary::Get("gunshot_rifle");
    b.heavyShot = AudioLibrary::Get("gunshot_heavy");
    b.emptyClick = AudioLibrary::Get("gun_empty");
    b.impactDefault = AudioLibrary::Get("impact_default");
    // This pool must exist before the two bullet templates are made: they copy the pointer at that
    // moment, and would otherwise carry an empty one as their hit effect.
    b.impactPuffs = ObjectPool::Create("ImpactPuffs", MakeImpactPuff);
    b.playerBullets = ObjectPool::Create("PlayerBullets", BulletTemplate(true, b.impactPuffs), ObjectPool::Parking::KeepActive);
    b.enemyBullets = ObjectPool::Create("EnemyBullets", BulletTemplate(false, b.impactPuffs), ObjectPool::Parking::KeepActive);
    // Filling the pools here moves the cost of building these objects, with their colliders and
    // particles, out of the first exchange of fire.
    b.impactPuffs->Prewarm(b.scene, puffsInStock);
    b.playerBullets->Prewarm(b.scene, bulletsInStock);
    b.enemyBullets->Prewarm(b.scene, bulletsInStock);
    AddImpactVoices(b);
    auto* keeper = b.scene.CreateGameObject("Pools")->AddComponent<ScenePools>();
    // The scene object holds its own share of the pools, next to the one in BattleBuild, which is
    // only there while the scene is built.
    keeper->pools = {b.impactPuffs, b.playerBullets, b.enemyBullets};
}

}  // namespace fc
