#pragma once

#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/MethodArg.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace fc {

class Behaviour;
class Collider;
class Scene;
class Transform;
struct Collision;
struct ControllerColliderHit;

// A named thing in a scene: tag, layer, active flag, a Transform and components.
// Owned by the engine; create with GameObject::Create or Scene::CreateGameObject,
// remove with Object::Destroy.
class GameObject final : public Object {
public:
    // Into the parent's scene, or the active scene. The object starts active:
    // components added to it wake (Awake, OnEnable) as they are added, unless
    // an ActivationBatch is open (scene builders and prefabs), which wakes
    // them when it closes, after their fields are set.
    static GameObject* Create(std::string_view name = "GameObject", GameObject* parent = nullptr);
    static GameObject* Create(std::string_view name, Transform* parent);
    // With a Transform subclass (RectTransform for UI objects).
    template <typename TTransform>
        requires std::is_base_of_v<Transform, TTransform>
    static GameObject* Create(std::string_view name = "GameObject", GameObject* parent = nullptr);

    const std::string& name() const override { return objectName; }
    void SetName(std::string_view value) { objectName = value; }
    const std::string& tag() const { return objectTag; }
    void SetTag(std::string_view value) { objectTag = value; }
    bool CompareTag(std::string_view value) const { return objectTag == value; }
    int layer() const { return objectLayer; }
    // 0..31; anything else is logged and ignored.
    void SetLayer(int value);

    bool activeSelf() const { return selfActive; }
    bool activeInHierarchy() const { return hierarchyActive; }
    void SetActive(bool value);

    Transform* transform() const { return objectTransform; }
    Scene* scene() const { return ownerScene; }

    // ---- components ----
    // Constructs T (with args) and attaches it. A Transform subclass replaces
    // the transform instead.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    template <typename T> T* GetComponent() const;
    template <typename T> bool TryGetComponent(T*& out) const { return (out = GetComponent<T>()) != nullptr; }
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> void GetComponents(std::vector<T*>& out) const;
    // Depth first, itself included; skips inactive objects unless asked.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // Itself, then up the parents.
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;
    int componentCount() const { return static_cast<int>(components.size()); }
    Component* GetComponentAt(int index) const;

    // ---- methods by name ----
    // Calls the method on every behaviour of this object that registered it.
    // No receiver logs unless requireReceiver is false. Returns how many ran.
    int SendMessage(std::string_view method, const MethodArg& arg = {}, bool requireReceiver = true);
    // Same on this object and every descendant active in the hierarchy.
    int BroadcastMessage(std::string_view method, const MethodArg& arg = {}, bool requireReceiver = true);

    // ---- dispatch for the engine modules (physics, animation) ----
    // Calls fn(Behaviour&) for each behaviour active and enabled right now;
    // safe when callbacks add or remove components.
    template <typename F> void ForEachLiveBehaviour(F&& fn);
    void SendTriggerEnter(Collider& other);
    void SendTriggerStay(Collider& other);
    void SendTriggerExit(Collider& other);
    void SendCollisionEnter(const Collision& collision);
    void SendCollisionStay(const Collision& collision);
    void SendCollisionExit(const Collision& collision);
    void SendControllerColliderHit(const ControllerColliderHit& hit);
    void SendAnimatorIK(int layerIndex);

    // ---- finding (active objects only, in every loaded scene) ----
    // A name, or a path "Canvas/Panel/Button" starting at any object of that
    // first name ("/Canvas/..." starts at a root).
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // The same appended to `out`, which is not cleared (a reused list allocates
    // nothing once it is large enough); returns how many were appended.
    static int FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);
    template <typename T> static T* FindObjectOfType(bool includeInactive = false);
    template <typename T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    ~GameObject() override;

