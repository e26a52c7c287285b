#pragma once

#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/WorkerThread.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace fc {

// The value of a task that only reports that it is done.
struct TaskDone {};

enum class TaskStatus { Running, Succeeded, Faulted };

// The result of an asynchronous service operation. It completes once, on a
// service thread, either with a value or with an error text. Continuations
// run after completion (at once if it is already complete):
//   ContinueWith             on the service client's worker thread;
//   ContinueWithOnMainThread on the game's main thread, at the next
//                            MainThreadQueue::Drain (the start of a frame).
// A copy is a second handle to the same task.
template <typename T>
class ServiceTask {
public:
    using Continuation = std::function<void(ServiceTask<T>)>;

    // A running task whose plain continuations go to `worker` (dropped once it is gone).
    explicit ServiceTask(std::weak_ptr<WorkerThread> worker) : state(std::make_shared<State>()) {
        state->worker = std::move(worker);
    }

    // Completed in either way.
    bool IsCompleted() const { return status() != TaskStatus::Running; }
    bool IsFaulted() const { return status() == TaskStatus::Faulted; }
    TaskStatus status() const {
        std::lock_guard lock(state->mutex);
        return state->status;
    }
    // The value of a succeeded task; a default value otherwise.
    T Result() const {
        std::lock_guard lock(state->mutex);
        return state->result;
    }
    std::string Error() const {
        std::lock_guard lock(state->mutex);
        return state->error;
    }

    void ContinueWith(Continuation continuation) {
        if (!continuation) return;
        Add([c = std::move(continuation)](const ServiceTask& self, const std::shared_ptr<WorkerThread>& worker) {
            if (worker) worker->Post([self, c] { c(self); });
        });
    }

    void ContinueWithOnMainThread(Continuation continuation) {
        if (!continuation) return;
        Add([c = std::move(continuation)](const ServiceTask& self, const std::shared_ptr<WorkerThread>&) {
            MainThreadQueue::Post([self, c] { c(self); });
        });
    }

    // ---- the service side ----
    // The first completion wins; later ones are ignored.
    void SetResult(T value) { Complete(TaskStatus::Succeeded, std::move(value), {}); }
    void SetError(std::string error) { Complete(TaskStatus::Faulted, T{}, std::move(error)); }

private:
    // Stored continuations get the task as an argument rather than holding
    // it, so a task that never completes is not kept alive by itself.
    using Dispatch = std::function<void(const ServiceTask&, const std::shared_ptr<WorkerThread>&)>;

    struct State {
        mutable std::mutex mutex;
        TaskStatus status = TaskStatus::Running;
        T result{};
        std::string error;
        std::weak_ptr<WorkerThread> worker;
        std::vector<Dispatch> continuations;
    };

    void Add(Dispatch dispatch) {
        std::unique_lock lock(state->mutex);
        if (state->status == TaskStatus::Running) {
            state->continuations.push_back(std::move(dispatch));
            return;
        }
        auto worker = state->worker.lock();
        lock.unlock();
        dispatch(*this, worker);
    }

    void Complete(TaskStatus status, T value, std::string error) {
        std::vector<Dispatch> ready;
        std::shared_ptr<WorkerThread> worker;
        {
            std::lock_guard lock(state->mutex);
            if (state->status != TaskStatus::Running) return;
            state->status = status;
            state->result = std::move(value);
            state->error = std::move(error);
            ready.swap(state->continuations);
            worker = state->worker.lock();
        }
        for (auto& dispatch : ready) dispatch(*this, worker);
    }

    std::shared_ptr<State> state;
};

}  // namespace fc
