#pragma once

#include "engine/core/CoroutineScheduler.h"
#include "engine/core/EngineSubsystem.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/InvokeScheduler.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace fc {

class Behaviour;
class Component;
class GameObject;
class Object;
class Transform;

// Owns the scenes, every object and the frame loop. One live engine at a time
// (Engine::Current()); tests make one per test. The caller drives it:
//
//     Engine engine;
//     SceneManager::RegisterScene("Battle", BuildBattle);
//     SceneManager::LoadScene("Battle");
//     while (running) engine.Frame(dt);
//
// Frame(dt) runs, in order:
//  1. subsystems' OnPollEvents (the window's events), OnFrameBegin (input
//     snapshot), MainThreadQueue::Drain()
//  2. fixed steps for the scaled time (timeScale * dt, capped at
//     Time::maximumDeltaTime), each: FixedUpdate -> OnPhysicsStep (simulation,
//     trigger and collision callbacks) -> routines waiting for the step
//  3. Start for new components -> Update -> routines resumed by time, next
//     frame and predicates -> delayed calls (Invoke) -> subsystems' OnAfterUpdate
//  4. LateUpdate -> subsystems' OnRender -> routines waiting for the end of
//     frame -> deferred and due delayed destroys -> a pending scene load
class Engine {
public:
    Engine();
    // Destroys every object (OnDisable, OnDestroy), then shuts the subsystems down.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine, or null.
    static Engine* Current() { return current; }

    // One frame of `unscaledDeltaTime` seconds (negative or non-finite: logged, 0).
    void Frame(float unscaledDeltaTime);
    // Frames of `dt` until `seconds` of unscaled time have passed (tests, scripts).
    void RunFor(float seconds, float dt);
    // Between frames: performs a requested scene load (not an async one) now
    // instead of at the end of the next frame, so that first frame already
    // shows the scene (start-up). Inside a frame it is refused (logged).
    void LoadPendingSceneNow();

    SceneManager& sceneManager() { return scenes; }
    CoroutineScheduler& coroutines() { return routineScheduler; }
    InvokeScheduler& invokes() { return invokeScheduler; }
    bool inFrame() const { return frameDepth > 0; }
    // Exact scaled / unscaled seconds since the engine started (Time's are float copies).
    double scaledNow() const { return scaledTime; }
    double unscaledNow() const { return unscaledTime; }
    bool isShuttingDown() const { return shuttingDown; }

    // Diagnostics: when set, each Frame fills it with the time of its phases
    // (the caller owns it; null stops profiling).
    void SetFrameProfile(FrameProfile* profile) { frameProfile = profile; }
    FrameProfile* frameProfileInUse() const { return frameProfile; }

    // ---- subsystems ----
    // Adds T (constructed with args). Refused (null, logged) while shutting down.
    template <typename T, typename... Args>
    T* AddSubsystem(Args&&... args);
    template <typename T>
    T* GetSubsystem() const;
    // The existing T, or a default-constructed new one (null while shutting down).
    template <typename T>
    T* GetOrAddSubsystem();

    // Broadcasts OnApplicationPause to every live behaviour.
    void SetApplicationPaused(bool paused);
    // Broadcasts OnApplicationQuit to every live behaviour.
    void NotifyApplicationQuit();

    // Every object, in creation order (null gaps possible until the end of the frame).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return ownedObjects; }
    int liveBehaviourCount() const;
    // Live behaviours in the Update walk: only those whose class overrides Update.
    int updatingBehaviourCount() const;

private:
    friend class Object;
    friend class GameObject;
    friend class Behaviour;
    friend class Component;
    friend class Scene;
    friend class SceneManager;
    friend class ActivationBatch;

    EngineSubsystem* InsertSubsystem(std::unique_ptr<EngineSubsystem> subsystem);
    template <typename F> void ForEachSubsystem(F&& fn);
    // The same, each subsystem's call timed under its profilePhase().
    template <typename F> void ForEachSubsystemProfiled(F&& fn);

    // Object registry.
    GameObject* Register(std::unique_ptr<GameObject> go);
    void Delete(GameObject* go);
    void CompactObjects();

