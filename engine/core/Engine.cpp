/*
 * Drives the frame loop and owns the game objects, their live lists and their destruction. Frame
 * advances the clocks, then runs fixed steps, pending Starts, updates, routines and render hooks,
 * and leaves queued destroys and a pending scene load to EndFrame. Behaviours store their slots in
 * the walk lists and objects store their registry index, so either can leave by nulling one slot,
 * and the lists are compacted later. A destroyed object is first torn down (marked, disabled,
 * routines stopped, OnDestroy called) and then released and deleted, so its callbacks run while
 * the subtree still exists.
 */
#include "engine/core/Engine.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Check.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainThreadQueue.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fc {

namespace {
// Frame times are sums of float deltas; keep 50 x 0.02 from missing a step.
constexpr double timeTolerance = 1e-6;
// Whatever is left after this many rounds stays in pendingStart for the next call, so a Start
// chain that keeps enabling components cannot hang the frame.
constexpr int maxStartRounds = 64;  // Starts that enable new components that start...
}  // namespace

Engine::Engine() {
    if (current) Log::Warning("A second Engine was created; it replaces the current one");
    current = this;
    Time::Reset();
}

Engine::~Engine() {
    // Set before anything else, so AddSubsystem calls made by the callbacks below are refused.
    shuttingDown = true;
    // Objects go first, while the schedulers and subsystems their OnDisable and OnDestroy may use
    // still exist.
    scenes.UnloadAll();
    CompactObjects();
    routineScheduler.Clear();
    invokeScheduler.Clear();
    // OnShutdown reaches the whole list before the first subsystem is deleted, so a subsystem can
    // still use another one here.
    ForEachSubsystem([](EngineSubsystem& s) { s.OnShutdown(); });
    while (!subsystems.empty()) subsystems.pop_back();  // last added (highest order) first
    // These events are static and outlive the engine; left in place, listeners would carry over to
    // the next one.
    SceneManager::sceneLoaded.RemoveAllListeners();
    SceneManager::sceneUnloaded.RemoveAllListeners();
    MainThreadQueue::Clear();  // queued callbacks may point into this engine's objects
    // A newer engine may have taken over, and its registration must survive this destructor.
    if (current == this) current = nullptr;
}

// ---- the frame ----

void Engine::Frame(float unscaledDeltaTime) {
    if (!FC_CHECK(current == this, "Engine::Frame on an engine that is not the current one; skipped")) return;
    // A callback that calls Frame or RunFor would otherwise advance the clocks and walk the lists
    // a second time inside the outer frame.
    if (!FC_CHECK(frameDepth == 0, "Engine::Frame called from inside a frame; skipped")) return;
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
        // Needed even though RunFixedSteps does the same: a short frame may contain no fixed step,
        // and the last step may have enabled new components.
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
        // Inside the frame still, so LoadPendingSceneNow called from a destroy or load callback is
        // refused.
        EndFrame();
    }
    --frameDepth;
}

template <typename F>
void Engine::ForEachSubsystemProfiled(F&& fn) {
    // One timing scope per subsystem, since each names its own phase and a single pass can feed
    // several.
    ForEachSubsystem([&](EngineSubsystem& s) {
        ProfileScope phase(frameProfile, s.profilePhase());
        fn(s);
    });
}

void Engine::RunFor(float seconds, float dt) {
    // Written as a negation so that a NaN dt is rejected as well.
    if (!(dt > 0.0f) || !std::isfinite(seconds)) {
        Log::Warning("Engine::RunFor needs dt > 0");
        return;
    }
    // Rounds to the nearest whole frame: 1 second at dt 0.3 gives 3.33, so 3 frames and 0.9
    // seconds run. A negative time runs none.
    const int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) Frame(dt);
}

void Engine::LoadPendingSceneNow() {
    if (!FC_CHECK(frameDepth == 0, "Engine::LoadPendingSceneNow called inside a frame; the load stays at the end of it"))
        return;
    // A load with an operation attached is an async one and is left for the end of a frame.
    if (!scenes.hasPendingLoad() || scenes.pendingLoad.operation) return;
    scenes.ProcessEndOfFrame();
}

