// ParticleSystem::Step with N live particles (world and local space), with
// emission either below the cap or pressing on it. A pool kept full pays a
// sweep of the live particles for every particle that takes a freed slot.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

#include <benchmark/benchmark.h>

namespace fc {
namespace {

void ParticleStep(benchmark::State& state) {
    const int particles = static_cast<int>(state.range(0));
    const bool local = state.range(1) != 0;
    const bool full = state.range(2) != 0;
    Engine engine;
    auto* ps = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
    ps->main.maxParticles = particles;
    ps->main.startLifetime = 2.0f;
    ps->main.gravityModifier = 0.2f;
    ps->main.simulationSpace = local ? ParticleSystemSimulationSpace::Local : ParticleSystemSimulationSpace::World;
    // Twice what the pool holds over a lifetime keeps it full; just under half leaves room.
    ps->emission.rateOverTime = full ? particles : particles / 2.2f;
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = ParticleCurve::Linear(0.5f, 2.0f);
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = ParticleGradient::Linear(Color::white, Color(1, 1, 1, 0));
    ps->Play();
    for (int i = 0; i < 200; ++i) ps->Step(1.0f / 60.0f);
    for (auto _ : state) {
        ps->Step(1.0f / 60.0f);
        benchmark::DoNotOptimize(ps->particles().data());
    }
    state.SetItemsProcessed(state.iterations() * ps->particleCount());
}
BENCHMARK(ParticleStep)
    ->ArgNames({"particles", "local", "full"})
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({1000, 0, 1})
    ->Args({10000, 0, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fc
