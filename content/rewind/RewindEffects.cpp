/*
 * Makes the two particle effects that hang from a truck, each as a child object at a given local
 * place. Both simulate in world space, so particles already released stay behind as the truck
 * drives on. Both also use a fixed random seed, so that simulating them again from the start gives
 * the same particles, which a rewind relies on. The exhaust emits at a steady rate by itself,
 * while the dust emits nothing until its rate is raised.
 */
#include "content/rewind/RewindEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace fc {

GameObject* MakeTruckExhaust(Scene& scene, GameObject* truck, const Vector3& at, const Vector3& euler) {
    GameObject* go = scene.CreateGameObject("Exhaust", truck);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalEulerAngles(euler);
    auto* smoke = go->AddComponent<ParticleSystem>();
    smoke->main.duration = 4.0f;
    smoke->main.startLifetime = ParticleRange<float>(1.2f, 1.8f);
    smoke->main.startSpeed = ParticleRange<float>(0.8f, 1.4f);
    smoke->main.startSize = ParticleRange<float>(0.25f, 0.4f);
    smoke->main.startColor = Color(0.35f, 0.35f, 0.35f, 0.55f);
    smoke->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // Negative gravity lets the smoke drift upwards.
    smoke->main.gravityModifier = -0.05f;
    // Room to spare: 14 puffs a second living at most 1.8 seconds make about 25 at a time.
    smoke->main.maxParticles = 80;
    smoke->emission.rateOverTime = 14.0f;
    smoke->shape.angle = 12.0f;
    smoke->shape.radius = 0.05f;
    smoke->sizeOverLifetime.enabled = true;
    smoke->sizeOverLifetime.size = ParticleCurve::Linear(0.6f, 2.4f);
    smoke->colorOverLifetime.enabled = true;
    smoke->colorOverLifetime.color = ParticleGradient::Linear(Color::white, Color(1, 1, 1, 0));
    smoke->randomSeed = 11;
    smoke->useAutoRandomSeed = false;
    return go;
}

ParticleSystem* MakeTruckDust(Scene& scene, GameObject* truck, const Vector3& at) {
    GameObject* go = scene.CreateGameObject("Dust", truck);
    go->transform()->SetLocalPosition(at);
    // Turned round to face backwards and tilted 20 degrees up, so the sand flies up behind the
    // truck.
    go->transform()->SetLocalEulerAngles({-20, 180, 0});
    auto* dust = go->AddComponent<ParticleSystem>();
    dust->main.duration = 5.0f;
    dust->main.startLifetime = ParticleRange<float>(0.8f, 1.4f);
    dust->main.startSpeed = ParticleRange<float>(1.0f, 2.5f);
    dust->main.startSize = ParticleRange<float>(0.5f, 0.9f);
    dust->main.startColor = Color(0.70f, 0.60f, 0.44f, 0.45f);
    dust->main.simulationSpace = ParticleSystemSimulationSpace::World;
    dust->main.gravityModifier = 0.1f;
    // With the longest life of 1.4 seconds, the cap is reached at about 143 particles a second; a
    // higher rate would not make the dust denser.
    dust->main.maxParticles = 200;
    // Silent until the caller sets a rate through the returned system.
    dust->emission.rateOverTime = 0.0f;
    dust->shape.shapeType = ParticleSystemShapeType::Box;
    dust->shape.boxSize = {2.0f, 0.2f, 0.4f};
    dust->sizeOverLifetime.enabled = true;
    dust->sizeOverLifetime.size = ParticleCurve::Linear(0.8f, 2.0f);
    dust->colorOverLifetime.enabled = true;
    dust->colorOverLifetime.color = ParticleGradient::Linear(Color::white, Color(1, 1, 1, 0));
    dust->randomSeed = 12;
    dust->useAutoRandomSeed = false;
    return dust;
}

}  // namespace fc
