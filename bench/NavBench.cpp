// Navigation: baking a 200 m x 200 m battlefield, and 100 crowd agents chasing
// moving targets on it for 60 s of game time at 1/60 s steps.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/platform/Log.h"
#include "tests/support/NavTestGeometry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace fc {
namespace {

// Two benchmarks share one obstacle field. The first times only the bake of its triangles into a
// navigation mesh. The second bakes that field inside a fresh engine, places agents on the mesh,
// then re-aims every agent before each frame while a manual clock runs over the frame loop alone.
// Setup therefore never enters the crowd figures.
constexpr float step = 1.0f / 60.0f;
constexpr int steps = 60 * 60;
constexpr int agentCount = 100;
constexpr int targetCount = 10;

using navtest::Soup;

// A 200 m square floor with a lattice of bunkers and a few long walls.
Soup Battlefield() {
    Soup soup;
    soup.AddBox({-100.0f, -1.0f, -100.0f}, {100.0f, 0.0f, 100.0f});
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            // Odd j rows shift 6 m along X, so bunkers are staggered: for i = 0, centres alternate
            // between x = -84 and x = -78.
            const float x = -84.0f + i * 24.0f + (j % 2) * 6.0f, z = -84.0f + j * 24.0f;
            soup.AddBox({x - 3.0f, 0.0f, z - 2.0f}, {x + 3.0f, 3.0f, z + 2.0f});
        }
    soup.AddBox({-60.0f, 0.0f, -1.0f}, {20.0f, 3.0f, 1.0f});
    // Runs through two bunkers: i = 5 with j = 1 or 3 gives x = 42, a box spanning 39 to 45.
    soup.AddBox({40.0f, 0.0f, -70.0f}, {42.0f, 3.0f, 30.0f});
    soup.AddBox({-42.0f, 0.0f, 30.0f}, {-40.0f, 3.0f, 90.0f});
    return soup;
}

// Argument: bake threads (0 = from the hardware, at most 8).
void BM_NavBake200m(benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Warning);
    const Soup soup = Battlefield();
    NavMeshBuildSettings settings;
    settings.bakeThreads = static_cast<int>(state.range(0));
    int polygons = 0, tiles = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::Bake(soup.vertices, soup.triangles, settings);
        // A bake that returns null reports 0 polygons and 0 tiles instead of stopping the run.
        polygons = mesh ? mesh->polygonCount() : 0;
        tiles = mesh ? mesh->tileCount() : 0;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polygons;
    state.counters["tiles"] = tiles;
}
// Wall-clock time is needed because the main thread's CPU time would leave out work done on other
// bake threads.
BENCHMARK(BM_NavBake200m)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

Vector3 TargetAt(int target, float time) {
    // Ten targets 0.628 rad apart go almost exactly once round (6.28). Radii of 50, 65 and 80 m
    // give 3.0, 3.9 and 4.8 m/s, all below the agents' speed of 6.
    const float angle = time * 0.06f + target * 0.628f;  // ~4 m/s round a 65 m circle
    const float radius = 50.0f + (target % 3) * 15.0f;
    return {radius * std::cos(angle), 0.0f, radius * std::sin(angle)};
}

void BM_Crowd100Chase60s(benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Warning);
    const Soup soup = Battlefield();
    double steppedSeconds = 0.0;
    long long plans = 0;
    int capacity = 0, onMesh = 0;
    for (auto _ : state) {
        Engine engine;
        NavMeshSurface* surface = GameObject::Create("Ground")->AddComponent<NavMeshSurface>();
        surface->SetSourceGeometry(soup.vertices, soup.triangles);
        surface->BuildNavMesh();
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < agentCount; ++i) {
            GameObject* go = GameObject::Create("Enemy");
            // A grid over the field, each spawn moved onto the mesh (off bunkers and walls).
            const Vector3 wanted{-90.0f + (i % 10) * 18.0f, 0.0f, -95.0f + (i / 10) * 19.0f};
            NavMeshHit spawn;
            surface->navMeshData()->SamplePosition(wanted, spawn, 6.0f);
            // With no mesh found by the search, the agent starts at its unadjusted grid point.
            go->transform()->SetPosition(spawn.hit ? spawn.position : wanted);
            NavMeshAgent* agent = go->AddComponent<NavMeshAgent>();
            agent->radius = 0.4f;
            agent->speed = 6.0f;
            agent->stoppingDistance = 2.0f;
            agent->avoidancePriority = 40 + i % 20;
            agents.push_back(agent);
        }
        const auto start = std::chrono::steady_clock::now();
        for (int s = 0; s < steps; ++s) {
            const float time = s * step;
            // Ten agents share each target, and each agent gets 3600 new destinations per run.
            for (int i = 0; i < agentCount; ++i) agents[i]->SetDestination(TargetAt(i % targetCount, time));
            engine.Frame(step);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        steppedSeconds += elapsed.count();
        // Reset per iteration, so plans_per_agent describes the last run only, while
        // steppedSeconds sums all runs.
        plans = 0;
        for (NavMeshAgent* agent : agents) plans += agent->planCount();
        capacity = engine.GetSubsystem<NavigationSystem>()->crowdCapacity();
        onMesh = engine.GetSubsystem<NavigationSystem>()->crowdAgentCount();
    }
    // Three iterations of 3600 steps divide the total by 10800.
    state.counters["ms_per_step"] = steppedSeconds * 1000.0 / (static_cast<double>(steps) * state.iterations());
    state.counters["plans_per_agent"] = static_cast<double>(plans) / agentCount;
    state.counters["crowd_capacity"] = capacity;
    state.counters["agents_on_mesh"] = onMesh;
}
BENCHMARK(BM_Crowd100Chase60s)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
}  // namespace fc