private:
    friend class Engine;
    friend class Scene;
    friend class SceneManager;
    friend class Transform;
    friend class Object;
    friend class Behaviour;
    friend class ActivationBatch;

    GameObject() : Object(Kind::GameObject) {}
    // The per-frame walks a new behaviour of class T takes part in. B is
    // Behaviour, named late: this header is read before Behaviour is complete.
    template <typename B, typename T>
    static void AssignPhases(T& component) {
        static_cast<B&>(component).phases = B::template PhasesOf<T>();
    }
    static GameObject* CreateWith(std::unique_ptr<Transform> transform, std::string_view name, GameObject* parent,
                                  Scene* scene);
    Component* Attach(std::unique_ptr<Component> component);
    Transform* ReplaceTransform(std::unique_ptr<Transform> transform);
    static const std::vector<std::unique_ptr<GameObject>>& AllObjects();
    // Hierarchy access for the templates below, which must not need Transform
    // or Behaviour complete (the headers include each other).
    int ChildObjectCount() const;
    GameObject* ChildObject(int index) const;
    GameObject* ParentObject() const;
    void VisitLiveBehaviours(void (*visit)(void* context, Behaviour& b), void* context);

    // Lifecycle (GameObject.cpp).
    void AdmitComponent(Component& c);  // wake now, or at the end of the open ActivationBatch
    void WakeComponent(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void RefreshHierarchyActive(bool parentActive);
    void ActivateComponents();
    void DeactivateComponents();
    void SetSceneRecursive(Scene* scene);
    void OnParentChanged(Transform* oldParent);
    void RemoveComponent(Component* component);

    std::string objectName;
    std::string objectTag = "Untagged";
    int objectLayer = 0;
    bool selfActive = true;
    bool hierarchyActive = true;
    Transform* objectTransform = nullptr;
    Scene* ownerScene = nullptr;
    int registryIndex = -1;
    int rootSlot = -1;             // index in its scene's roots while it is a root
    bool tearingDown = false;      // its destruction has begun
    bool releaseDeferred = false;  // torn down; leaves its parent at the end of the destroy pass
    std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>> components;  // [0]: transform
};

}  // namespace fc

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace fc {

template <typename TTransform>
    requires std::is_base_of_v<Transform, TTransform>
GameObject* GameObject::Create(std::string_view name, GameObject* parent) {
    return CreateWith(std::make_unique<TTransform>(), name, parent, nullptr);
}

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Component");
    if constexpr (std::is_base_of_v<Transform, T>) {
        if (auto* existing = dynamic_cast<T*>(objectTransform)) return existing;
        return static_cast<T*>(ReplaceTransform(std::make_unique<T>(std::forward<Args>(args)...)));
    } else {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        if constexpr (std::is_base_of_v<Behaviour, T>) AssignPhases<Behaviour>(*component);
        return static_cast<T*>(Attach(std::move(component)));
    }
}

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& c : components) {
        if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    }
    return nullptr;
}

template <typename T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components) {
        if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
    }
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !hierarchyActive) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (int i = 0; i < ChildObjectCount(); ++i) {
        if (T* found = ChildObject(i)->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !hierarchyActive) return;
    GetComponents(out);
    for (int i = 0; i < ChildObjectCount(); ++i) ChildObject(i)->GetComponentsInChildren(out, includeInactive);
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* go = this; go; go = go->ParentObject()) {
        if (!includeInactive && !go->hierarchyActive) continue;
        if (T* found = go->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <typename F>
void GameObject::ForEachLiveBehaviour(F&& fn) {
    VisitLiveBehaviours([](void* context, Behaviour& b) { (*static_cast<std::remove_reference_t<F>*>(context))(b); },
                        const_cast<void*>(static_cast<const void*>(std::addressof(fn))));
}

template <typename T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    for (const auto& go : AllObjects()) {
        if (!go || (!includeInactive && !go->hierarchyActive)) continue;
        if (T* found = go->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (const auto& go : AllObjects()) {
        if (!go || (!includeInactive && !go->hierarchyActive)) continue;
        go->GetComponents(out);
    }
    return out;
}

// ---- Component's forwarding templates ----

template <typename T> T* Component::GetComponent() const { return owner->GetComponent<T>(); }
template <typename T> std::vector<T*> Component::GetComponents() const { return owner->GetComponents<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner->GetComponentsInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent(bool includeInactive) const {
    return owner->GetComponentInParent<T>(includeInactive);
}

}  // namespace fc