void Engine::BeginFrame(float dt) {
    if (!(Time::fixedDeltaTime > 0.0f) || !std::isfinite(Time::fixedDeltaTime)) {
        Log::Warning("Time::fixedDeltaTime must be > 0; reset to 0.02");
        Time::fixedDeltaTime = 0.02f;
    }
    // The cap applies after scaling, and time above it is dropped, not carried over. With a
    // maximum of 0.1 and a time scale of 1, a 0.5 second hitch adds 0.1 to scaledTime but the full
    // 0.5 to unscaledTime.
    const float scaled = std::min(static_cast<float>(Time::timeScale) * dt, Time::maximumDeltaTime);
    scaledTime += scaled;
    unscaledTime += dt;
    ++Time::frameCount;
    Time::deltaTime = scaled;
    Time::unscaledDeltaTime = dt;
    Time::time = static_cast<float>(scaledTime);
    Time::unscaledTime = static_cast<float>(unscaledTime);
    Time::realtimeSinceStartup = Time::unscaledTime;  // the caller's clock is the real one
    // Before the hooks and queued callbacks below, because a routine they start computes its wake
    // time from this clock.
    routineScheduler.SetClock(scaledTime, unscaledTime);

    ProfileScope phase(frameProfile, FramePhase::Input);
    // Events first: input that happened before this frame is in its snapshot.
    ForEachSubsystem([](EngineSubsystem& s) { s.OnPollEvents(); });
    ForEachSubsystem([](EngineSubsystem& s) { s.OnFrameBegin(); });
    MainThreadQueue::Drain();
}

void Engine::RunFixedSteps() {
    const float step = Time::fixedDeltaTime;
    const float frameDelta = Time::deltaTime;
    // Catches fixedTime up with scaledTime and leaves the remainder for later frames. With a step
    // of 0.02 and a first frame of 0.05, two steps run to 0.04, and the remaining 0.01 counts
    // towards the next frame.
    while (fixedTime + step <= scaledTime + timeTolerance) {
        ProfileScope fixedPhase(frameProfile, FramePhase::FixedUpdate);
        // Repeated for each step, so a component enabled during one step can be started before the
        // next step's FixedUpdate.
        RunPendingStarts();
        fixedTime += step;
        Time::fixedTime = static_cast<float>(fixedTime);
        // Code running in the step reads the step's time and delta from the usual fields; the
        // frame's values are put back after the loop.
        Time::time = Time::fixedTime;
        Time::deltaTime = step;
        // The real time one step stands for: a 0.02 step at time scale 0.5 gives 0.04. The test
        // keeps a zero scale out of the division.
        Time::fixedUnscaledDeltaTime = Time::timeScale > 0.0f ? step / Time::timeScale : step;
        Time::inFixedTimeStep = true;

        WalkBehaviours(Behaviour::FixedUpdateWalk, [](Behaviour& b) {
            if (b.started) b.FixedUpdate();
        });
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
        // Start may append to pendingStart, so the loop walks a separate list that AddLive does
        // not touch. Swapping also lets both vectors keep their capacity.
        std::swap(pendingStart, startsInProgress);
        for (const Ref<Behaviour>& ref : startsInProgress) {
            Behaviour* b = ref.get();
            if (!b || b->started || !b->isActiveAndEnabled()) continue;  // re-queued when enabled again
            // Set before the call, so a component that is disabled and enabled again within its
            // own Start is not queued for another one.
            b->started = true;
            b->Start();
        }
        startsInProgress.clear();
    }
}

// Behaviours enabled during a walk join the list but are not started, so they
// wait for the next frame.
void Engine::RunUpdates() {
    WalkBehaviours(Behaviour::UpdateWalk, [](Behaviour& b) {
        if (b.started) b.Update();
    });
}

void Engine::RunLateUpdates() {
    WalkBehaviours(Behaviour::LateUpdateWalk, [](Behaviour& b) {
        if (b.started) b.LateUpdate();
    });
}

void Engine::EndFrame() {
    // Destroys come before the scene load, so objects already condemned are gone when it runs. The
    // compactions come last to close the gaps both steps leave.
    ProcessDestroys();
    ProfileScope phase(frameProfile, scenes.hasPendingLoad() ? FramePhase::SceneLoad : FramePhase::EndOfFrame);
    scenes.ProcessEndOfFrame();
    CompactObjects();
    CompactLive(true);
}

