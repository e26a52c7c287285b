// The battle's busiest fight (content/battle/StressBattle.h): a hundred
// riflemen on the navigation mesh, four helicopters, four vehicles with two
// riders each, and the launcher scanning some two hundred colliders in lock
// mode, played headless at 60 frames a second with 0.02 s physics steps for
// a minute of game time after a warm-up. Reports the mean, 95th percentile
// and worst frame in milliseconds, the most bullets in flight at once, and
// heap allocations per frame once warm (goals: under 2 ms, under 4 ms, 0).
#include "content/battle/StressBattle.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Random.h"
#include "game/battle/Manager.h"
#include "game/battle/ObjectPool.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

namespace fc {
namespace {

constexpr float frameDelta = 1.0f / 60.0f;
constexpr int warmUpFrames = 1800;     // 30 s: the riflemen are in and have reloaded, every pool, buffer and wait at its size
constexpr int measuredFrames = 3600;   // a minute of game time

// This thread's processor time: on a shared machine the wall clock also
// counts the time other programs had the processor.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void StressBattleMinute(benchmark::State& state) {
    AllocationStats::Enable();
    PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    Manager::Instance = nullptr;
    Random::InitState(1);
    for (auto _ : state) {
        Engine engine;
        StressBattle battle;
        SceneManager::RegisterScene("Stress", [&](Scene& scene) { battle = BuildStressBattle(scene); });
        SceneManager::LoadScene("Stress");
        for (int i = 0; i < warmUpFrames; ++i) engine.Frame(frameDelta);

        std::vector<double> ms;
        ms.reserve(measuredFrames);
        int peakBullets = 0;
        const std::uint64_t before = AllocationStats::allocations();
        const double cpuBefore = ThreadCpuMs();
        for (int i = 0; i < measuredFrames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(frameDelta);
            const auto end = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            const int live = battle.enemyBullets->createdCount() - battle.enemyBullets->freeCount();
            peakBullets = std::max(peakBullets, live);
        }
        const std::uint64_t allocations = AllocationStats::allocations() - before;
        const double cpuMs = ThreadCpuMs() - cpuBefore;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        state.counters["mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
        state.counters["p95_ms"] = sorted[static_cast<std::size_t>(0.95 * static_cast<double>(sorted.size() - 1))];
        state.counters["max_ms"] = sorted.back();
        state.counters["cpu_mean_ms"] = cpuMs / measuredFrames;
        state.counters["peak_live_bullets"] = peakBullets;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / measuredFrames;
        state.counters["scanned_colliders"] = battle.colliders;
    }
    PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
}
BENCHMARK(StressBattleMinute)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace fc
