#pragma once

#include "engine/core/FrameProfile.h"

namespace fc {

class Scene;

// A module's service that lives beside the scene (physics world, navigation,
// animation, audio, renderer, input). The engine calls these hooks at fixed
// points of the frame, in ascending order(); see docs/ARCHITECTURE.md.
//
// Components reach their subsystem with
//     Engine::Current()->GetOrAddSubsystem<PhysicsWorld>()
// in OnEnable and unregister in OnDisable. The engine destroys every object
// before it shuts subsystems down, so OnDisable always finds its subsystem.
class EngineSubsystem {
public:
    virtual ~EngineSubsystem() = default;

    // Lower runs first within each hook. Read once, when the subsystem is added.
    virtual int order() const { return 0; }
    // Where this subsystem's OnAfterUpdate and OnRender time shows in a frame profile.
    virtual FramePhase profilePhase() const { return FramePhase::OtherSubsystems; }

    // Step 1, before every OnFrameBegin: the window pumps its events into the
    // input feed here, so the snapshot taken at OnFrameBegin holds them.
    virtual void OnPollEvents() {}
    virtual void OnFrameBegin() {}                      // step 1: input snapshot
    virtual void OnPhysicsStep(float /*fixedDeltaTime*/) {}  // step 2, after FixedUpdate
    virtual void OnAfterUpdate(float /*deltaTime*/) {}  // step 3, after delayed calls
    virtual void OnRender() {}                          // step 4, after LateUpdate
    virtual void OnSceneLoaded(Scene& /*scene*/) {}
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
    // After all objects are gone, before the subsystem is deleted.
    virtual void OnShutdown() {}
};

}  // namespace fc
