#pragma once

#include "engine/core/AsyncOperation.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

class Engine;

enum class LoadSceneMode { Single, Additive };

// Builds a scene's content: creates its objects and sets their fields. Runs
// inside an ActivationBatch, so components wake after the builder returns.
using SceneBuilder = std::function<void(Scene&)>;

// Scene registration and loading. The static functions act on the current
// Engine's instance. Loads never happen inside a callback: LoadScene takes
// effect at the end of the current frame (after deferred destroys), or of the
// next frame when called between frames. The loaded scene's objects wake
// there, and Start/Update from the following frame on.
class SceneManager {
public:
    // Registers a builder under a name; the order of registration is the
    // build index (returned). Registering a known name replaces its builder.
    static int RegisterScene(std::string_view name, SceneBuilder builder);
    // At an explicit build index (a gap stays unregistered).
    static void RegisterScene(int buildIndex, std::string_view name, SceneBuilder builder);
    static int sceneCountInBuildSettings();

    // Unknown names or indices are logged and ignored. A later request in the
    // same frame replaces an earlier one. Single unloads every loaded scene
    // (except DontDestroyOnLoad objects) first.
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Null (logged) for an unknown scene.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads the active scene again (same name, fresh objects).
    static void ReloadActive();

    static Scene& GetActiveScene();
    static void SetActiveScene(Scene& scene);
    // Loaded scenes, without the DontDestroyOnLoad one.
    static int sceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(std::string_view name);
    static Scene* GetSceneByBuildIndex(int buildIndex);

    // Fired after a load, once the new scene's objects are awake.
    static inline Event<Scene&, LoadSceneMode> sceneLoaded;
    // Fired before a scene's objects are destroyed.
    static inline Event<Scene&> sceneUnloaded;

    // ---- engine side ----
    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    Scene& dontDestroyOnLoadScene() { return *persistentScene; }
    bool hasPendingLoad() const { return pendingLoad.requested; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Object;

    struct Registration {
        std::string name;
        SceneBuilder builder;
    };
    struct Request {
        bool requested = false;
        int buildIndex = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::shared_ptr<AsyncOperation> operation;
    };

    static SceneManager* Instance();
    int FindIndex(std::string_view name) const;
    bool IsRegistered(int buildIndex) const;
    void Enqueue(int buildIndex, LoadSceneMode mode, std::shared_ptr<AsyncOperation> operation);
    // Engine::Frame, end of frame: advances async loads and performs a due load.
    void ProcessEndOfFrame();
    void PerformLoad(int buildIndex, LoadSceneMode mode);
    void Unload(Scene& scene);
    void UnloadAll();  // engine shutdown
    void DestroyRoots(Engine& engine, Scene& scene);
    std::vector<Scene*> AllScenes() const;  // loaded scenes plus DontDestroyOnLoad

    std::vector<Registration> registry;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistentScene;
    Scene* activeScene = nullptr;
    Request pendingLoad;
};

}  // namespace fc
