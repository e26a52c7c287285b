// The rewind manager's pass over 1,000 tracked objects, once per physics step:
// recording (every object writes its records) and rewinding (every object is
// shown a different moment each step, so every restore does its work). Beside
// it, one Bullet step of the same scene and the memory the ring buffers hold.
//
// The scene: 500 boxes with bodies falling onto a ground and 500 plain movers,
// every one tracking its active flag and transform (velocity too on bodies);
// 100 with a two-layer animator, 50 with a looping sound, 50 with a smoke
// effect; 200 of the 1,000 added after start-up. The buffers are full (12 s
// recorded) before anything is timed.
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ActivationBatch.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/rewind/GenericRewind.h"
#include "game/rewind/RewindManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace fc {
namespace {

constexpr int objectCount = 1000;
constexpr int lateCount = 200;
constexpr float step = 0.02f;

std::shared_ptr<AnimatorController> TwoLayerController() {
    auto controller = AnimatorController::Create("BenchSoldier");
    controller->AddBool("run");
    controller->AddFloat("aim");
    controller->AddState("Idle", 1.0f, true).Track("Spine", PoseProperty::LocalRotation).Key(0, {0, 0, 0}).Key(1, {0, 10, 0});
    controller->AddState("Run", 0.5f, true).Track("Spine", PoseProperty::LocalRotation).Key(0, {10, 0, 0}).Key(1, {0, 0, 0});
    controller->AddTransition("Idle", "Run").If("run").WithDuration(0.3f);
    controller->AddTransition("Run", "Idle").IfNot("run").WithDuration(0.3f);
    const int upper = controller->AddLayer("Upper Body", 0.8f);
    controller->AddState("Aim", 0.4f, true, upper).Track("Spine", PoseProperty::LocalPosition).Key(0, {0, 1, 0}).Key(1, {0, 1.1f, 0});
    return controller;
}

// Flips the run switch now and then, so the animators cross-fade.
class Toggler : public Behaviour {
public:
    Animator* animator = nullptr;
    int period = 37;
    int count = 0;
    void FixedUpdate() override {
        if (++count % period == 0) animator->SetBool("run", !animator->GetBool("run"));
    }
};

GenericRewind* MakeObject(int i) {
    ActivationBatch batch;
    GameObject* go = GameObject::Create("Tracked" + std::to_string(i));
    const float x = static_cast<float>(i % 40) * 2.5f - 50.0f;
    const float z = static_cast<float>(i / 40) * 2.5f - 30.0f;
    go->transform()->SetPosition({x, 2.0f + static_cast<float>(i % 7), z});
    auto* tracked = go->AddComponent<GenericRewind>();
    tracked->trackObjectActiveState = true;
    tracked->trackTransform = true;
    if (i % 2 == 0) {
        go->AddComponent<BoxCollider>();
        go->AddComponent<Rigidbody>();
        tracked->trackVelocity = true;
    }
    if (i % 10 == 1) {
        GameObject::Create("Spine", go);
        auto* animator = go->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(TwoLayerController());
        auto* toggler = go->AddComponent<Toggler>();
        toggler->animator = animator;
        toggler->period = 29 + i % 17;
        tracked->trackAnimator = true;
    }
    if (i % 20 == 3) {
        auto* source = go->AddComponent<AudioSource>();
        source->clip = AudioLibrary::Get("engine_truck");
        source->loop = true;
        tracked->trackAudio = true;
    }
    if (i % 20 == 5) {
        auto* smoke = GameObject::Create("Smoke", go)->AddComponent<ParticleSystem>();
        smoke->emission.rateOverTime = 20.0f;
        smoke->main.startLifetime = 1.5f;
        RewindAbstract::ParticlesSetting setting;
        setting.particleTrackingLimit = 3.0f;
        setting.particleRestartFrom = 1.5f;
        setting.particleSystems = {smoke};
        tracked->trackParticles = OptionalParticleSettings(setting);
    }
    return tracked;
}

struct RewindScene {
    Engine engine;
    RewindManager* manager = nullptr;
    std::vector<GenericRewind*> objects;

    RewindScene() {
        Log::SetMinimumLevel(LogLevel::Warning);
        Time::fixedDeltaTime = step;
        {
            ActivationBatch batch;
            GameObject* ground = GameObject::Create("Ground");
            ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
            ground->transform()->SetPosition({0, -0.5f, 0});
        }
        for (int i = 0; i < objectCount - lateCount; ++i) objects.push_back(MakeObject(i));
        {
            ActivationBatch batch;
            manager = GameObject::Create("RewindManager")->AddComponent<RewindManager>();
        }
        for (int i = objectCount - lateCount; i < objectCount; ++i) {
            objects.push_back(MakeObject(i));
            manager->AddObjectForTracking(objects.back(), RewindManager::OutOfBoundsBehaviour::Disable);
        }
        for (int i = 0; i < 650; ++i) engine.Frame(step);  // 13 s: every buffer full and wrapped
    }

    std::size_t BufferBytes() const {
        std::size_t bytes = 0;
        for (const GenericRewind* o : objects) bytes += o->bufferBytes();
        return bytes;
    }
};

void Report(benchmark::State& state, const RewindScene& scene, std::uint64_t allocations) {
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["tracked"] = scene.manager->trackedCount();
    state.counters["buffer_MiB"] = static_cast<double>(scene.BufferBytes()) / (1024.0 * 1024.0);
}

// One recording pass (what the manager does after every physics step).
void BM_RecordPass(benchmark::State& state) {
    AllocationStats::Enable();
    RewindScene scene;
    for (int i = 0; i < 100; ++i) scene.manager->PhysicsStepPass();
    const std::uint64_t before = AllocationStats::allocations();
    for (auto _ : state) scene.manager->PhysicsStepPass();
    Report(state, scene, AllocationStats::allocations() - before);
}
BENCHMARK(BM_RecordPass)->Unit(benchmark::kMillisecond);

// One rewinding pass, each step showing a moment 0.02 s further back (a held
// button), sweeping back and forth over 10 s so every restore has a new index.
void BM_RewindPass(benchmark::State& state) {
    AllocationStats::Enable();
    RewindScene scene;
    scene.manager->StartRewindTimeBySeconds(0.0f);
    float seconds = 0.0f;
    float direction = step;
    auto next = [&] {
        if (seconds + direction > 10.0f || seconds + direction < 0.0f) direction = -direction;
        seconds += direction;
        scene.manager->SetTimeSecondsInRewind(seconds);
        scene.manager->PhysicsStepPass();
    };
    for (int i = 0; i < 1000; ++i) next();  // warm-up: both ways once
    const std::uint64_t before = AllocationStats::allocations();
    for (auto _ : state) next();
    Report(state, scene, AllocationStats::allocations() - before);
    scene.manager->StopRewindTimeBySeconds();
}
BENCHMARK(BM_RewindPass)->Unit(benchmark::kMillisecond);

// For scale: one Bullet step of the same scene through our physics layer.
void BM_PhysicsStepBeside(benchmark::State& state) {
    AllocationStats::Enable();
    RewindScene scene;
    PhysicsWorld* world = PhysicsWorld::Current();
    const std::uint64_t before = AllocationStats::allocations();
    for (auto _ : state) world->Step(step);
    Report(state, scene, AllocationStats::allocations() - before);
}
BENCHMARK(BM_PhysicsStepBeside)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fc
