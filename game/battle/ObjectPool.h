#pragma once

#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <memory>
#include <string>
#include <vector>

namespace fc {

class GameObject;
class Scene;

// What a component of a pooled object does when the pool hands the object
// out again or takes it back (a bullet resets its flight, parks its body).
class IPooled {
public:
    virtual void OnTakenFromPool() {}
    virtual void OnReturnedToPool() {}

protected:
    ~IPooled() = default;
};

// A template (prefab) whose instances are used again instead of being
// destroyed: bullets, impact puffs, anything spawned many times a second.
// Spawning takes a parked instance (or makes one when none is free) and puts
// it at the given pose; Release parks it. Behaviour matches instantiating and
// destroying: a deactivated object wakes again through OnEnable, and objects
// that must stay active (bodies in the physics world, which would otherwise
// be rebuilt) park through their IPooled components instead.
//
// Components hold a pool through shared_ptr; instances hold it weakly, so an
// instance that outlives every holder is simply destroyed.
class ObjectPool : public std::enable_shared_from_this<ObjectPool> {
public:
    enum class Parking {
        Deactivate,  // parked objects are switched off
        KeepActive,  // parked objects stay on; their IPooled components park them
    };

    static std::shared_ptr<ObjectPool> Create(std::string name, Prefab prefab, Parking parking = Parking::Deactivate);

    // Makes `count` parked instances in `scene` now (a scene builder's
    // warm-up), so the first shots do not build objects.
    void Prewarm(Scene& scene, int count);
    // Wakes the parked instances: those made while a scene was being built
    // wake only when first switched on, and set up their buffers then. Each is
    // switched on and parked again, so that its first use allocates nothing.
    // Pools whose objects stay active need none of this.
    void WakeParked();
    // A parked instance, or a new one, at the pose. Null when the template
    // makes nothing.
    GameObject* Spawn(const Vector3& position, const Quaternion& rotation);
    // Parks `go` when it came from a live pool; false otherwise (the caller
    // destroys it then).
    static bool Release(GameObject* go);
    // `go` came from a pool that still lives.
    static bool Owns(const GameObject* go);

    const std::string& name() const { return poolName; }
    Parking parking() const { return parkingMode; }
    int freeCount() const { return static_cast<int>(parked.size()); }
    int createdCount() const { return created; }
    // Where a parked object that stays active waits: far below the field,
    // each instance on its own spot so parked bodies never touch.
    static Vector3 ParkingSpot(int slot);

private:
    ObjectPool(std::string name, Prefab prefab, Parking parking);
    GameObject* Make(Scene& scene, const Vector3& position, const Quaternion& rotation);
    void Park(GameObject& go);

    std::string poolName;
    Prefab prefab;
    Parking parkingMode;
    std::vector<Ref<GameObject>> parked;
    int created = 0;
};

}  // namespace fc
