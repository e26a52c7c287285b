// The demo scene grown to 2,000 primitive renderers and 500 particles, drawn
// at 1280x720: frames per second (wall clock) on OpenGL (under Xvfb that is
// Mesa's software rasteriser, so the software tier) and on the headless null
// backend (culling, sorting and bookkeeping only). The OpenGL cases run ours
// and a bare OpenGL program drawing the same draw list (BareGlReference) in
// turn, frame by frame in one process, and report ours_over_bare, our frame
// rate over the bare one's, per quality preset. allocs/frame counts our
// frames' main-thread heap allocations only.
//
// Run under a display: xvfb-run -a -s "-screen 0 1280x720x24" ./RenderBench
// Without one the OpenGL cases are skipped. FC_RENDER_SCREENSHOT=<file.png>
// saves one frame of each OpenGL case.
#include "bench/BareGlReference.h"
#include "content/demo/DemoScene.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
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

// Frames until the renderer has uploaded everything and compiled and warmed
// up its program variants, plus a few: the timed frames are steady ones.
void WarmUp(Engine& engine, RenderSystem& system) {
    auto* gl = dynamic_cast<GlRenderer*>(&system.backend());
    for (int i = 0; i < 20 || (gl && gl->warmUpsPending() > 0 && i < 200); ++i) engine.Frame(frameDelta);
}

// Main-thread heap allocations of our frames only (the driver's threads and
// the bare program are left out).
struct FrameAllocations {
    std::uint64_t count = 0;
    std::int64_t frames = 0;
    double PerFrame() const { return frames ? double(count) / double(frames) : 0.0; }
};

void TimedFrame(Engine& engine, FrameAllocations& allocations) {
    const auto before = AllocationStats::mainThreadAllocations();
    engine.Frame(frameDelta);
    allocations.count += AllocationStats::mainThreadAllocations() - before;
    ++allocations.frames;
}

void ReportScene(benchmark::State& state, RenderSystem& system) {
    const RenderStats& s = system.lastFrameStats();
    state.counters["visible"] = s.visibleRenderers;
    state.counters["culled"] = s.culledRenderers;
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["billboards"] = s.billboards;
    state.counters["shadowTris"] = s.shadowTriangles;
    state.counters["viewTris"] = s.triangles;
}

void RunFrames(benchmark::State& state, Engine& engine, RenderSystem& system) {
    WarmUp(engine, system);
    AllocationStats::Enable();
    FrameAllocations allocations;
    for (auto _ : state) TimedFrame(engine, allocations);
    ReportScene(state, system);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(allocations.frames), benchmark::Counter::kIsRate);
    state.counters["allocs/frame"] = allocations.PerFrame();
}