// ---- subsystems ----

EngineSubsystem* Engine::InsertSubsystem(std::unique_ptr<EngineSubsystem> subsystem) {
    if (!subsystem) return nullptr;
    if (shuttingDown) {
        Log::Warning("AddSubsystem refused: the engine is shutting down");
        return nullptr;
    }
    EngineSubsystem* raw = subsystem.get();
    // Inserting now could shift the vector under the index loop in ForEachSubsystem, so a hook
    // could be called twice on one subsystem. The pointer returned is already valid, and
    // GetSubsystem searches this list too.
    if (subsystemDispatchDepth > 0) {
        addedDuringDispatch.push_back(std::move(subsystem));  // joins after the current hook
        return raw;
    }
    const int order = raw->order();
    // upper_bound places it after those of equal order, so ties keep the order they were added in:
    // adding a 10 to 0, 10, 20 puts it just before the 20.
    auto at = std::upper_bound(subsystems.begin(), subsystems.end(), order,
                               [](int o, const std::unique_ptr<EngineSubsystem>& s) { return o < s->order(); });
    subsystems.insert(at, std::move(subsystem));
    return raw;
}

void Engine::SetApplicationPaused(bool paused) {
    // No check of started here, unlike the per-frame walks: a behaviour can get this call before
    // its Start.
    WalkBehaviours(Behaviour::LiveWalk, [paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Engine::NotifyApplicationQuit() {
    WalkBehaviours(Behaviour::LiveWalk, [](Behaviour& b) { b.OnApplicationQuit(); });
}

int Engine::liveBehaviourCount() const {
    const WalkList& list = walks[Behaviour::LiveWalk];
    // Gaps are null slots still counted in the size: 10 slots with 3 gaps means 7 behaviours.
    return static_cast<int>(list.items.size() - list.gaps);
}

int Engine::updatingBehaviourCount() const {
    const WalkList& list = walks[Behaviour::UpdateWalk];
    return static_cast<int>(list.items.size() - list.gaps);
}

// ---- object registry ----

GameObject* Engine::Register(std::unique_ptr<GameObject> go) {
    go->registryIndex = static_cast<int>(ownedObjects.size());
    ownedObjects.push_back(std::move(go));
    return ownedObjects.back().get();
}

void Engine::Delete(GameObject* go) {
    const int index = go->registryIndex;
    // The index alone proves nothing, so the slot must also hold this very pointer before it is
    // cleared.
    const bool owned = index >= 0 && index < static_cast<int>(ownedObjects.size()) && ownedObjects[index].get() == go;
    if (!FC_CHECK(owned, "Engine: deleting an object it does not own")) return;
    // Frees the object but keeps the slot, so the indices of the others stay valid until
    // CompactObjects.
    ownedObjects[index].reset();
    objectsHaveGaps = true;
}

// Slides survivors down in creation order and rewrites their indices: A, null, C becomes A, C, and
// C's registryIndex goes from 2 to 1.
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

// Index loop over the size at the start: callbacks may add behaviours (they
// join the end and wait for the next walk) or remove them (their slot turns
// null; the list is not compacted while any walk runs).
template <typename F>
void Engine::WalkBehaviours(int walk, F&& fn) {
    ++liveIterationDepth;
    // Appending may reallocate the storage, which is why the loop indexes the vector and holds no
    // iterator. Walks may nest; the depth counter blocks compaction until the outermost ends.
    std::vector<Behaviour*>& items = walks[walk].items;
    const std::size_t count = items.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Behaviour* b = items[i]) fn(*b);
    }
    --liveIterationDepth;
    CompactLive(false);
}

void Engine::AddLive(Behaviour* b) {
    // The LiveWalk slot doubles as the membership flag: it is filled for each live behaviour
    // whatever its class overrides, and -1 means not live.
    if (b->walkSlots[Behaviour::LiveWalk] >= 0) return;
    const std::uint8_t phases = b->phases | (1u << Behaviour::LiveWalk);
    for (int w = 0; w < Behaviour::walkCount; ++w) {
        if (!(phases & (1u << w))) continue;
        b->walkSlots[w] = static_cast<int>(walks[w].items.size());
        walks[w].items.push_back(b);
    }
    if (!b->started) pendingStart.emplace_back(b);
}

void Engine::RemoveLive(Behaviour* b) {
    if (b->walkSlots[Behaviour::LiveWalk] < 0) return;
    for (int w = 0; w < Behaviour::walkCount; ++w) {
        int& slot = b->walkSlots[w];
        if (slot < 0) continue;
        walks[w].items[static_cast<std::size_t>(slot)] = nullptr;
        ++walks[w].gaps;
        slot = -1;
    }
    CompactLive(false);
}

void Engine::CompactLive(bool always) {
    if (liveIterationDepth > 0) return;
    for (int w = 0; w < Behaviour::walkCount; ++w) {
        WalkList& list = walks[w];
        // At least half the list must be gaps unless forced: of 10 slots, 4 gaps wait and 5
        // trigger the sweep. This keeps the cost per removal constant on average.
        if (list.gaps == 0 || (!always && list.gaps * 2 < list.items.size())) continue;
        std::size_t out = 0;
        for (Behaviour* b : list.items) {
            if (!b) continue;
            b->walkSlots[w] = static_cast<int>(out);
            // Writing in place is sound because out cannot pass the element being read. The order
            // of the survivors is kept.
            list.items[out++] = b;
        }
        list.items.resize(out);
        list.gaps = 0;
    }
}

// ---- destruction ----

void Engine::RequestDestroy(Object* obj, float delay) {
    if (!FC_CHECK(obj->kind != Object::Kind::Transform, "Destroy: a Transform cannot be destroyed on its own ('" +
                                                              obj->name() + "'); destroy the GameObject instead")) {
        return;
    }
    if (obj->destroyRequested) return;
    if (std::isfinite(delay) && delay > 0.0f) {
        // destroyRequested stays false, so a later request without delay can still destroy the
        // object sooner.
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
            // The last entry fills the hole, so i stays put to examine it next. The target was
            // queued above, before d is overwritten.
            delayedDestroys[i] = delayedDestroys.back();
            delayedDestroys.pop_back();
        } else {
            ++i;
        }
    }
    // OnDestroy may destroy more; those go in a further pass of this same call.
    while (!destroyQueue.empty()) {
        // OnDestroy may append to destroyQueue, so the pass iterates over a separate list.
        std::swap(destroyQueue, destroysInProgress);
        for (const Ref<Object>& ref : destroysInProgress) {
            Object* obj = ref.get();
            if (!obj) continue;
            auto* go = obj->kind == Object::Kind::GameObject ? static_cast<GameObject*>(obj) : nullptr;
            if (!go) {
                DestroyNow(obj);
            } else if (TearDown(go)) {
                // Children of a surviving parent leave it together at the end of the pass.
                if (go->transform()->parent()) {
                    // It stays in the parent's child list until ReleaseDeferred, so a parent torn
                    // down later in this pass still visits it.
                    go->releaseDeferred = true;
                    deferredReleases.emplace_back(go);
                } else {
                    Release(go);
                }
            }
        }
        destroysInProgress.clear();
        ReleaseDeferred();
    }
}

