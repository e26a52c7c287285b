/*
 * Keeps three process-wide lists of render components. Renderers store their own list index for
 * constant-time removal, at the cost of order; cameras and lights are searched linearly and stay
 * in order.
 */
#include "engine/render/RenderRegistry.h"

#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace fc {

std::vector<MeshRenderer*>& RenderRegistry::rendererList() {
    static std::vector<MeshRenderer*> list;
    return list;
}

std::vector<Camera*>& RenderRegistry::cameraList() {
    static std::vector<Camera*> list;
    return list;
}

std::vector<Light*>& RenderRegistry::lightList() {
    static std::vector<Light*> list;
    return list;
}

void RenderRegistry::Add(MeshRenderer* renderer) {
    // A slot of 0 or more means already listed, so a repeated Add does nothing.
    if (renderer->registrySlot >= 0) return;
    auto& list = rendererList();
    renderer->registrySlot = static_cast<int>(list.size());
    list.push_back(renderer);
}

// Moves the last renderer into the freed slot and updates its index.
void RenderRegistry::Remove(MeshRenderer* renderer) {
    const int slot = renderer->registrySlot;
    if (slot < 0) return;
    auto& list = rendererList();
    MeshRenderer* last = list.back();
    list[slot] = last;
    last->registrySlot = slot;
    list.pop_back();
    // Must come last: when the renderer is itself the last entry, the lines above write its old
    // slot back.
    renderer->registrySlot = -1;
}

namespace {
template <typename T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <typename T>
void RemoveKeepingOrder(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

void RenderRegistry::Add(Camera* camera) { AddOnce(cameraList(), camera); }
void RenderRegistry::Remove(Camera* camera) { RemoveKeepingOrder(cameraList(), camera); }
void RenderRegistry::Add(Light* light) { AddOnce(lightList(), light); }
void RenderRegistry::Remove(Light* light) { RemoveKeepingOrder(lightList(), light); }

}  // namespace fc
