#include "engine/core/Engine.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainThreadQueue.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fc {

namespace {
// Frame times are sums of float deltas; keep 50 x 0.02 from missing a step.
constexpr double timeTolerance = 1e-6;
constexpr int maxStartRounds = 64;  // Starts that enable new components that start...
}  // namespace

Engine::Engine() {
    if (current) Log::Warning("A second Engine was created; it replaces the current one");
    current = this;
    Time::Reset();
}

Engine::~Engine() {
    shuttingDown = true;
    scenes.UnloadAll();
    CompactObjects();
    routineScheduler.Clear();
    invokeScheduler.Clear();
    ForEachSubsystem([](EngineSubsystem& s) { s.OnShutdown(); });
    while (!subsystems.empty()) subsystems.pop_back();  // last added (highest order) first
    SceneManager::sceneLoaded.RemoveAllListeners();
    SceneManager::sceneUnloaded.RemoveAllListeners();
    MainThreadQueue::Clear();  // queued callbacks may point into this engine's objects
    if (current == this) current = nullptr;
}

// ---- the frame ----

void Engine::Frame(float unscaledDeltaTime) {
    if (current != this) {
        Log::Error("Engine::Frame on an engine that is not the current one; skipped");
        return;
    }
    if (frameDepth > 0) {
        Log::Error("Engine::Frame called from inside a frame; skipped");
        return;
    }
    if (!std::isfinite(unscaledDeltaTime) || unscaledDeltaTime < 0.0f) {
        Log::Warning("Engine::Frame: bad delta time " + std::to_string(unscaledDeltaTime) + ", using 0");
        unscaledDeltaTime = 0.0f;
    }
    ++frameDepth;
    if (frameProfile) frameProfile->Reset();
    BeginFrame(unscaledDeltaTime);
    RunFixedSteps();
    {
        ProfileScope phase(frameProfile, FramePhase::Update);
        RunPendingStarts();
        RunUpdates();
    }
    {
        ProfileScope phase(frameProfile, FramePhase::Routines);
        routineScheduler.ResumeUpdate();
        invokeScheduler.Run(scaledTime);
    }
    ForEachSubsystemProfiled([](EngineSubsystem& s) { s.OnAfterUpdate(Time::deltaTime); });
    {
        ProfileScope phase(frameProfile, FramePhase::LateUpdate);
        RunLateUpdates();
    }
    ForEachSubsystemProfiled([](EngineSubsystem& s) { s.OnRender(); });
    {
        ProfileScope phase(frameProfile, FramePhase::EndOfFrame);
        routineScheduler.ResumeEndOfFrame();
        EndFrame();
    }
    --frameDepth;
}

template <typename F>
void Engine::ForEachSubsystemProfiled(F&& fn) {
    ForEachSubsystem([&](EngineSubsystem& s) {
        ProfileScope phase(frameProfile, s.profilePhase());
        fn(s);
    });
}

void Engine::RunFor(float seconds, float dt) {
    if (!(dt > 0.0f) || !std::isfinite(seconds)) {
        Log::Warning("Engine::RunFor needs dt > 0");
        return;
    }
    const int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) Frame(dt);
}

void Engine::LoadPendingSceneNow() {
    if (frameDepth > 0) {
        Log::Error("Engine::LoadPendingSceneNow called inside a frame; the load stays at the end of the frame");
        return;
    }
    if (!scenes.hasPendingLoad() || scenes.pendingLoad.operation) return;
    scenes.ProcessEndOfFrame();
}

void Engine::BeginFrame(float dt) {
    if (!(Time::fixedDeltaTime > 0.0f) || !std::isfinite(Time::fixedDeltaTime)) {
        Log::Warning("Time::fixedDeltaTime must be > 0; reset to 0.02");
        Time::fixedDeltaTime = 0.02f;
    }
    const float scaled = std::min(static_cast<float>(Time::timeScale) * dt, Time::maximumDeltaTime);
    scaledTime += scaled;
    unscaledTime += dt;
    ++Time::frameCount;
    Time::deltaTime = scaled;
    Time::unscaledDeltaTime = dt;
    Time::time = static_cast<float>(scaledTime);
    Time::unscaledTime = static_cast<float>(unscaledTime);
    Time::realtimeSinceStartup = Time::unscaledTime;  // the caller's clock is the real one
    routineScheduler.SetClock(scaledTime, unscaledTime);

    ProfileScope phase(frameProfile, FramePhase::Input);
    ForEachSubsystem([](EngineSubsystem& s) { s.OnFrameBegin(); });
    MainThreadQueue::Drain();
}

