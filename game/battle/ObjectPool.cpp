/*
 * Recycles objects: Spawn takes the most recently parked instance or builds one through Make, and
 * Release finds the owning pool through the PooledObject mark and parks the object there. Make
 * sets the mark's pool link, slot and hook list once. The parked flag changes in Park and Spawn
 * and keeps an object from entering the free list twice. Deactivate mode switches a parked object
 * off, while KeepActive mode moves it to the spot that belongs to its slot.
 */
#include "game/battle/ObjectPool.h"

#include "engine/core/ActivationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "game/battle/PooledObject.h"

#include <utility>

namespace fc {

std::shared_ptr<ObjectPool> ObjectPool::Create(std::string name, Prefab prefab, Parking parking) {
    // The constructor is private, so make_shared cannot reach it; the shared_ptr must exist before
    // Make calls weak_from_this, or the marks would hold an empty link.
    return std::shared_ptr<ObjectPool>(new ObjectPool(std::move(name), std::move(prefab), parking));
}

ObjectPool::ObjectPool(std::string name, Prefab prefab, Parking parking)
    : poolName(std::move(name)), prefab(std::move(prefab)), parkingMode(parking) {}

Vector3 ObjectPool::ParkingSpot(int slot) {
    constexpr int row = 64;
    constexpr float spacing = 4.0f;
    // Rows of 64 spots, 4 units apart: slot 70 is the seventh spot of the second row, at (24,
    // -2000, 4).
    return {static_cast<float>(slot % row) * spacing, -2000.0f, static_cast<float>(slot / row) * spacing};
}

GameObject* ObjectPool::Make(Scene& scene, const Vector3& position, const Quaternion& rotation) {
    if (!prefab) {
        Log::Warning("ObjectPool '" + poolName + "': no template; nothing spawned");
        return nullptr;
    }
    // One batch around making and placing, as Instantiate does: the new
    // object wakes where it was put.
    ActivationBatch batch;
    GameObject* go = prefab(scene);
    if (!go) {
        Log::Warning("ObjectPool '" + poolName + "': the template made nothing");
        return nullptr;
    }
    go->transform()->SetPositionAndRotation(position, rotation);
    auto* mark = go->AddComponent<PooledObject>();
    mark->pool = weak_from_this();
    mark->slot = created++;
    // The hooks are gathered once here, so Spawn and Park need no search; a component added to the
    // object later is not told.
    for (int i = 0; i < go->componentCount(); ++i) {
        if (auto* hook = dynamic_cast<IPooled*>(go->GetComponentAt(i))) mark->hooks.push_back(hook);
    }
    return go;
}

void ObjectPool::Prewarm(Scene& scene, int count) {
    for (int i = 0; i < count; ++i) {
        // created is read before Make raises it, so the spot is the one for the slot the new
        // object is about to get.
        GameObject* go = Make(scene, ParkingSpot(created), Quaternion::identity);
        if (!go) return;
        Park(*go);
    }
}

void ObjectPool::WakeParked() {
    if (parkingMode != Parking::Deactivate) return;
    for (const Ref<GameObject>& go : parked) {
        if (!go || go->activeSelf()) continue;
        go->SetActive(true);
        go->SetActive(false);
    }
}

void ObjectPool::Park(GameObject& go) {
    auto* mark = go.GetComponent<PooledObject>();
    // A second release of the same object stops here; otherwise it would be listed twice and
    // handed to two users.
    if (!mark || mark->parked) return;
    mark->parked = true;
    // The hooks run before the object is switched off or moved, so they still find it where it was
    // released.
    for (IPooled* hook : mark->hooks) hook->OnReturnedToPool();
    if (parkingMode == Parking::Deactivate) {
        go.SetActive(false);
    } else {
        go.transform()->SetPosition(ParkingSpot(mark->slot));
    }
    parked.emplace_back(&go);
}

GameObject* ObjectPool::Spawn(const Vector3& position, const Quaternion& rotation) {
    GameObject* go = nullptr;
    // Entries whose object no longer exists are dropped on the way to a usable one.
    while (!parked.empty() && !go) {
        go = parked.back().get();
        parked.pop_back();
    }
    if (!go) {
        go = Make(SceneManager::GetActiveScene(), position, rotation);
        if (!go) return nullptr;
        for (IPooled* hook : go->GetComponent<PooledObject>()->hooks) hook->OnTakenFromPool();
        return go;
    }
    auto* mark = go->GetComponent<PooledObject>();
    mark->parked = false;
    go->transform()->SetPositionAndRotation(position, rotation);
    // Hooks first: an object that wakes below must find its state reset.
    for (IPooled* hook : mark->hooks) hook->OnTakenFromPool();
    if (parkingMode == Parking::Deactivate) go->SetActive(true);
    return go;
}

bool ObjectPool::Release(GameObject* go) {
    if (!go) return false;
    auto* mark = go->GetComponent<PooledObject>();
    if (!mark) return false;
    // The locked pointer keeps the pool alive until Park is done, even if its last holder lets go
    // meanwhile.
    std::shared_ptr<ObjectPool> owner = mark->pool.lock();
    if (!owner) return false;
    owner->Park(*go);
    return true;
}

}  // namespace fc

namespace fc {

bool ObjectPool::Owns(const GameObject* go) {
    const auto* mark = go ? go->GetComponent<PooledObject>() : nullptr;
    return mark && !mark->pool.expired();
}

}  // namespace fc