void Engine::DestroyNow(Object* obj) {
    if (obj->kind == Object::Kind::GameObject) {
        DestroyGameObjectNow(static_cast<GameObject*>(obj));
    } else {
        DestroyComponentNow(static_cast<Component*>(obj));
    }
}

// The walks of a subtree's teardown, parent before children.
struct Engine::Subtree {
    static void Mark(GameObject* g) {
        g->destroyRequested = true;
        g->tearingDown = true;
        // Components are marked too, so a Destroy request for one of them during teardown returns
        // early.
        for (auto& c : g->components) c->destroyRequested = true;
        for (int i = 0; i < g->ChildObjectCount(); ++i) Mark(g->ChildObject(i));
    }
    static void EndRoutines(CoroutineScheduler& routines, GameObject* g) {
        for (auto& c : g->components) {
            if (Behaviour* b = c->asBehaviour()) routines.StopAll(*b);
        }
        for (int i = 0; i < g->ChildObjectCount(); ++i) EndRoutines(routines, g->ChildObject(i));
    }
    static void CallOnDestroy(GameObject* g) {
        for (std::size_t i = 0; i < g->components.size(); ++i) {
            Component& c = *g->components[i];
            // Once: a child torn down earlier in the pass is still attached.
            if (c.awake && !c.destroyNotified) {
                c.destroyNotified = true;
                c.OnDestroy();
            }
        }
        for (int i = 0; i < g->ChildObjectCount(); ++i) CallOnDestroy(g->ChildObject(i));
    }
    // Children from the back, so no child list is shifted.
    static void Delete(Engine& e, GameObject* g) {
        Transform* t = g->transform();
        while (!t->children.empty()) {
            // Unlinked before the recursive call, so the child holds no pointer to a parent about
            // to be deleted. Descendants are freed before g itself.
            Transform* child = t->children.back();
            t->children.pop_back();
            child->parentTransform = nullptr;
            Delete(e, child->gameObject());
        }
        e.Delete(g);
    }
};