void Engine::RunFixedSteps() {
    const float step = Time::fixedDeltaTime;
    const float frameDelta = Time::deltaTime;
    while (fixedTime + step <= scaledTime + timeTolerance) {
        ProfileScope fixedPhase(frameProfile, FramePhase::FixedUpdate);
        RunPendingStarts();
        fixedTime += step;
        Time::fixedTime = static_cast<float>(fixedTime);
        Time::time = Time::fixedTime;
        Time::deltaTime = step;
        Time::fixedUnscaledDeltaTime = Time::timeScale > 0.0f ? step / Time::timeScale : step;
        Time::inFixedTimeStep = true;

        ++liveIterationDepth;
        const std::size_t count = live.size();
        for (std::size_t i = 0; i < count; ++i) {
            Behaviour* b = live[i];
            if (b && b->started) b->FixedUpdate();
        }
        --liveIterationDepth;
        CompactLive();
        {
            ProfileScope physicsPhase(frameProfile, FramePhase::PhysicsStep);
            ForEachSubsystem([step](EngineSubsystem& s) { s.OnPhysicsStep(step); });
        }
        routineScheduler.ResumeFixedStep();

        Time::inFixedTimeStep = false;
    }
    Time::time = static_cast<float>(scaledTime);
    Time::deltaTime = frameDelta;
}

void Engine::RunPendingStarts() {
    // Start may enable more components; they start in the next round, still
    // before any Update.
    for (int round = 0; round < maxStartRounds && !pendingStart.empty(); ++round) {
        std::swap(pendingStart, startsInProgress);
        for (const Ref<Behaviour>& ref : startsInProgress) {
            Behaviour* b = ref.get();
            if (!b || b->started || !b->isActiveAndEnabled()) continue;  // re-queued when enabled again
            b->started = true;
            b->Start();
        }
        startsInProgress.clear();
    }
}

void Engine::RunUpdates() {
    ++liveIterationDepth;
    const std::size_t count = live.size();  // behaviours enabled now start next frame
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = live[i];
        if (b && b->started) b->Update();
    }
    --liveIterationDepth;
    CompactLive();
}

void Engine::RunLateUpdates() {
    ++liveIterationDepth;
    const std::size_t count = live.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = live[i];
        if (b && b->started) b->LateUpdate();
    }
    --liveIterationDepth;
    CompactLive();
}

void Engine::EndFrame() {
    ProcessDestroys();
    ProfileScope phase(frameProfile, scenes.hasPendingLoad() ? FramePhase::SceneLoad : FramePhase::EndOfFrame);
    scenes.ProcessEndOfFrame();
    CompactObjects();
}

// ---- subsystems ----

EngineSubsystem* Engine::InsertSubsystem(std::unique_ptr<EngineSubsystem> subsystem) {
    if (!subsystem) return nullptr;
    if (shuttingDown) {
        Log::Warning("AddSubsystem refused: the engine is shutting down");
        return nullptr;
    }
    EngineSubsystem* raw = subsystem.get();
    if (subsystemDispatchDepth > 0) {
        addedDuringDispatch.push_back(std::move(subsystem));  // joins after the current hook
        return raw;
    }
    const int order = raw->order();
    auto at = std::upper_bound(subsystems.begin(), subsystems.end(), order,
                               [](int o, const std::unique_ptr<EngineSubsystem>& s) { return o < s->order(); });
    subsystems.insert(at, std::move(subsystem));
    return raw;
}

void Engine::SetApplicationPaused(bool paused) {
    ++liveIterationDepth;
    const std::size_t count = live.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Behaviour* b = live[i]) b->OnApplicationPause(paused);
    }
    --liveIterationDepth;
    CompactLive();
}

void Engine::NotifyApplicationQuit() {
    ++liveIterationDepth;
    const std::size_t count = live.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Behaviour* b = live[i]) b->OnApplicationQuit();
    }
    --liveIterationDepth;
    CompactLive();
}

int Engine::liveBehaviourCount() const {
    return static_cast<int>(std::count_if(live.begin(), live.end(), [](const Behaviour* b) { return b != nullptr; }));
}

// ---- object registry ----

GameObject* Engine::Register(std::unique_ptr<GameObject> go) {
    go->registryIndex = static_cast<int>(ownedObjects.size());
    ownedObjects.push_back(std::move(go));
    return ownedObjects.back().get();
}

void Engine::Delete(GameObject* go) {
    const int index = go->registryIndex;
    if (index < 0 || index >= static_cast<int>(ownedObjects.size()) || ownedObjects[index].get() != go) {
        Log::Error("Engine: deleting an object it does not own");
        return;
    }
    ownedObjects[index].reset();
    objectsHaveGaps = true;
}

void Engine::CompactObjects() {
    if (!objectsHaveGaps) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < ownedObjects.size(); ++i) {
        if (!ownedObjects[i]) continue;
        ownedObjects[i]->registryIndex = static_cast<int>(out);
        if (out != i) ownedObjects[out] = std::move(ownedObjects[i]);
        ++out;
    }
    ownedObjects.resize(out);
    objectsHaveGaps = false;
}