// Ours and the bare program in turn, frame by frame, in one window and
// context, so both meet the same machine load; ours_over_bare is our frame
// rate over the bare program's (goal: at least 0.95).
void RunAgainstBare(benchmark::State& state, Engine& engine, RenderSystem& system, Window& window) {
    WarmUp(engine, system);
    auto* gl = dynamic_cast<GlRenderer*>(&system.backend());
    Camera* camera = Camera::main();
    if (!gl || !camera) {
        state.SkipWithError("no GL renderer or camera");
        return;
    }
    RenderView view;
    DrawList list;
    DrawListBuilder::Build(*camera, nullptr, system.frameCount(), view, list);
    BareGlOptions options;
    options.perVertexLighting = gl->lightingMode() == LightingMode::PerVertex;
    options.shadowResolution = view.shadowsEnabled ? view.shadowResolution : 0;
    options.msaaSamples = gl->msaaSamplesInUse();
    BareGlReference bare;
    std::string error;
    if (!bare.Build(view, list, system.spriteBatch(), options, error)) {
        state.SkipWithError(("the bare program does not build: " + error).c_str());
        return;
    }
    for (int i = 0; i < 10; ++i) {  // the bare program's own first draws
        bare.DrawFrame(Screen::width(), Screen::height());
        window.Present();
    }
    AllocationStats::Enable();
    FrameAllocations allocations;
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, bareSeconds = 0, bareDrawSeconds = 0;
    // Where our frames go: everything before the swap, and the swap (which
    // waits for a software rasteriser to finish the frame).
    FrameProfile profile;
    engine.SetFrameProfile(&profile);
    double oursPresentSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        TimedFrame(engine, allocations);
        oursPresentSeconds += profile.seconds(FramePhase::Present);
        const auto t1 = Clock::now();
        bare.DrawFrame(Screen::width(), Screen::height());
        const auto t2 = Clock::now();
        window.Present();
        const auto t3 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t3 - t1).count();
        bareDrawSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    engine.SetFrameProfile(nullptr);
    ReportScene(state, system);
    const double frames = static_cast<double>(allocations.frames);
    state.counters["fps"] = frames / oursSeconds;
    state.counters["bare_fps"] = frames / bareSeconds;
    state.counters["ours_over_bare"] = bareSeconds / oursSeconds;
    state.counters["ours_ms_to_swap"] = 1000.0 * (oursSeconds - oursPresentSeconds) / frames;
    state.counters["ours_ms_swap"] = 1000.0 * oursPresentSeconds / frames;
    state.counters["bare_ms_to_swap"] = 1000.0 * bareDrawSeconds / frames;
    state.counters["bare_ms_swap"] = 1000.0 * (bareSeconds - bareDrawSeconds) / frames;
    state.counters["bare_drawCalls"] = bare.drawCallsPerFrame();
    state.counters["allocs/frame"] = allocations.PerFrame();
    if (bare.texturedItemsIgnored() > 0) state.SetLabel("the bare program drew textured items untextured");
}

// The window, our renderer on it and the bench scene, then `run`. With
// `playerQuality` the preset is the player's choice (drawn as on a GPU, also
// on a software rasteriser); without, the game picks Medium and the driver's
// tier has its say (on a software rasteriser: Low, lit per vertex).
template <typename Run>
void WithOpenGlScene(benchmark::State& state, std::optional<int> playerQuality, Run run) {
    if (!Window::DisplayAvailable()) {
        state.SkipWithError("no display: run under xvfb-run for the OpenGL figures");
        return;
    }
    QualitySettings::SetQualityLevel(1);
    QualitySettings::SetPlayerQualityLevel(playerQuality);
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
        auto* gl = dynamic_cast<GlRenderer*>(&system->backend());
        if (!gl) {
            state.SkipWithError("no OpenGL 3.3 context");
            return;
        }
        state.SetLabel(gl->tier().renderer + ", " + QualitySettings::current().name +
                       (gl->lightingMode() == LightingMode::PerVertex ? ", per vertex" : ", per pixel"));
        SceneManager::RegisterScene("RenderBench", BuildBenchScene);
        SceneManager::LoadScene("RenderBench");
        engine.Frame(frameDelta);
        run(state, engine, *system, window);
        if (const char* shot = std::getenv("FC_RENDER_SCREENSHOT"); shot && *shot) system->SaveScreenshot(shot);
    }
    window.Close();
    QualitySettings::SetPlayerQualityLevel(std::nullopt);
}

// As a player on this machine gets it: the driver's tier decides.
void BM_TierAgainstBare(benchmark::State& state) { WithOpenGlScene(state, std::nullopt, RunAgainstBare); }
BENCHMARK(BM_TierAgainstBare)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each preset as the player's choice, against the bare program.
void BM_PresetAgainstBare(benchmark::State& state) {
    WithOpenGlScene(state, static_cast<int>(state.range(0)), RunAgainstBare);
}
BENCHMARK(BM_PresetAgainstBare)->Arg(0)->Arg(1)->Arg(2)->ArgName("quality")->Unit(benchmark::kMillisecond)->UseRealTime();

// Ours alone at the driver's tier: its own frame rate and allocation count.
void BM_DemoSceneOpenGL(benchmark::State& state) {
    WithOpenGlScene(state, std::nullopt,
                    [](benchmark::State& s, Engine& engine, RenderSystem& system, Window&) { RunFrames(s, engine, system); });
}
BENCHMARK(BM_DemoSceneOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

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
