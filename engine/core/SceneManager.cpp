/*
 * Keeps the registry of scene builders and carries a load from request to finished scene. A load
 * call only fills the single pending slot; ProcessEndOfFrame later takes the request out, and
 * PerformLoad unloads the old scenes in Single mode and builds the new one. The static calls reach
 * this state through the current engine, and without one they change nothing. The persistent scene
 * is held apart from the scene list, so a Single load leaves it alone.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/ActivationBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Check.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <string>

namespace fc {

namespace {

constexpr float asyncStep = 0.3f;  // progress per frame while "loading"
constexpr float asyncReady = 0.9f;

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace

SceneManager::SceneManager()
    : persistentScene(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    persistentScene->loaded = true;
    // Objects made before any LoadScene (tests, the app's bootstrap) live here.
    scenes.push_back(std::make_unique<Scene>("Untitled", -1));
    scenes.back()->loaded = true;
    activeScene = scenes.back().get();
}

SceneManager::~SceneManager() = default;

SceneManager* SceneManager::Instance() {
    Engine* engine = Engine::Current();
    return engine ? &engine->sceneManager() : nullptr;
}

// ---- registration ----

int SceneManager::RegisterScene(std::string_view name, SceneBuilder builder) {
    SceneManager* self = Instance();
    if (!self) {
        Log::Error("RegisterScene " + Quote(name) + ": no engine is running");
        return -1;
    }
    if (name.empty() || !builder) {
        Log::Error("RegisterScene: a scene needs a name and a builder");
        return -1;
    }
    const int existing = self->FindIndex(name);
    if (existing >= 0) {
        self->registry[existing].builder = std::move(builder);
        return existing;
    }
    self->registry.push_back({std::string(name), std::move(builder)});
    // The new entry goes at the end, after any gaps: if the highest explicit index so far is 4,
    // the next new name gets 5.
    return static_cast<int>(self->registry.size() - 1);
}

void SceneManager::RegisterScene(int buildIndex, std::string_view name, SceneBuilder builder) {
    SceneManager* self = Instance();
    if (!self) {
        Log::Error("RegisterScene " + Quote(name) + ": no engine is running");
        return;
    }
    if (buildIndex < 0 || name.empty() || !builder) {
        Log::Error("RegisterScene " + Quote(name) + ": needs a build index >= 0, a name and a builder");
        return;
    }
    const int existing = self->FindIndex(name);
    if (existing >= 0 && existing != buildIndex) {
        Log::Warning("RegisterScene " + Quote(name) + " moves from build index " + std::to_string(existing) + " to " +
                     std::to_string(buildIndex));
        // The old slot is emptied rather than erased, because erasing would shift the build index
        // of the scenes behind it.
        self->registry[existing] = {};
    }
    // Registering index 5 in an empty registry makes six entries, and 0 to 4 stay without a
    // builder. A different scene already at this index is overwritten.
    if (static_cast<int>(self->registry.size()) <= buildIndex) self->registry.resize(buildIndex + 1);
    self->registry[buildIndex] = {std::string(name), std::move(builder)};
}

// Counts the gaps too, so an index below this number need not be registered.
int SceneManager::sceneCountInBuildSettings() {
    SceneManager* self = Instance();
    return self ? static_cast<int>(self->registry.size()) : 0;
}

int SceneManager::FindIndex(std::string_view name) const {
    for (std::size_t i = 0; i < registry.size(); ++i) {
        // An entry without a builder is a gap and must not match, or a load could pick a slot that
        // has nothing to build.
        if (registry[i].builder && registry[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool SceneManager::IsRegistered(int buildIndex) const {
    return buildIndex >= 0 && buildIndex < static_cast<int>(registry.size()) && registry[buildIndex].builder;
}

// ---- requests ----

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    SceneManager* self = Instance();
    if (!self) {
        Log::Error("LoadScene " + Quote(name) + ": no engine is running");
        return;
    }
    const int index = self->FindIndex(name);
    if (index < 0) {
        Log::Error("LoadScene: no scene named " + Quote(name) + " is registered; nothing loaded");
        return;
    }
    self->Enqueue(index, mode, nullptr);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    SceneManager* self = Instance();
    if (!self) {
        Log::Error("LoadScene: no engine is running");
        return;
    }
    if (!self->IsRegistered(buildIndex)) {
        Log::Error("LoadScene: no scene has build index " + std::to_string(buildIndex) + "; nothing loaded");
        return;
    }
    self->Enqueue(buildIndex, mode, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    SceneManager* self = Instance();
    if (!self) {
        Log::Error("LoadSceneAsync " + Quote(name) + ": no engine is running");
        return nullptr;
    }
    const int index = self->FindIndex(name);
    if (index < 0) {
        Log::Error("LoadSceneAsync: no scene named " + Quote(name) + " is registered; nothing loaded");
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    self->Enqueue(index, mode, operation);
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    SceneManager* self = Instance();
    if (!self) {
        Log::Error("LoadSceneAsync: no engine is running");
        return nullptr;
    }
    if (!self->IsRegistered(buildIndex)) {
        Log::Error("LoadSceneAsync: no scene has build index " + std::to_string(buildIndex) + "; nothing loaded");
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    self->Enqueue(buildIndex, mode, operation);
    return operation;
}

void SceneManager::ReloadActive() {
    SceneManager* self = Instance();
    if (!self) {
        Log::Error("ReloadActive: no engine is running");
        return;
    }
    const Scene& active = GetActiveScene();
    // The start-up scene has build index -1, so it can be reloaded only when a scene of the same
    // name is registered.
    const int index = self->IsRegistered(active.buildIndex()) ? active.buildIndex() : self->FindIndex(active.name());
    if (index < 0) {
        Log::Error("ReloadActive: the active scene " + Quote(active.name()) + " is not registered");
        return;
    }
    self->Enqueue(index, LoadSceneMode::Single, nullptr);
}

// Both indices are used on the registry without a range check. Callers have to validate buildIndex
// first, and the pending one stays in range because the registry does not shrink.
void SceneManager::Enqueue(int buildIndex, LoadSceneMode mode, std::shared_ptr<AsyncOperation> operation) {
    if (pendingLoad.requested) {
        Log::Info("LoadScene " + Quote(registry[buildIndex].name) + " replaces the pending load of " +
                  Quote(registry[pendingLoad.buildIndex].name));
    }
    pendingLoad = {true, buildIndex, mode, std::move(operation)};
}

// ---- queries ----

Scene& SceneManager::GetActiveScene() {
    SceneManager* self = Instance();
    if (!self) {
        // The return type is a reference, so a real object is needed even when no engine exists.
        static Scene none("", -1);
        Log::Error("GetActiveScene: no engine is running");
        return none;
    }
    if (self->activeScene) return *self->activeScene;
    // activeScene is null after the active scene was unloaded and before a new one is set, for
    // example while a Single load is still unloading the others. Callbacks that ask in that time
    // get the first scene left, or the persistent one when the list is empty.
    return self->scenes.empty() ? *self->persistentScene : *self->scenes.front();
}

void SceneManager::SetActiveScene(Scene& scene) {
    SceneManager* self = Instance();
    if (!self) return;
    // Only a scene in the list can become active, which rules out the persistent scene.
    for (auto& s : self->scenes) {
        if (s.get() == &scene) {
            self->activeScene = s.get();
            return;
        }
    }
    Log::Warning("SetActiveScene " + Quote(scene.name()) + ": not a loaded scene");
}

int SceneManager::sceneCount() {
    SceneManager* self = Instance();
    return self ? static_cast<int>(self->scenes.size()) : 0;
}

Scene* SceneManager::GetSceneAt(int index) {
    SceneManager* self = Instance();
    if (!self || index < 0 || index >= static_cast<int>(self->scenes.size())) return nullptr;
    return self->scenes[index].get();
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    SceneManager* self = Instance();
    if (!self) return nullptr;
    for (auto& s : self->scenes) {
        if (s->name() == name) return s.get();
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
    SceneManager* self = Instance();
    if (!self) return nullptr;
    for (auto& s : self->scenes) {
        if (s->buildIndex() == buildIndex) return s.get();
    }
    return nullptr;
}

std::vector<Scene*> SceneManager::AllScenes() const {
    std::vector<Scene*> all;
    for (const auto& s : scenes) all.push_back(s.get());
    all.push_back(persistentScene.get());
    return all;
}

// ---- the end-of-frame work ----

void SceneManager::ProcessEndOfFrame() {
    if (!pendingLoad.requested) return;
    if (AsyncOperation* op = pendingLoad.operation.get()) {
        // Each call adds one step, up to 0.9. From a progress of 0 that takes three frames (0.3,
        // 0.6, 0.9), so the load runs on the fourth at the earliest. The small margin keeps a
        // rounded sum just under 0.9 from costing another frame.
        if (op->currentProgress < asyncReady - 1e-4f) {
            op->currentProgress = std::min(asyncReady, op->currentProgress + asyncStep);
            return;
        }
        // The request stays pending while activation is held back, so the flag is read again at
        // the next end of frame.
        if (!op->allowSceneActivation) return;
    }
    // The slot is emptied before the load runs, so a LoadScene call made by the builder or a
    // callback is kept for a later end of frame instead of being wiped. The explicit reset is
    // needed because a move leaves requested at true.
    Request request = std::move(pendingLoad);
    pendingLoad = {};
    PerformLoad(request.buildIndex, request.mode);
    if (AsyncOperation* op = request.operation.get()) {
        // Progress and done are set before the event fires, so its handlers read a finished
        // operation.
        op->currentProgress = 1.0f;
        op->done = true;
        op->completed.Invoke(*op);
    }
}

void SceneManager::PerformLoad(int buildIndex, LoadSceneMode mode) {
    // The index was valid when requested, but a RegisterScene call since then may have moved the
    // scene and emptied this slot.
    if (!IsRegistered(buildIndex)) return;
    // Each Unload erases its scene from the list, which is what ends the loop.
    if (mode == LoadSceneMode::Single) {
        while (!scenes.empty()) Unload(*scenes.back());
    }
    // This has to be a copy: a growing registry may relocate its entries, and a reference to the
    // running builder would dangle.
    const Registration registration = registry[buildIndex];  // the builder may register scenes
    scenes.push_back(std::make_unique<Scene>(registration.name, buildIndex));
    Scene& scene = *scenes.back();
    // Set before the builder runs, so GetActiveScene() inside it already returns the new scene
    // after a Single load. An Additive load takes over only when no scene is active.
    if (mode == LoadSceneMode::Single || !activeScene) activeScene = &scene;
    scene.loaded = true;
    {
        // The inner scope ends the batch before subsystems and sceneLoaded listeners are told, so
        // they meet objects that are already awake.
        ActivationBatch batch;
        registration.builder(scene);
    }
    Log::Info("Scene " + Quote(scene.name()) + " loaded");
    if (Engine* engine = Engine::Current()) {
        engine->ForEachSubsystem([&](EngineSubsystem& s) { s.OnSceneLoaded(scene); });
    }
    sceneLoaded.Invoke(scene, mode);
}

// The order matters: subsystems and listeners are told while the scene's objects still exist, then
// the roots are destroyed. activeScene is cleared before the erase, which frees the Scene; the
// reference is dead after that.
void SceneManager::Unload(Scene& scene) {
    Engine* engine = Engine::Current();
    if (engine) engine->ForEachSubsystem([&](EngineSubsystem& s) { s.OnSceneUnloading(scene); });
    sceneUnloaded.Invoke(scene);
    if (engine) {
        DestroyRoots(*engine, scene);
    }
    scene.loaded = false;
    if (activeScene == &scene) activeScene = nullptr;
    std::erase_if(scenes, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
}

void SceneManager::DestroyRoots(Engine& engine, Scene& scene) {
    // From the back, so no root list is shifted. OnDestroy may create objects
    // in the dying scene; they go too, but a scene that keeps refilling itself
    // is given up on.
    std::size_t budget = static_cast<std::size_t>(scene.rootCount()) * 2 + 64;
    // A scene with 3 roots gets a budget of 3 * 2 + 64 = 70 destroys. LastRoot() is read afresh
    // each time, so roots added by OnDestroy are picked up as well.
    while (GameObject* last = scene.LastRoot()) {
        if (budget-- == 0) break;
        engine.DestroyGameObjectNow(last);
    }
    if (FC_CHECK(scene.rootCount() == 0, "Scene " + Quote(scene.name()) + " kept creating objects while unloading; " +
                                             std::to_string(scene.rootCount()) + " left behind")) {
        return;
    }
    // Roots left over are detached with slot -1 and a null scene, so they hold no link to a Scene
    // that Unload is about to free.
    for (GameObject* go : scene.rootGameObjects()) {
        go->rootSlot = -1;
        go->SetSceneRecursive(nullptr);
    }
    scene.roots.clear();
    scene.rootGaps = 0;
}

void SceneManager::UnloadAll() {
    pendingLoad = {};
    while (!scenes.empty()) Unload(*scenes.back());
    Engine* engine = Engine::Current();
    if (!engine) return;
    // The persistent scene goes last and is only emptied, as it is not in the list that owns the
    // others.
    DestroyRoots(*engine, *persistentScene);
}

}  // namespace fc