// ---- live behaviours ----

void Engine::AddLive(Behaviour* b) {
    if (b->updateSlot >= 0) return;
    b->updateSlot = static_cast<int>(live.size());
    live.push_back(b);
    if (!b->started) pendingStart.emplace_back(b);
}

void Engine::RemoveLive(Behaviour* b) {
    if (b->updateSlot < 0) return;
    live[b->updateSlot] = nullptr;
    b->updateSlot = -1;
    liveHasGaps = true;
    CompactLive();
}

void Engine::CompactLive() {
    if (!liveHasGaps || liveIterationDepth > 0) return;
    std::size_t out = 0;
    for (Behaviour* b : live) {
        if (!b) continue;
        b->updateSlot = static_cast<int>(out);
        live[out++] = b;
    }
    live.resize(out);
    liveHasGaps = false;
}

// ---- destruction ----

void Engine::RequestDestroy(Object* obj, float delay) {
    if (auto* t = dynamic_cast<Transform*>(obj)) {
        Log::Error("Destroy: a Transform cannot be destroyed on its own ('" + t->name() +
                   "'); destroy the GameObject instead");
        return;
    }
    if (obj->destroyRequested) return;
    if (std::isfinite(delay) && delay > 0.0f) {
        delayedDestroys.push_back({Ref<Object>(obj), scaledTime + delay});
        return;
    }
    obj->destroyRequested = true;
    destroyQueue.emplace_back(obj);
}

void Engine::ProcessDestroys() {
    for (std::size_t i = 0; i < delayedDestroys.size();) {
        DelayedDestroy& d = delayedDestroys[i];
        Object* target = d.target.get();
        if (!target || d.due <= scaledTime + timeTolerance) {
            if (target && !target->destroyRequested) {
                target->destroyRequested = true;
                destroyQueue.push_back(d.target);
            }
            delayedDestroys[i] = delayedDestroys.back();
            delayedDestroys.pop_back();
        } else {
            ++i;
        }
    }
    // OnDestroy may destroy more; those go in this same pass.
    while (!destroyQueue.empty()) {
        std::swap(destroyQueue, destroysInProgress);
        for (const Ref<Object>& ref : destroysInProgress) {
            if (Object* obj = ref.get()) DestroyNow(obj);
        }
        destroysInProgress.clear();
    }
}

void Engine::DestroyNow(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        DestroyGameObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        DestroyComponentNow(c);
    }
}

void Engine::DestroyGameObjectNow(GameObject* go) {
    if (!go) return;
    // Marked first, so callbacks below cannot start a second destruction of
    // any object of the subtree.
    struct Walk {
        static void Mark(GameObject* g) {
            g->destroyRequested = true;
            g->tearingDown = true;
            for (auto& c : g->components) c->destroyRequested = true;
            for (int i = 0; i < g->ChildObjectCount(); ++i) Mark(g->ChildObject(i));
        }
        static void EndRoutines(Engine& e, GameObject* g) {
            for (auto& c : g->components) {
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                    e.routineScheduler.StopAll(*b);
                    e.invokeScheduler.CancelAll(*b);
                }
            }
            for (int i = 0; i < g->ChildObjectCount(); ++i) EndRoutines(e, g->ChildObject(i));
        }
        static void CallOnDestroy(GameObject* g) {
            for (std::size_t i = 0; i < g->components.size(); ++i) {
                Component& c = *g->components[i];
                if (c.awake) c.OnDestroy();
            }
            for (int i = 0; i < g->ChildObjectCount(); ++i) CallOnDestroy(g->ChildObject(i));
        }
        static void Delete(Engine& e, GameObject* g) {
            Transform* t = g->transform();
            while (!t->children.empty()) {
                Transform* child = t->children.back();
                t->children.pop_back();
                child->parentTransform = nullptr;
                Delete(e, child->gameObject());
            }
            e.Delete(g);
        }
    };
    if (go->tearingDown) return;
    Walk::Mark(go);
    go->RefreshHierarchyActive(false);  // OnDisable down the tree
    Walk::EndRoutines(*this, go);
    Walk::CallOnDestroy(go);
    if (go->transform()->parent()) {
        go->transform()->DetachFromParent();
    } else if (go->scene()) {
        go->scene()->RemoveRoot(go);
    }
    Walk::Delete(*this, go);
}

void Engine::DestroyComponentNow(Component* c) {
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("DestroyImmediate: a Transform cannot be destroyed on its own ('" + c->name() + "')");
        return;
    }
    GameObject* go = c->gameObject();
    if (go->tearingDown) return;  // goes with its object
    c->destroyRequested = true;
    go->DisableComponent(*c);
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        routineScheduler.StopAll(*b);
        invokeScheduler.CancelAll(*b);
    }
    if (c->awake) c->OnDestroy();
    go->RemoveComponent(c);
}

}  // namespace fc
