#pragma once

#include "engine/core/ActivationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

#include <functional>
#include <utility>

namespace fc {

// A prefab is a factory: GameObject* MakeBullet(Scene&) (or a lambda binding
// more arguments). Fields of components hold one as a Prefab.
using Prefab = std::function<GameObject*(Scene&)>;

namespace detail {
template <typename F>
GameObject* MakeFromPrefab(F&& make) {
    if constexpr (std::is_same_v<std::remove_cvref_t<F>, Prefab>) {
        if (!make) {
            Log::Warning("Instantiate: empty prefab; nothing created");
            return nullptr;
        }
    }
    GameObject* go = make(SceneManager::GetActiveScene());
    if (!go) Log::Warning("Instantiate: the prefab created nothing");
    return go;
}
}  // namespace detail

// Runs the factory in the active scene inside an ActivationBatch: the new
// objects wake after placement.
template <typename F>
GameObject* Instantiate(F&& make) {
    ActivationBatch batch;
    return detail::MakeFromPrefab(std::forward<F>(make));
}

// Under `parent`, keeping the prefab's local pose.
template <typename F>
GameObject* Instantiate(F&& make, Transform* parent) {
    ActivationBatch batch;
    GameObject* go = detail::MakeFromPrefab(std::forward<F>(make));
    if (go && parent) go->transform()->SetParent(parent, false);
    return go;
}

// At a world position and rotation, optionally under `parent`.
template <typename F>
GameObject* Instantiate(F&& make, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) {
    ActivationBatch batch;
    GameObject* go = detail::MakeFromPrefab(std::forward<F>(make));
    if (!go) return nullptr;
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetPositionAndRotation(position, rotation);
    return go;
}

}  // namespace fc
