/*
 * Creates a scene's objects, finds them by path and keeps the list of its roots. Each root stores
 * its own slot, so a removal nulls that slot and counts a gap instead of shifting the rest.
 * Reading the roots through rootGameObjects() closes the gaps first, which can change slot numbers
 * even from a const call.
 */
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
    // "/Canvas/Panel" gives first "Canvas" and rest "Panel". With no further slash rest is empty
    // and the root itself is the match.
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
    for (GameObject* root : rootGameObjects()) {
        if (!root->activeInHierarchy() || root->name() != first) continue;
        if (rest.empty()) return root;
        Transform* found = root->transform()->Find(rest);
        if (found && found->gameObject()->activeInHierarchy()) return found->gameObject();
    }
    return nullptr;
}

const std::vector<GameObject*>& Scene::rootGameObjects() const {
    CompactRoots();
    return roots;
}

void Scene::AddRoot(GameObject* go) {
    if (go->rootSlot >= 0) return;
    go->rootSlot = static_cast<int>(roots.size());
    roots.push_back(go);
}

void Scene::RemoveRoot(GameObject* go) {
    const int slot = go->rootSlot;
    if (slot < 0 || slot >= static_cast<int>(roots.size()) || roots[static_cast<std::size_t>(slot)] != go) return;
    go->rootSlot = -1;
    roots[static_cast<std::size_t>(slot)] = nullptr;
    ++rootGaps;
    // Trimming the back keeps LastRoot() on a live root without compacting. From A, B, C, removing
    // B leaves one gap; removing C then pops two slots and the count is 0 again.
    while (!roots.empty() && !roots.back()) {
        roots.pop_back();
        --rootGaps;
    }
}

void Scene::CompactRoots() const {
    if (rootGaps == 0) return;
    std::size_t out = 0;
    for (GameObject* go : roots) {
        if (!go) continue;
        go->rootSlot = static_cast<int>(out);
        roots[out++] = go;
    }
    roots.resize(out);
    rootGaps = 0;
}

GameObject* Scene::LastRoot() const { return roots.empty() ? nullptr : roots.back(); }

void Scene::RenumberRoots() {
    // Closing the gaps first keeps the loop from dereferencing a null entry. The loop is still
    // needed, as CompactRoots() returns early when there are no gaps.
    CompactRoots();
    for (std::size_t i = 0; i < roots.size(); ++i) roots[i]->rootSlot = static_cast<int>(i);
}

}  // namespace fc
