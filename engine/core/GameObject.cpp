/*
 * Builds game objects, runs their components through wake, enable and disable, and finds or
 * messages them. New components end in AdmitComponent, which queues them for an open batch or
 * wakes and enables them if the object is active. Activity is cached in hierarchyActive; SetActive
 * and reparenting recompute it through RefreshHierarchyActive, which runs the component hooks and
 * then walks the children. Hooks can change the object while it is being walked, so component
 * loops go by index and re-read state.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"

#include <string>

namespace fc {

namespace {

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace

GameObject::~GameObject() = default;

// ---- creation ----

GameObject* GameObject::Create(std::string_view name, GameObject* parent) {
    return CreateWith(std::make_unique<Transform>(), name, parent, nullptr);
}

GameObject* GameObject::Create(std::string_view name, Transform* parent) {
    return Create(name, parent ? parent->gameObject() : nullptr);
}

// A parent decides the scene, even over an explicit `scene`; with neither, the active scene is
// used. Returns null when no engine runs or it is shutting down, so callers must check.
GameObject* GameObject::CreateWith(std::unique_ptr<Transform> transform, std::string_view name, GameObject* parent,
                                   Scene* scene) {
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("GameObject::Create " + Quote(name) + ": no engine is running");
        return nullptr;
    }
    if (engine->isShuttingDown()) {
        Log::Warning("GameObject::Create " + Quote(name) + " refused: the engine is shutting down");
        return nullptr;
    }
    GameObject* go = engine->Register(std::unique_ptr<GameObject>(new GameObject()));
    go->components.reserve(4);  // the transform and a few components without regrowing
    go->objectName = name;
    go->ownerScene = parent ? parent->ownerScene : (scene ? scene : &SceneManager::GetActiveScene());
    // Taken before the move below empties `transform`. Pushing it first keeps the transform at
    // components[0], the slot ReplaceTransform overwrites.
    Transform* t = transform.get();
    t->owner = go;
    go->objectTransform = t;
    go->components.push_back(std::move(transform));
    if (parent) {
        t->AttachTo(parent->objectTransform, parent->objectTransform->childCount());
        // selfActive starts true, so the parent's flag alone gives the result; under an inactive
        // parent the transform is not woken yet.
        go->hierarchyActive = parent->hierarchyActive;
    } else {
        go->ownerScene->AddRoot(go);
    }
    go->AdmitComponent(*t);
    return go;
}

// ---- components ----

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // Set before AdmitComponent, because Awake and OnEnable may run inside that call and look up
    // sibling components through the owner.
    c->owner = this;
    components.push_back(std::move(component));
    AdmitComponent(*c);
    return c;
}

void GameObject::AdmitComponent(Component& c) {
    Engine* engine = Engine::Current();
    if (engine && engine->batchDepth > 0) {
        // While this is set, WakeComponent and EnableComponent return early, so activating the
        // object cannot wake the component ahead of its batch.
        c.awaitingBatch = true;
        engine->batchComponents.emplace_back(&c);
        return;
    }
    if (!hierarchyActive) return;  // wakes when the object is first activated
    // Awake may destroy the component or deactivate the object, so both are checked again before
    // enabling. A component that is not enabled still gets its Awake.
    const Ref<Component> alive(&c);
    WakeComponent(c);
    if (alive && hierarchyActive && c.enabled()) EnableComponent(c);
}

// The old transform is copied first, then gets OnDisable if live and OnDestroy if it was ever
// awake. objectTransform is repointed before the assignment to components[0] deletes the old one,
// so it does not dangle; raw pointers to the old transform kept elsewhere do.
Transform* GameObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
    Transform* old = objectTransform;
    Transform* t = transform.get();
    t->owner = this;
    t->CopyFrom(*old);
    DisableComponent(*old);
    if (old->awake) old->OnDestroy();
    objectTransform = t;
    components[0] = std::move(transform);  // deletes the old one, now detached
    AdmitComponent(*t);
    return t;
}

Component* GameObject::GetComponentAt(int index) const {
    if (index < 0 || index >= componentCount()) {
        Log::Warning("GetComponentAt(" + std::to_string(index) + ") out of range on " + Quote(objectName));
        return nullptr;
    }
    return components[index].get();
}

void GameObject::RemoveComponent(Component* component) {
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (components[i].get() == component) {
            components.erase(components.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void GameObject::SetLayer(int value) {
    if (value < 0 || value >= LayerMask::layerCount) {
        Log::Warning("SetLayer(" + std::to_string(value) + ") on " + Quote(objectName) + ": layers are 0..31");
        return;
    }
    objectLayer = value;
}

// ---- lifecycle ----

void GameObject::WakeComponent(Component& c) {
    if (c.awake || c.awaitingBatch) return;
    // Set before the call, so Awake runs at most once per component, even if it leads back here.
    c.awake = true;
    c.Awake();
}

// Requires an earlier Awake. The live flag and the engine's list are updated before OnEnable, so
// code called from that hook already finds the component live.
void GameObject::EnableComponent(Component& c) {
    if (c.live || !c.awake || c.awaitingBatch || c.isDestroying()) return;
    c.live = true;
    if (Behaviour* b = c.asBehaviour()) {
        if (Engine* engine = Engine::Current()) engine->AddLive(b);
    }
    c.OnEnable();
}

void GameObject::DisableComponent(Component& c) {
    if (!c.live) return;
    // Cleared before OnDisable, so a nested call from that hook returns at once. The check above
    // also means a component that was never enabled gets no OnDisable.
    c.live = false;
    if (Behaviour* b = c.asBehaviour()) {
        if (Engine* engine = Engine::Current()) engine->RemoveLive(b);
    }
    c.OnDisable();
}

void GameObject::SetActive(bool value) {
    if (selfActive == value) return;
    selfActive = value;
    const Transform* p = objectTransform->parent();
    // Under an inactive parent, SetActive(true) only records the flag: false && true stays false,
    // and no hook runs until the parent becomes active.
    RefreshHierarchyActive(p ? p->gameObject()->hierarchyActive : true);
}

void GameObject::RefreshHierarchyActive(bool parentActive) {
    const bool nowActive = parentActive && selfActive;
    // Children depend only on this flag and their own, so an unchanged result ends the walk. When
    // a parent is switched off, a child with selfActive false is already inactive and its subtree
    // is not visited.
    if (nowActive == hierarchyActive) return;
    hierarchyActive = nowActive;
    if (nowActive) {
        ActivateComponents();
    } else {
        DeactivateComponents();
    }
    // Children follow this object's state as it is after the callbacks above.
    for (int i = 0; i < objectTransform->childCount(); ++i) {
        objectTransform->GetChild(i)->gameObject()->RefreshHierarchyActive(hierarchyActive);
    }
}

void GameObject::ActivateComponents() {
    // Both conditions are re-read each round: a hook may add components, or deactivate the object,
    // which stops the loop.
    for (std::size_t i = 0; i < components.size() && hierarchyActive; ++i) {
        Component& c = *components[i];
        if (c.awaitingBatch) continue;
        const Ref<Component> alive(&c);
        WakeComponent(c);
        if (alive && hierarchyActive && c.enabled()) EnableComponent(c);
    }
}

void GameObject::DeactivateComponents() {
    Engine* engine = Engine::Current();
    for (std::size_t i = 0; i < components.size() && !hierarchyActive; ++i) {
        Component& c = *components[i];
        DisableComponent(c);
        // Routines end with the object's activity, also for behaviours that
        // were merely disabled. Delayed calls go on: they end only with
        // CancelInvoke or the object's destruction.
        if (Behaviour* b = c.asBehaviour(); b && engine) engine->coroutines().StopAll(*b);
    }
}

void GameObject::SetSceneRecursive(Scene* scene) {
    ownerScene = scene;
    for (int i = 0; i < objectTransform->childCount(); ++i) {
        objectTransform->GetChild(i)->gameObject()->SetSceneRecursive(scene);
    }
}

// Expects the transform to hold its new parent already; a null `oldParent` means the object was a
// root. It must leave its old scene's roots before SetSceneRecursive overwrites ownerScene.
// Detaching keeps the current scene and makes the object a root there.
void GameObject::OnParentChanged(Transform* oldParent) {
    Transform* p = objectTransform->parent();
    if (!oldParent && ownerScene) ownerScene->RemoveRoot(this);
    if (p) {
        SetSceneRecursive(p->gameObject()->ownerScene);
    } else if (ownerScene) {
        ownerScene->AddRoot(this);
    }
    // Done last, so hooks fired by a change of activity see the new scene and root list.
    RefreshHierarchyActive(p ? p->gameObject()->hierarchyActive : true);
}

// ---- hierarchy access for the templates ----

int GameObject::ChildObjectCount() const { return objectTransform->childCount(); }

GameObject* GameObject::ChildObject(int index) const { return objectTransform->GetChild(index)->gameObject(); }

GameObject* GameObject::ParentObject() const {
    const Transform* p = objectTransform->parent();
    return p ? p->gameObject() : nullptr;
}

void GameObject::VisitLiveBehaviours(void (*visit)(void* context, Behaviour& b), void* context) {
    // Index loop with a size re-check: a callback may add or destroy components.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Behaviour* b = components[i]->asBehaviour();
        // Asked right before each call, so a behaviour disabled by an earlier callback is skipped.
        if (b && b->isActiveAndEnabled()) visit(context, *b);
    }
}

void GameObject::SendTriggerEnter(Collider& other) {
    ForEachLiveBehaviour([&](Behaviour& b) { b.OnTriggerEnter(other); });
}
void GameObject::SendTriggerStay(Collider& other) {
    ForEachLiveBehaviour([&](Behaviour& b) { b.OnTriggerStay(other); });
}
void GameObject::SendTriggerExit(Collider& other) {
    ForEachLiveBehaviour([&](Behaviour& b) { b.OnTriggerExit(other); });
}
void GameObject::SendCollisionEnter(const Collision& collision) {
    ForEachLiveBehaviour([&](Behaviour& b) { b.OnCollisionEnter(collision); });
}
void GameObject::SendCollisionStay(const Collision& collision) {
    ForEachLiveBehaviour([&](Behaviour& b) { b.OnCollisionStay(collision); });
}
void GameObject::SendCollisionExit(const Collision& collision) {
    ForEachLiveBehaviour([&](Behaviour& b) { b.OnCollisionExit(collision); });
}
void GameObject::SendControllerColliderHit(const ControllerColliderHit& hit) {
    ForEachLiveBehaviour([&](Behaviour& b) { b.OnControllerColliderHit(hit); });
}
void GameObject::SendAnimatorIK(int layerIndex) {
    ForEachLiveBehaviour([&](Behaviour& b) { b.OnAnimatorIK(layerIndex); });
}

// ---- methods by name ----

int GameObject::SendMessage(std::string_view method, const MethodArg& arg, bool requireReceiver) {
    int called = 0;
    for (std::size_t i = 0; i < components.size(); ++i) {
        // Unlike the Send hooks above, this loop does not test for active or enabled, so
        // behaviours of an inactive object are asked too.
        Behaviour* b = components[i]->asBehaviour();
        if (b && b->CallIfPresent(method, arg)) ++called;
    }
    if (called == 0 && requireReceiver) {
        Log::Warning("SendMessage " + Quote(method) + " on " + Quote(objectName) + " has no receiver");
    }
    return called;
}

int GameObject::BroadcastMessage(std::string_view method, const MethodArg& arg, bool requireReceiver) {
    // Inner calls pass false, so only the outermost one can warn, once, about the total.
    int called = SendMessage(method, arg, false);
    for (int i = 0; i < objectTransform->childCount(); ++i) {
        GameObject* child = objectTransform->GetChild(i)->gameObject();
        // An inactive child cuts off its whole subtree; the starting object itself is not checked.
        if (child->hierarchyActive) called += child->BroadcastMessage(method, arg, false);
    }
    if (called == 0 && requireReceiver) {
        Log::Warning("BroadcastMessage " + Quote(method) + " from " + Quote(objectName) + " has no receiver");
    }
    return called;
}

// ---- finding ----

const std::vector<std::unique_ptr<GameObject>>& GameObject::AllObjects() {
    // The result is a reference, so the case without an engine needs a list that outlives the
    // call.
    static const std::vector<std::unique_ptr<GameObject>> none;
    Engine* engine = Engine::Current();
    return engine ? engine->objects() : none;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Engine* engine = Engine::Current();
    if (!engine || nameOrPath.empty()) return nullptr;
    const bool absolute = nameOrPath.front() == '/';
    if (absolute) nameOrPath.remove_prefix(1);
    // "/Canvas/Panel" gives absolute, first "Canvas" and rest "Panel". Without a slash, find
    // returns npos and substr(0, npos) keeps the whole name.
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view first = nameOrPath.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
    // A path starts at a root when absolute; otherwise at any object of that name.
    for (const auto& go : engine->objects()) {
        if (!go || !go->hierarchyActive || go->objectName != first) continue;
        if (absolute && go->objectTransform->parent()) continue;
        if (rest.empty()) return go.get();
        Transform* found = go->objectTransform->Find(rest);
        // A missing or inactive target does not end the search: another object with the same first
        // name may still lead to an active one.
        if (found && found->gameObject()->hierarchyActive) return found->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (const auto& go : AllObjects()) {
        if (go && go->hierarchyActive && go->objectTag == tag) return go.get();
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    for (const auto& go : AllObjects()) {
        if (go && go->hierarchyActive && go->objectTag == tag) found.push_back(go.get());
    }
    return found;
}

int GameObject::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
    const std::size_t before = out.size();
    for (const auto& go : AllObjects()) {
        if (go && go->hierarchyActive && go->objectTag == tag) out.push_back(go.get());
    }
    // Entries already in `out` are not counted: 3 before and 5 after returns 2.
    return static_cast<int>(out.size() - before);
}

}  // namespace fc
