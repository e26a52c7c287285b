#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace fc {

Scene::Scene(std::string name, int buildIndex) : sceneName(std::move(name)), index(buildIndex) {}

GameObject* Scene::CreateGameObject(std::string_view name, GameObject* parent) {
    return GameObject::CreateWith(std::make_unique<Transform>(), name, parent, this);
}

GameObject* Scene::CreateWithTransform(std::unique_ptr<Transform> transform, std::string_view name,
                                       GameObject* parent) {
    return GameObject::CreateWith(std::move(transform), name, parent, this);
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
    if (nameOrPath.empty()) return nullptr;
    if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view first = nameOrPath.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
    for (GameObject* root : roots) {
        if (!root->activeInHierarchy() || root->name() != first) continue;
        if (rest.empty()) return root;
        Transform* found = root->transform()->Find(rest);
        if (found && found->gameObject()->activeInHierarchy()) return found->gameObject();
    }
    return nullptr;
}

void Scene::AddRoot(GameObject* go) {
    if (std::find(roots.begin(), roots.end(), go) == roots.end()) roots.push_back(go);
}

void Scene::RemoveRoot(GameObject* go) { roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end()); }

}  // namespace fc
