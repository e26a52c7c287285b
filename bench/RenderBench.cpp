// The demo scene grown to 2,000 primitive renderers and 500 particles, drawn
// at 1280x720: frames per second (wall clock) and main-thread CPU ms per
// frame, on OpenGL (under Xvfb that is Mesa's software rasteriser) and on the
// headless null backend (culling, sorting and bookkeeping only).
//
// Run under a display: xvfb-run -a -s "-screen 0 1280x720x24" ./RenderBench
// Without one the OpenGL case is skipped. FC_RENDER_SCREENSHOT=<file.png>
// saves one frame of the OpenGL case.
#include "content/demo/DemoScene.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>

namespace fc {
namespace {

constexpr int extraRenderers = 2000;
constexpr int particleCount = 500;
constexpr float frameDelta = 1.0f / 60.0f;

// A field of shapes around and ahead of the demo, about a third out of view.
void AddCrowd(Scene& scene) {
    const std::array<PrimitiveType, 5> shapes = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                                                 PrimitiveType::Capsule, PrimitiveType::Cone};
    for (int i = 0; i < extraRenderers; ++i) {
        const int row = i / 50, column = i % 50;
        GameObject* go = CreatePrimitive(scene, shapes[i % shapes.size()], "Crowd" + std::to_string(i));
        go->transform()->SetPosition({-50.0f + 2.0f * column, 0.5f, 8.0f + 2.5f * row - 20.0f});
        go->transform()->SetLocalScale({0.8f, 0.8f, 0.8f});
        go->GetComponent<MeshRenderer>()->sharedMaterial =
            SharedColourMaterial(Color::HSVToRGB(float(i % 8) / 8.0f, 0.5f, 0.8f));
    }
}

void AddParticles(Scene& scene) {
    if (GameObject* demo = GameObject::Find("DemoBurst")) demo->SetActive(false);
    GameObject* go = scene.CreateGameObject("BenchSmoke");
    go->transform()->SetPosition({0.0f, 2.0f, 4.0f});
    auto* smoke = go->AddComponent<ParticleSystem>();
    smoke->main.playOnAwake = false;
    smoke->main.maxParticles = particleCount;
    smoke->main.startLifetime = 1.0e6f;
    smoke->main.startSpeed = 0.0f;
    smoke->main.startSize = ParticleRange<float>(0.3f, 0.9f);
    smoke->main.startColor = ParticleRange<Color>(Color(0.6f, 0.6f, 0.6f, 0.5f), Color(0.9f, 0.8f, 0.6f, 0.8f));
    smoke->shape.shapeType = ParticleSystemShapeType::Box;
    smoke->shape.boxSize = {12.0f, 4.0f, 8.0f};
    smoke->emission.rateOverTime = 0.0f;
    smoke->Emit(particleCount);
}

void BuildBenchScene(Scene& scene) {
    BuildDemoScene(scene);
    AddCrowd(scene);
    AddParticles(scene);
}

void RunFrames(benchmark::State& state, Engine& engine, RenderSystem& system) {
    for (int i = 0; i < 20; ++i) engine.Frame(frameDelta);  // uploads, pools, lists grown
    AllocationStats::Enable();
    const auto allocationsBefore = AllocationStats::allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame(frameDelta);
        ++frames;
    }
    const RenderStats& s = system.lastFrameStats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["visible"] = s.visibleRenderers;
    state.counters["culled"] = s.culledRenderers;
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["billboards"] = s.billboards;
    state.counters["allocs/frame"] =
        frames ? double(AllocationStats::allocations() - allocationsBefore) / double(frames) : 0.0;
}

void BM_DemoSceneOpenGL(benchmark::State& state) {
    if (!Window::DisplayAvailable()) {
        state.SkipWithError("no display: run under xvfb-run for the OpenGL figures");
        return;
    }
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    Application::SetTargetFrameRate(100000);  // no vsync, no limiter: as fast as it goes
    Window window;
    if (!window.Open()) {
        state.SkipWithError("the window did not open");
        return;
    }
    {
        Engine engine;
        RenderSystem* system = engine.GetOrAddSubsystem<RenderSystem>();
        system->AttachWindow(&window);
        if (system->backend().isNull()) {
            state.SkipWithError("no OpenGL 3.3 context");
            return;
        }
        SceneManager::RegisterScene("RenderBench", BuildBenchScene);
        SceneManager::LoadScene("RenderBench");
        engine.Frame(frameDelta);
        RunFrames(state, engine, *system);
        if (const char* shot = std::getenv("FC_RENDER_SCREENSHOT"); shot && *shot) system->SaveScreenshot(shot);
    }
    window.Close();
}
BENCHMARK(BM_DemoSceneOpenGL)->Arg(0)->Arg(1)->Arg(2)->ArgName("quality")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DemoSceneNull(benchmark::State& state) {
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    Screen::SetSize(1280, 720);
    Engine engine;
    RenderSystem* system = engine.GetOrAddSubsystem<RenderSystem>();
    SceneManager::RegisterScene("RenderBench", BuildBenchScene);
    SceneManager::LoadScene("RenderBench");
    engine.Frame(frameDelta);
    RunFrames(state, engine, *system);
}
BENCHMARK(BM_DemoSceneNull)->Arg(1)->ArgName("quality")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fc
