#pragma once

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace fc {

// The progress of a background scene load. progress climbs to 0.9 over a few
// frames; with allowSceneActivation the scene is then switched in at the end
// of a frame, progress becomes 1 and `completed` fires. A routine may
// `co_await *operation` to wait for it.
class AsyncOperation {
public:
    float progress() const { return currentProgress; }
    bool isDone() const { return done; }

    // False holds the load at 0.9 until set back to true.
    bool allowSceneActivation = true;
    Event<AsyncOperation&> completed;

    bool await_ready() const { return done; }
    void await_suspend(Routine::Handle r) { detail::SuspendRoutine(r, {WaitKind::Predicate, 0.0f, &IsDone, this}); }
    void await_resume() const noexcept {}

private:
    friend class SceneManager;
    static bool IsDone(void* self) { return static_cast<AsyncOperation*>(self)->done; }
    float currentProgress = 0.0f;
    bool done = false;
};

}  // namespace fc
