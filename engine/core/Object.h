#pragma once

#include "engine/core/ObjectHandle.h"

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

protected:
    Object();

private:
    friend class Engine;
    friend class GameObject;
    int instanceId;
    ObjectHandle liveHandle;
    bool destroyRequested = false;
};

}  // namespace fc