void Engine::DestroyGameObjectNow(GameObject* go) {
    if (go && TearDown(go)) Release(go);
}

// The order matters: OnDisable comes first, then routines end, then OnDestroy, so no routine of
// the subtree resumes after its owner's OnDestroy.
bool Engine::TearDown(GameObject* go) {
    // Marked first, so callbacks below cannot start a second destruction of
    // any object of the subtree. Delayed calls need no cancelling: they name
    // their owner's handle, which dies with the object.
    if (go->tearingDown) return false;
    Subtree::Mark(go);
    go->RefreshHierarchyActive(false);  // OnDisable down the tree
    Subtree::EndRoutines(routineScheduler, go);
    Subtree::CallOnDestroy(go);
    return true;
}

void Engine::Release(GameObject* go) {
    // Read now: a callback may have moved the torn-down object.
    if (go->transform()->parent()) {
        go->transform()->DetachFromParent();
    } else if (go->scene()) {
        go->scene()->RemoveRoot(go);
    }
    Subtree::Delete(*this, go);
}

void Engine::ReleaseDeferred() {
    if (deferredReleases.empty()) return;
    // A deferred object may have gone with a parent released meanwhile (its
    // Ref reads null), or been moved by a callback; its parent is read now.
    for (const Ref<GameObject>& ref : deferredReleases) {
        GameObject* go = ref.get();
        if (!go) continue;
        Transform* parent = go->transform()->parent();
        if (!parent) continue;
        // The flag lists each parent once: five deferred siblings give one entry and one sweep.
        if (!parent->sweepPending) {
            parent->sweepPending = true;
            sweptParents.push_back(parent);
        }
    }
    for (Transform* parent : sweptParents) {
        std::erase_if(parent->children, [](Transform* child) {
            if (!child->gameObject()->releaseDeferred) return false;
            // With the parent cleared, Release skips the separate detach for this child.
            child->parentTransform = nullptr;
            return true;
        });
        parent->sweepPending = false;
    }
    sweptParents.clear();
    // Moved to a local list, so anything deferred while objects are being deleted cannot disturb
    // this loop.
    std::vector<Ref<GameObject>> releasing = std::move(deferredReleases);
    deferredReleases.clear();
    for (const Ref<GameObject>& ref : releasing) {
        // Read through the Ref again, since releasing an earlier object may have deleted this one
        // as part of its subtree.
        if (GameObject* go = ref.get()) Release(go);
    }
    releasing.clear();
    if (deferredReleases.empty()) deferredReleases = std::move(releasing);  // keep the capacity
}

void Engine::DestroyComponentNow(Component* c) {
    if (!FC_CHECK(!c->isTransform(), "DestroyImmediate: a Transform cannot be destroyed on its own ('" + c->name() + "')")) {
        return;
    }
    GameObject* go = c->gameObject();
    if (go->tearingDown) return;  // goes with its object
    c->destroyRequested = true;
    // Same order as TearDown: disable, stop routines, OnDestroy. Removal comes last, so the
    // component is still attached during its callback.
    go->DisableComponent(*c);
    if (Behaviour* b = c->asBehaviour()) routineScheduler.StopAll(*b);
    if (c->awake && !c->destroyNotified) {
        c->destroyNotified = true;
        c->OnDestroy();
    }
    go->RemoveComponent(c);
}

}  // namespace fc
