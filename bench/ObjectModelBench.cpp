// Costs of the object model as a scene grows: spawning and destroying N objects
// in one frame, building and unloading an N-object scene, and what starting a
// routine costs once the pools are warm.
//
// Each unit is two objects, like a soldier in a battle: a root with a behaviour
// that has a method by name, a repeating delayed call and a routine, and a
// child carrying a behaviour with no per-frame callbacks (as a collider has).
// BM_ScalingRatios, run last, reports the 32k/2k time ratio of both cycles:
// a linear object model stays near 16.
#include "engine/core/AllocationStats.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <vector>

namespace fc {
namespace {

constexpr float frameDelta = 1.0f / 60.0f;

class Soldier : public Behaviour {
public:
    int shots = 0;
    int steps = 0;
    void Awake() override { RegisterMethod("Fire", &Soldier::Fire); }
    void Start() override {
        InvokeRepeating("Fire", 1.0f, 1.0f);
        StartCoroutine(Patrol());
    }
    void Update() override { ++steps; }
    void Fire() { ++shots; }
    Routine Patrol() {
        for (;;) co_await GetWaitDelay::GetWait(0.5f);
    }
};

// No per-frame callbacks: the shape of a collider or a marker.
class Hitbox : public Behaviour {};

GameObject* MakeUnit(Scene& scene) {
    GameObject* root = scene.CreateGameObject("Soldier");
    root->AddComponent<Soldier>();
    scene.CreateGameObject("Hitbox", root)->AddComponent<Hitbox>();
    return root;
}

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Mean milliseconds of a whole cycle, by object count, for BM_ScalingRatios.
std::map<int, double>& SpawnDestroyTimes() {
    static std::map<int, double> times;
    return times;
}
std::map<int, double>& BuildUnloadTimes() {
    static std::map<int, double> times;
    return times;
}

void Quiet() { Log::SetMinimumLevel(LogLevel::Warning); }

// Spawn N objects (N/2 units) in one frame, run a frame, destroy them all in
// one frame.
void BM_SpawnDestroy(benchmark::State& state) {
    Quiet();
    AllocationStats::Enable();
    const int objects = static_cast<int>(state.range(0));
    Engine engine;
    std::vector<GameObject*> units;
    units.reserve(static_cast<std::size_t>(objects));
    double spawnMs = 0.0, destroyMs = 0.0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        units.clear();
        const std::uint64_t allocationsBefore = AllocationStats::allocations();
        const auto t0 = Clock::now();
        for (int i = 0; i < objects / 2; ++i) units.push_back(MakeUnit(SceneManager::GetActiveScene()));
        engine.Frame(frameDelta);
        const auto t1 = Clock::now();
        for (GameObject* unit : units) Object::Destroy(unit);
        engine.Frame(frameDelta);
        const auto t2 = Clock::now();
        allocations += AllocationStats::allocations() - allocationsBefore;
        spawnMs += Milliseconds(t0, t1);
        destroyMs += Milliseconds(t1, t2);
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["spawn_ms"] = spawnMs / n;
    state.counters["destroy_ms"] = destroyMs / n;
    state.counters["allocs_per_object"] = static_cast<double>(allocations) / (n * objects);
    SpawnDestroyTimes()[objects] = (spawnMs + destroyMs) / n;
}
BENCHMARK(BM_SpawnDestroy)
    ->RangeMultiplier(2)
    ->Range(2048, 32768)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Load a scene of N objects, run a frame, load an empty scene (unloading it).
void BM_BuildUnload(benchmark::State& state) {
    Quiet();
    const int objects = static_cast<int>(state.range(0));
    Engine engine;
    SceneManager::RegisterScene("Field", [objects](Scene& scene) {
        for (int i = 0; i < objects / 2; ++i) MakeUnit(scene);
    });
    SceneManager::RegisterScene("Empty", [](Scene&) {});
    double buildMs = 0.0, unloadMs = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        SceneManager::LoadScene("Field");
        engine.Frame(frameDelta);  // loads at the end of the frame
        const auto t1 = Clock::now();
        engine.Frame(frameDelta);  // Start and the first Update of everything
        const auto t2 = Clock::now();
        SceneManager::LoadScene("Empty");
        engine.Frame(frameDelta);
        const auto t3 = Clock::now();
        buildMs += Milliseconds(t0, t1);
        unloadMs += Milliseconds(t2, t3);
        state.SetIterationTime(std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["build_ms"] = buildMs / n;
    state.counters["unload_ms"] = unloadMs / n;
    BuildUnloadTimes()[objects] = (buildMs + unloadMs) / n;
}
BENCHMARK(BM_BuildUnload)
    ->RangeMultiplier(2)
    ->Range(2048, 32768)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Heap allocations per StartCoroutine once the scheduler and the frame pool
// are warm (the goal is 0); each routine waits one frame, so a burst of them
// starts, runs and ends every frame.
class Burster : public Behaviour {
public:
    int finished = 0;
    Routine Shot(int frames) {
        for (int i = 0; i < frames; ++i) co_await WaitForNextFrame();
        ++finished;
    }
};

void BM_StartCoroutine(benchmark::State& state) {
    Quiet();
    AllocationStats::Enable();
    constexpr int burst = 64;
    Engine engine;
    Burster* burster = GameObject::Create("Gun")->AddComponent<Burster>();
    for (int warm = 0; warm < 4; ++warm) {
        for (int i = 0; i < burst; ++i) burster->StartCoroutine(burster->Shot(1));
        engine.Frame(frameDelta);
        engine.Frame(frameDelta);
    }
    std::uint64_t allocations = 0;
    std::uint64_t starts = 0;
    for (auto _ : state) {
        const std::uint64_t before = AllocationStats::allocations();
        for (int i = 0; i < burst; ++i) burster->StartCoroutine(burster->Shot(1));
        allocations += AllocationStats::allocations() - before;
        starts += burst;
        state.PauseTiming();
        engine.Frame(frameDelta);
        engine.Frame(frameDelta);
        state.ResumeTiming();
    }
    state.counters["allocs_per_start"] = static_cast<double>(allocations) / static_cast<double>(starts);
    state.counters["per_start"] = benchmark::Counter(static_cast<double>(starts), benchmark::Counter::kIsRate |
                                                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_StartCoroutine);

void BM_ScalingRatios(benchmark::State& state) {
    const auto ratio = [](const std::map<int, double>& times) {
        const auto small = times.find(2048), large = times.find(32768);
        return small != times.end() && large != times.end() && small->second > 0.0 ? large->second / small->second
                                                                                   : 0.0;
    };
    for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
    const double spawnDestroy = ratio(SpawnDestroyTimes());
    const double buildUnload = ratio(BuildUnloadTimes());
    if (spawnDestroy == 0.0 || buildUnload == 0.0) {
        state.SkipWithError("run the 2k and 32k cases of BM_SpawnDestroy and BM_BuildUnload first");
        return;
    }
    state.counters["spawn_destroy_32k_2k"] = spawnDestroy;
    state.counters["build_unload_32k_2k"] = buildUnload;
}
BENCHMARK(BM_ScalingRatios)->Iterations(1);

}  // namespace
}  // namespace fc
