/*
 * Queues callbacks under a mutex and runs them in batches on the thread that drains. Post appends
 * to the pending list; Drain takes the whole list at once and runs it with the mutex released, so
 * a callback can post again without deadlocking.
 */
#include "engine/platform/MainThreadQueue.h"

#include "engine/platform/Log.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace fc {

namespace {

struct QueueState {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
    // Reused between frames so a steady Drain does not allocate.
    std::vector<std::function<void()>> running;
};

QueueState& State() {
    static QueueState state;
    return state;
}

void RunGuarded(const std::function<void()>& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Error(std::string("MainThreadQueue: a posted callback threw: ") + e.what());
    } catch (...) {
        Log::Error("MainThreadQueue: a posted callback threw a non-standard exception");
    }
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> callback) {
    if (!callback) return;
    QueueState& state = State();
    std::lock_guard lock(state.mutex);
    state.pending.push_back(std::move(callback));
}

std::size_t MainThreadQueue::Drain() {
    QueueState& state = State();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(state.mutex);
        if (state.pending.empty()) return 0;
        // With three callbacks pending, batch first picks up the empty spare buffer, then trades
        // it for the three.
        batch.swap(state.running);
        batch.swap(state.pending);  // pending takes the old (cleared) buffer
    }
    for (const auto& callback : batch) RunGuarded(callback);
    const std::size_t ran = batch.size();
    batch.clear();
    std::lock_guard lock(state.mutex);
    // A callback that drains may already have handed back a buffer; the larger one is kept.
    if (state.running.capacity() < batch.capacity()) state.running.swap(batch);
    return ran;
}

std::size_t MainThreadQueue::Pending() {
    std::lock_guard lock(State().mutex);
    return State().pending.size();
}

void MainThreadQueue::Clear() {
    // Declared before the lock, so the dropped callbacks are destroyed after the mutex is
    // released.
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(State().mutex);
    dropped.swap(State().pending);
}

}  // namespace fc
