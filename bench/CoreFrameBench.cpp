// Cost of the core frame loop itself: objects whose behaviours do almost nothing.
// Reports time per component per frame and heap allocations per frame in
// steady state (the goal is 0).
#include "engine/core/AllocationStats.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Time.h"

#include <benchmark/benchmark.h>

namespace fc {
namespace {

constexpr float frameDelta = 0.02f;  // one fixed step per frame
constexpr int warmUpFrames = 30;

class Spinner : public Behaviour {
public:
    float angle = 0.0f;
    void Update() override { angle += Time::deltaTime; }
};

class Pulser : public Behaviour {
public:
    int pulses = 0;
    int ticks = 0;
    void Awake() override { RegisterMethod("Pulse", [this] { ++pulses; }); }
    void Start() override {
        StartCoroutine("Tick", Tick());
        InvokeRepeating("Pulse", 0.0f, 0.04f);
    }
    Routine Tick() {
        for (;;) {
            co_await GetWaitDelay::GetWait(0.04f);
            ++ticks;
            co_await WaitForNextFrame();
        }
    }
};

template <typename T>
void RunFrames(benchmark::State& state) {
    AllocationStats::Enable();
    const int objects = static_cast<int>(state.range(0));
    Engine engine;
    for (int i = 0; i < objects; ++i) GameObject::Create("Unit")->AddComponent<T>();
    for (int i = 0; i < warmUpFrames; ++i) engine.Frame(frameDelta);

    const std::uint64_t allocationsBefore = AllocationStats::allocations();
    for (auto _ : state) engine.Frame(frameDelta);
    const std::uint64_t allocations = AllocationStats::allocations() - allocationsBefore;

    state.counters["per_component"] =
        benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// Update only: the plain per-frame walk over live behaviours.
void BM_FrameWithTrivialUpdates(benchmark::State& state) { RunFrames<Spinner>(state); }
BENCHMARK(BM_FrameWithTrivialUpdates)->Arg(1000)->Arg(10000);

// Each behaviour also has one routine waiting on a cached wait and one repeating delayed call.
void BM_FrameWithRoutinesAndInvokes(benchmark::State& state) { RunFrames<Pulser>(state); }
BENCHMARK(BM_FrameWithRoutinesAndInvokes)->Arg(1000);

}  // namespace
}  // namespace fc
