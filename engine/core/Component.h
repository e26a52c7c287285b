#pragma once

#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace fc {

class Behaviour;
class GameObject;
class Transform;

// Something attached to a GameObject. Plain components (Transform, colliders'
// data, renderers) get the lifecycle hooks below; per-frame callbacks live on
// Behaviour. Construct through GameObject::AddComponent<T>() only; the game
// object is not known in the constructor, so set-up goes in Awake.
class Component : public Object {
public:
    GameObject* gameObject() const { return owner; }
    Transform* transform() const;
    const std::string& name() const override;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    // Plain components are always enabled; Behaviour adds the switch.
    virtual bool enabled() const { return true; }
    // Awake has run (the object has been active at least once).
    bool isAwake() const { return awake; }

    // Forward to the game object (defined in GameObject.h).
    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;

    // Lifecycle: Awake once at the object's first activation, OnEnable/OnDisable
    // each time the component starts/stops taking part, OnDestroy once if awake.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    explicit Component(Kind kind = Kind::Component) : Object(kind) {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;
    friend class ActivationBatch;
    // Null unless this is one (no dynamic_cast on the lifecycle paths).
    Behaviour* asBehaviour();
    bool isTransform() const { return objectKind() == Kind::Transform; }

    GameObject* owner = nullptr;
    bool awake = false;
    bool live = false;           // OnEnable delivered, OnDisable not yet
    bool awaitingBatch = false;  // created inside an ActivationBatch; woken when it closes
    bool destroyNotified = false;  // OnDestroy delivered
};

}  // namespace fc

#include "engine/core/GameObject.h"
