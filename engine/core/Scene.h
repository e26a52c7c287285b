#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace fc {

class GameObject;
class Transform;

// A loaded set of objects. Owned by the SceneManager; an unloaded scene's
// objects are destroyed with it. References to a Scene are valid while it is
// loaded (and the DontDestroyOnLoad scene lives as long as the engine).
class Scene {
public:
    Scene(std::string name, int buildIndex);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return sceneName; }
    // -1 for scenes that are not registered (the start-up scene, DontDestroyOnLoad).
    int buildIndex() const { return index; }
    bool isLoaded() const { return loaded; }
    int rootCount() const { return static_cast<int>(roots.size() - rootGaps); }

    // Root objects in creation (or re-parenting) order.
    const std::vector<GameObject*>& rootGameObjects() const;
    std::vector<GameObject*> GetRootGameObjects() const { return rootGameObjects(); }

    // A new active object in this scene (the parent's scene when a parent is given).
    GameObject* CreateGameObject(std::string_view name = "GameObject", GameObject* parent = nullptr);
    template <typename TTransform>
    GameObject* CreateGameObject(std::string_view name = "GameObject", GameObject* parent = nullptr);

    // An active object of this scene by name or path ("Canvas/Panel").
    GameObject* Find(std::string_view nameOrPath) const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;
    friend class Transform;
    friend class Object;
    GameObject* CreateWithTransform(std::unique_ptr<Transform> transform, std::string_view name, GameObject* parent);
    // O(1): each root knows its slot. Removal leaves a gap (none at the back),
    // closed when the roots are next read.
    void AddRoot(GameObject* go);
    void RemoveRoot(GameObject* go);
    void CompactRoots() const;
    // The last root, or null (unloading goes from the back).
    GameObject* LastRoot() const;
    // Renumbers after a reorder (sibling index changes).
    void RenumberRoots();

    std::string sceneName;
    int index;
    bool loaded = false;
    mutable std::vector<GameObject*> roots;  // null: a gap
    mutable std::size_t rootGaps = 0;
};

}  // namespace fc

#include "engine/core/GameObject.h"

namespace fc {

template <typename TTransform>
GameObject* Scene::CreateGameObject(std::string_view name, GameObject* parent) {
    static_assert(std::is_base_of_v<Transform, TTransform>, "CreateGameObject<T>: T must derive from Transform");
    return CreateWithTransform(std::make_unique<TTransform>(), name, parent);
}

}  // namespace fc