    // Behaviour lists: every live behaviour, and one list per per-frame
    // callback holding only the behaviours whose class overrides it. Removal
    // leaves a gap; a list is compacted once gaps are half of it, and at the
    // end of the frame, never during a walk. So N removals cost O(N).
    struct WalkList {
        std::vector<Behaviour*> items;
        std::size_t gaps = 0;
    };
    void AddLive(Behaviour* b);
    void RemoveLive(Behaviour* b);
    void CompactLive(bool always);
    template <typename F> void WalkBehaviours(int walk, F&& fn);

    // Destruction.
    void RequestDestroy(Object* obj, float delay);
    void DestroyNow(Object* obj);
    void DestroyGameObjectNow(GameObject* go);
    // Callbacks and routine ends for the object and its subtree; false when it
    // was already being torn down.
    bool TearDown(GameObject* go);
    // Takes the torn-down object out of its parent (or scene) and deletes it with its subtree.
    void Release(GameObject* go);
    // Releases this pass's torn-down children together: one sweep of each
    // parent's child list instead of one erase per child.
    void ReleaseDeferred();
    struct Subtree;
    void DestroyComponentNow(Component* c);
    void ProcessDestroys();

    // Frame phases.
    void BeginFrame(float unscaledDeltaTime);
    void RunFixedSteps();
    void RunPendingStarts();
    void RunUpdates();
    void RunLateUpdates();
    void EndFrame();

    static inline Engine* current = nullptr;

    SceneManager scenes;
    CoroutineScheduler routineScheduler;
    InvokeScheduler invokeScheduler;
    std::vector<std::unique_ptr<EngineSubsystem>> subsystems;  // sorted by order()
    std::vector<std::unique_ptr<EngineSubsystem>> addedDuringDispatch;
    int subsystemDispatchDepth = 0;

    std::vector<std::unique_ptr<GameObject>> ownedObjects;  // GameObject::registryIndex points here
    bool objectsHaveGaps = false;

    WalkList walks[4];  // indexed by Behaviour::Walk
    int liveIterationDepth = 0;
    std::vector<Ref<Behaviour>> pendingStart;
    std::vector<Ref<Behaviour>> startsInProgress;

    struct DelayedDestroy {
        Ref<Object> target;
        double due;
    };
    std::vector<Ref<Object>> destroyQueue;
    std::vector<Ref<Object>> destroysInProgress;
    std::vector<Ref<GameObject>> deferredReleases;
    std::vector<Transform*> sweptParents;
    std::vector<DelayedDestroy> delayedDestroys;

    double scaledTime = 0.0;     // exact accumulations; Time's floats are copies
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    int frameDepth = 0;
    FrameProfile* frameProfile = nullptr;
    bool shuttingDown = false;
    int batchDepth = 0;
    std::vector<Ref<Component>> batchComponents;
};

// ---- templates ----

template <typename F>
void Engine::ForEachSubsystem(F&& fn) {
    ++subsystemDispatchDepth;
    for (std::size_t i = 0; i < subsystems.size(); ++i) fn(*subsystems[i]);
    --subsystemDispatchDepth;
    if (subsystemDispatchDepth == 0 && !addedDuringDispatch.empty()) {
        auto added = std::move(addedDuringDispatch);
        addedDuringDispatch.clear();
        for (auto& s : added) InsertSubsystem(std::move(s));
    }
}

template <typename T, typename... Args>
T* Engine::AddSubsystem(Args&&... args) {
    static_assert(std::is_base_of_v<EngineSubsystem, T>, "AddSubsystem<T>: T must derive from EngineSubsystem");
    return static_cast<T*>(InsertSubsystem(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <typename T>
T* Engine::GetSubsystem() const {
    for (const auto& s : subsystems) {
        if (auto* typed = dynamic_cast<T*>(s.get())) return typed;
    }
    for (const auto& s : addedDuringDispatch) {
        if (auto* typed = dynamic_cast<T*>(s.get())) return typed;
    }
    return nullptr;
}

template <typename T>
T* Engine::GetOrAddSubsystem() {
    if (T* existing = GetSubsystem<T>()) return existing;
    return AddSubsystem<T>();
}

}  // namespace fc
