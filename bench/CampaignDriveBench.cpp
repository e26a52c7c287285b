// The campaign's drive: the real Campaign scene of level 2 on the strongest
// tier (the village crowd and every tree on), headless, its truck on the
// autopilot along the level's roads through the village, the mountain base's
// barrier and the rain on the cliff road. Warm once the route has been driven
// through one time (every pool, buffer, glyph and mesh at its size): the
// truck is put back at its start and that drive is measured. Reports the time of a
// headless frame (mean and 95th percentile, in milliseconds; goals 2 and 4)
// and the heap allocations per frame (goal 0).
//
// LevelZeroHitchedDrive does the same with the trailer hitched: level 0 on
// tier 2, the tractor backed onto the trailer through the driving HUD's axes,
// the hitch cutscene played, then the rig on the autopilot out of the camp and
// through the toll (paid in cash). Warm once it has passed the toll and the
// barrier's rise has ended; the stretch after it, towards the depot, is
// measured (a hitched trailer cannot be put back at the start).
#include "CampaignBenchSetup.h"
#include "content/campaign/CampaignScene.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Random.h"
#include "engine/platform/Screen.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/UiQuery.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/GameManager.h"
#include "game/shell/LevelSelection.h"
#include "game/shell/Splash.h"
#include "kits/minimap/MiniMapRoads.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/VehicleAutopilot.h"
#include "kits/vehicle/VehicleController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace fc {
namespace {

constexpr float frameDelta = 1.0f / 60.0f;

// A place to break in a debugger: the warm-up is over.
[[gnu::noinline]] void MeasureFromHere() { asm volatile(""); }
constexpr int warmUpFrames = 3600;  // a minute: the route up to the cliff's end, short of the ring
constexpr int settleFrames = 120;

void LevelTwoDrive(benchmark::State& state) {
    PrepareCampaignBench(2, 2);
    {
        Engine engine;
        LoadCampaignBenchScene(engine);
        engine.Frame(frameDelta);
        UiQuery::Click(GameObject::Find("SkipButton"));  // the intro skipped (no ads in a bench)
        for (int i = 0; i < 30; ++i) engine.Frame(frameDelta);
        UiQuery::Click(GameObject::Find("InsOkButton"));
        GameManager* gm = GameManager::instance;
        VehicleController* truck = gm->currentPlayerRcc.get();
        auto* pilot = truck->gameObject()->AddComponent<VehicleAutopilot>();
        pilot->cruiseSpeed = 35.0f;
        const MiniMapRoads* roads = GameObject::FindObjectOfType<MiniMapRoads>();
        Transform* destination = GameObject::Find("FightArea")->transform();
        // Once along the route, short of the ring, to warm everything; then from the start again.
        pilot->DriveTo(destination, &roads->network());
        for (int i = 0; i < warmUpFrames; ++i) engine.Frame(frameDelta);
        gm->PlaceTruck(*gm->truckStartPos[2]);
        pilot->DriveTo(destination, &roads->network());
        for (int i = 0; i < settleFrames; ++i) engine.Frame(frameDelta);

        std::vector<double> frames;
        frames.reserve(static_cast<std::size_t>(state.max_iterations));
        MeasureFromHere();
        const std::uint64_t before = AllocationStats::allocations();
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(frameDelta);
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        const std::uint64_t allocations = AllocationStats::allocations() - before;
        std::sort(frames.begin(), frames.end());
        double sum = 0.0;
        for (double f : frames) sum += f;
        state.counters["mean_ms"] = sum / static_cast<double>(frames.size());
        state.counters["p95_ms"] = frames[static_cast<std::size_t>(static_cast<double>(frames.size()) * 0.95)];
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
        state.counters["metres_to_go"] = pilot->remainingDistance();
        state.counters["km_h"] = truck->speed();
    }
    Screen::Reset();
    PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
}
BENCHMARK(LevelTwoDrive)->Iterations(3000)->Unit(benchmark::kMillisecond);

// Frames until `done` holds or `limit` frames have gone; false if it never did.
template <typename F>
bool FramesUntil(Engine& engine, int limit, F done) {
    for (int i = 0; i < limit && !done(); ++i) engine.Frame(frameDelta);
    return done();
}

void LevelZeroHitchedDrive(benchmark::State& state) {
    PrepareCampaignBench(0, 2);
    {
        Engine engine;
        LoadCampaignBenchScene(engine);
        for (int i = 0; i < 30; ++i) engine.Frame(frameDelta);
        GameManager* gm = GameManager::instance;
        // The end of the intro, as its last signal gives it, then its fade from black.
        gm->animationsHandler->AnimationEndFn();
        for (int i = 0; i < 180; ++i) engine.Frame(frameDelta);
        UiQuery::Click(GameObject::Find("InsOkButton"));
        engine.Frame(frameDelta);
        VehicleController* truck = gm->currentPlayerRcc.get();
        // Back onto the trailer from the bay's far end, as a player does.
        gm->PlaceTruck(*GameObject::Find("HitchApproach")->transform());
        const bool backed = FramesUntil(engine, 1200, [gm] {
            InputSystem::PushAxis("Vertical", -0.6f);
            return gm->hitchStarted();
        });
        InputSystem::PushAxis("Vertical", 0.0f);
        const bool hitched = backed && FramesUntil(engine, 600, [gm] { return gm->trailerHitched(); });
        if (!hitched) {
            state.SkipWithError("the trailer was not hitched");
            for (auto _ : state) {
            }
            return;
        }
        auto* pilot = truck->gameObject()->AddComponent<VehicleAutopilot>();
        pilot->cruiseSpeed = 25.0f;
        const MiniMapRoads* roads = GameObject::FindObjectOfType<MiniMapRoads>();
        pilot->DriveTo(GameObject::Find("ParkingRing")->transform(), &roads->network());
        // Out of the camp to the toll, paid in cash; warm once the barrier's rise is over.
        FramesUntil(engine, 6000, [gm] { return gm->toolGateEntryPanel->activeSelf(); });
        gm->ToolGatePayFn(0);
        FramesUntil(engine, 600, [gm] { return !gm->truckHeld(); });
        for (int i = 0; i < settleFrames * 2; ++i) engine.Frame(frameDelta);
        Trailer* trailer = gm->trailer->GetComponent<Trailer>();

        std::vector<double> frames;
        frames.reserve(static_cast<std::size_t>(state.max_iterations));
        float widestGap = 0.0f;
        MeasureFromHere();
        const std::uint64_t before = AllocationStats::allocations();
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            engine.Frame(frameDelta);
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            widestGap = std::max(widestGap, PhysicsWorld::Current()->JointSeparation(trailer->joint()));
        }
        const std::uint64_t allocations = AllocationStats::allocations() - before;
        std::sort(frames.begin(), frames.end());
        double sum = 0.0;
        for (double f : frames) sum += f;
        state.counters["mean_ms"] = sum / static_cast<double>(frames.size());
        state.counters["p95_ms"] = frames[static_cast<std::size_t>(static_cast<double>(frames.size()) * 0.95)];
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
        state.counters["metres_to_go"] = pilot->remainingDistance();
        state.counters["km_h"] = truck->speed();
        state.counters["hitched"] = trailer->attached() ? 1.0 : 0.0;
        state.counters["kingpin_gap_mm"] = widestGap * 1000.0;
        state.counters["decided"] = gm->levelDecided() ? 1.0 : 0.0;
    }
    Screen::Reset();
    PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
}
BENCHMARK(LevelZeroHitchedDrive)->Iterations(1500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fc
