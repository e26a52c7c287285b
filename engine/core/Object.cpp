/*
 * Gives scene objects their identity and storage, and lets them be destroyed or kept across scene
 * loads. Construction takes an instance id and a liveness handle; destruction releases the handle,
 * so each Ref to the object then reads as null. Destroy requests go to the current engine, and
 * without one they only log an error.
 */
#include "engine/core/Object.h"

#include "engine/core/BlockPool.h"
#include "engine/core/Engine.h"
#include "engine/platform/Log.h"

namespace fc {

namespace {
// Incremented before use, so the first object gets 1.
int nextInstanceId = 0;
}

Object::Object(Kind k) : instanceId(++nextInstanceId), liveHandle(ObjectHandle::Acquire()), kind(k) {}

Object::~Object() { ObjectHandle::Release(liveHandle); }

void* Object::operator new(std::size_t size) { return BlockPool::Allocate(size); }

// The virtual destructor makes size that of the most derived class, matching what Allocate was
// given.
void Object::operator delete(void* block, std::size_t size) noexcept { BlockPool::Free(block, size); }

void* Object::operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }

void Object::operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept {
    ::operator delete(block, alignment);
}

void Object::Destroy(Object* obj, float delay) {
    if (!obj) return;
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("Object::Destroy: no engine is running; nothing destroyed");
        return;
    }
    engine->RequestDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj) return;
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("Object::DestroyImmediate: no engine is running; nothing destroyed");
        return;
    }
    engine->DestroyNow(obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
    if (!obj) return;
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("Object::DontDestroyOnLoad: no engine is running");
        return;
    }
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    }
    if (!go) return;
    // The move is made at the root, so a child or component takes its whole hierarchy along.
    GameObject* root = go->transform()->root()->gameObject();
    Scene& keep = engine->sceneManager().dontDestroyOnLoadScene();
    if (root->scene() == &keep) return;
    // Must come before SetSceneRecursive, after which root no longer leads to its old scene.
    if (root->scene()) root->scene()->RemoveRoot(root);
    root->SetSceneRecursive(&keep);
    keep.AddRoot(root);
}

}  // namespace fc
