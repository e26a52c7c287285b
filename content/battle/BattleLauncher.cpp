#include "content/battle/BattleArt.h"
#include "content/battle/BattleBuild.h"
#include "content/battle/BattleEffects.h"
#include "content/battle/models/BattleSounds.h"
#include "content/battle/models/EffectModels.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/ConstantScreenSize.h"
#include "game/battle/FirstPersonController.h"
#include "game/battle/Missile.h"
#include "game/battle/MissileManager.h"

#include <array>

namespace fc {
namespace {

constexpr Color missileBody{0.34f, 0.37f, 0.27f, 1.0f};
constexpr Color missileNose{0.78f, 0.16f, 0.10f, 1.0f};
constexpr Color missileFin{0.16f, 0.17f, 0.15f, 1.0f};
constexpr Color lockRed{1.0f, 0.16f, 0.10f, 1.0f};

// A rocket 1.1 m long along +z: olive tube, red warhead, four fins, a glowing nozzle.
const std::array<ModelPart, 7> missileParts = {{
    {"Tube", PrimitiveType::Cylinder, -1, {0, 0, 0}, {90, 0, 0}, {0.16f, 0.45f, 0.16f}, missileBody},
    {"Warhead", PrimitiveType::Cone, -1, {0, 0, 0.6f}, {90, 0, 0}, {0.16f, 0.3f, 0.16f}, missileNose},
    {"FinTop", PrimitiveType::Box, -1, {0, 0.12f, -0.35f}, {0, 0, 0}, {0.02f, 0.16f, 0.22f}, missileFin},
    {"FinBottom", PrimitiveType::Box, -1, {0, -0.12f, -0.35f}, {0, 0, 0}, {0.02f, 0.16f, 0.22f}, missileFin},
    {"FinLeft", PrimitiveType::Box, -1, {-0.12f, 0, -0.35f}, {0, 0, 0}, {0.16f, 0.02f, 0.22f}, missileFin},
    {"FinRight", PrimitiveType::Box, -1, {0.12f, 0, -0.35f}, {0, 0, 0}, {0.16f, 0.02f, 0.22f}, missileFin},
    {"Nozzle", PrimitiveType::Cylinder, -1, {0, 0, -0.47f}, {90, 0, 0}, {0.1f, 0.03f, 0.1f}, missileFin},
}};

// Smoke left behind the missile, in the world so it hangs where it was made.
ParticleSystem* Trail(Scene& scene, GameObject* parent) {
    GameObject* go = scene.CreateGameObject("Trail", parent);
    go->transform()->SetLocalPosition({0, 0, -0.55f});
    go->transform()->SetLocalEulerAngles({0, 180, 0});
    auto* smoke = go->AddComponent<ParticleSystem>();
    smoke->main.duration = 1.0f;
    smoke->main.loop = true;
    smoke->main.playOnAwake = false;
    smoke->main.startLifetime = ParticleRange<float>(0.6f, 1.2f);
    smoke->main.startSpeed = ParticleRange<float>(0.2f, 0.8f);
    smoke->main.startSize = ParticleRange<float>(0.25f, 0.45f);
    smoke->main.startColor = ParticleRange<Color>(Color(0.85f, 0.84f, 0.80f, 0.7f), Color(0.65f, 0.64f, 0.60f, 0.6f));
    smoke->main.simulationSpace = ParticleSystemSimulationSpace::World;
    smoke->main.maxParticles = 64;
    smoke->emission.rateOverTime = 40.0f;
    smoke->shape.shapeType = ParticleSystemShapeType::Cone;
    smoke->shape.angle = 8.0f;
    smoke->shape.radius = 0.04f;
    smoke->sizeOverLifetime.enabled = true;
    smoke->sizeOverLifetime.size = ParticleCurve::Linear(0.5f, 2.2f);
    smoke->colorOverLifetime.enabled = true;
    smoke->colorOverLifetime.color = ParticleGradient::Linear(Color::white, Color(1, 1, 1, 0));
    GameObject* flame = CreatePrimitive(scene, PrimitiveType::Sphere, "Flame", parent);
    flame->transform()->SetLocalPosition({0, 0, -0.55f});
    flame->transform()->SetLocalScale({0.14f, 0.14f, 0.3f});
    auto* look = flame->GetComponent<MeshRenderer>();
    look->sharedMaterial = BattleArt::Glow(Color(1.0f, 0.75f, 0.3f));
    look->castShadows = false;
    return smoke;
}

// The missile template: a solid ball of a body on the player bullets' layer
// (the soldier's own body never deflects it), tagged "Missile" so a drum it
// strikes counts five hits.
GameObject* MakeMissile(Scene& scene) {
    GameObject* go = scene.CreateGameObject("Missile");
    go->SetTag("Missile");
    go->SetLayer(BattleLayers::PlayerBullet);
    go->AddComponent<SphereCollider>()->SetRadius(0.2f);
    auto* body = go->AddComponent<Rigidbody>();
    body->SetMass(8.0f);
    body->SetUseGravity(false);
    GameObject* model = BuildCompositeModel(scene, "Model", missileParts, go);
    for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>()) r->castShadows = false;
    auto* missile = go->AddComponent<Missile>();
    missile->trailEffect = Trail(scene, go);
    ExplosionDef blast;
    blast.size = 0.75f;  // a warhead: smaller than a vehicle going up
    blast.sound = false;  // the launcher's explosion sound plays where it goes off
    GameObject* explosion = MakeExplosion(scene, blast, go, "MissileExplosion");
    missile->explosionEffect = explosion->GetComponent<ParticleSystem>();
    auto* voice = go->AddComponent<AudioSource>();
    voice->playOnAwake = false;
    voice->spatialBlend = 1.0f;
    voice->minDistance = 3.0f;
    voice->maxDistance = 200.0f;
    missile->audioSource = voice;
    missile->flyingSound = AudioLibrary::Get("engine_truck");
    return go;
}

// A red diamond that turns slowly over the locked target, as big on screen
// at fifty metres as at fifteen.
GameObject* MakeLockIndicator(BattleBuild& b) {
    GameObject* go = b.scene.CreateGameObject("LockIndicator");
    GameObject* spin = b.Object("Spin", go);
    for (int i = 0; i < 2; ++i) {
        GameObject* half = CreatePrimitive(b.scene, PrimitiveType::Cone, i ? "Lower" : "Upper", spin);
        // Its lower tip at the marker's point, so that it grows upward.
        half->transform()->SetLocalPosition({0, i ? 0.25f : 0.75f, 0});
        half->transform()->SetLocalEulerAngles({i ? 180.0f : 0.0f, 45.0f, 0});
        half->transform()->SetLocalScale({0.9f, 0.5f, 0.9f});
        auto* look = half->GetComponent<MeshRenderer>();
        look->sharedMaterial = BattleArt::Glow(lockRed);
        look->castShadows = false;
    }
    auto turn = AnimatorController::Create("LockSpin");
    AnimatorState& state = turn->AddState("Spin", 1.6f, true);
    PoseTrack& track = state.Track("Spin", PoseProperty::LocalRotation, KeyInterpolation::Linear);
    for (int k = 0; k <= 4; ++k) track.Key(static_cast<float>(k) / 4.0f, {0.0f, 90.0f * static_cast<float>(k), 0.0f});
    go->AddComponent<Animator>()->SetRuntimeAnimatorController(turn);
    go->AddComponent<ConstantScreenSize>()->referenceDistance = 15.0f;
    go->SetActive(false);
    return go;
}

}  // namespace

void BuildMissileLauncher(BattleBuild& b, GameObject* lens) {
    MissileManager& launcher = *b.missiles;
    // The launcher looks where the soldier looks: its forward axis is the
    // view's, which the lock score measures angles from.
    GameObject* tube = b.Object("LaunchTube", lens, {0.32f, -0.26f, 0.55f});
    launcher.muzzleLockMode = tube->transform();
    launcher.muzzleNormal = tube->transform();
    launcher.missilePrefab = MakeMissile;
    launcher.targetLayers = 1 << BattleLayers::Enemy;
    launcher.launchEffect = BattleEffects::MuzzleFlash(tube, 0.6f);
    auto* voice = launcher.gameObject()->AddComponent<AudioSource>();
    voice->playOnAwake = false;
    launcher.audioSource = voice;
    launcher.missileLaunchSound = AudioLibrary::Get("gunshot_heavy");
    launcher.missileReloadSound = AudioLibrary::Get("reload_mag_close");
    launcher.targetLockSound = AudioLibrary::Get("bomb_beep_fast");
    launcher.missileExplosionSound = BattleSounds::Blast();
    launcher.lockIndicator = MakeLockIndicator(b);
}

}  // namespace fc
