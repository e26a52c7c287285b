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

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    // Holds a pointer: the operation itself must not be copied into the routine.
    struct Awaiter {
        AsyncOperation* operation;
        bool await_ready() const { return operation->done; }
        void await_suspend(Routine::Handle r) const {
            detail::SuspendRoutine(r, {WaitKind::Predicate, 0.0f, &IsDone, operation});
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() { return {this}; }

private:
    friend class SceneManager;
    static bool IsDone(void* self) { return static_cast<AsyncOperation*>(self)->done; }
    float currentProgress = 0.0f;
    bool done = false;
};

}  // namespace fc
