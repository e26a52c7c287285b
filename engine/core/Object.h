#pragma once

#include "engine/core/ObjectHandle.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

namespace fc {

// Base of everything that lives in a scene (GameObject, Component). Objects are
// owned by the engine; game code holds raw pointers for the current frame and
// Ref<T> for anything that may outlive the target.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // A component's name is its game object's name.
    virtual const std::string& name() const = 0;
    int GetInstanceID() const { return instanceId; }
    ObjectHandle handle() const { return liveHandle; }

    // Destroy: the object goes at the end of the current frame, or `delay`
    // seconds of scaled time later (even when inactive). A second Destroy of the
    // same object does nothing; null is ignored.
    static void Destroy(Object* obj, float delay = 0.0f);
    // Now, inside the call. Avoid from a callback of the object itself.
    static void DestroyImmediate(Object* obj);
    // The object's root (or the component's game object's root) survives scene loads.
    static void DontDestroyOnLoad(Object* obj);

    // True once Destroy was requested (the object still exists until the end of the frame).
    bool isDestroying() const { return destroyRequested; }

    // Objects and components live in the BlockPool (see there).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    // Over-aligned classes keep the aligned heap.
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* block, std::size_t size, std::align_val_t alignment) noexcept;

protected:
    // What the object is, so the engine's hot paths need no dynamic_cast.
    enum class Kind : std::uint8_t { Component, GameObject, Transform, Behaviour };
    explicit Object(Kind kind = Kind::Component);
    Kind objectKind() const { return kind; }

private:
    friend class Engine;
    friend class GameObject;
    int instanceId;
    ObjectHandle liveHandle;
    Kind kind;
    bool destroyRequested = false;
};

}  // namespace fc
