/*
 * Runs posted jobs one at a time on a single thread. Post appends to a queue that Loop drains, and
 * one condition variable signals new work, finished jobs and stopping alike, so each waiter checks
 * its own condition again after waking. The mutex is free while a job runs, which lets jobs post
 * more work.
 */
#include "services/remote/RemoteWorker.h"

#include "engine/platform/Log.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace fc {

struct RemoteWorker::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> jobs;
    bool running = false;
    bool stopping = false;
    std::thread thread;
    std::thread::id threadId;

    void Loop() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (jobs.empty()) {
                changed.wait(lock);
                continue;
            }
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            // Set under the same lock as the pop; otherwise WaitIdle could see an empty queue
            // while the job has yet to run.
            running = true;
            lock.unlock();
            RunGuarded(job);
            job = nullptr;  // its captures go before the next job, outside the lock
            lock.lock();
            running = false;
            changed.notify_all();
        }
        // Released outside the lock: a capture's destructor may post (ignored then).
        auto dropped = std::move(jobs);
        // A moved-from deque is valid but its contents are unspecified, so it is emptied
        // explicitly.
        jobs.clear();
        changed.notify_all();
        lock.unlock();
        dropped.clear();
    }

    // An exception leaving the thread function would end the process; here it is logged and the
    // next job runs.
    static void RunGuarded(const std::function<void()>& job) {
        try {
            job();
        } catch (const std::exception& e) {
            Log::Error(std::string("Service client worker: a job threw: ") + e.what());
        } catch (...) {
            Log::Error("Service client worker: a job threw a non-standard exception");
        }
    }
};

RemoteWorker::RemoteWorker() : state(std::make_shared<State>()) {
    // The thread holds its own share, so a worker stopped from one of its jobs
    // finishes that job on intact state.
    state->thread = std::thread([s = state] { s->Loop(); });
    state->threadId = state->thread.get_id();
}

RemoteWorker::~RemoteWorker() { Stop(); }

void RemoteWorker::Post(std::function<void()> job) {
    if (!job) return;
    std::lock_guard lock(state->mutex);
    if (state->stopping) return;
    state->jobs.push_back(std::move(job));
    state->changed.notify_all();
}

void RemoteWorker::WaitIdle() {
    if (OnWorkerThread()) return;
    std::unique_lock lock(state->mutex);
    // Stopping also ends the wait, since dropped jobs will never run.
    state->changed.wait(lock, [this] { return state->stopping || (state->jobs.empty() && !state->running); });
}

void RemoteWorker::Stop() {
    {
        std::lock_guard lock(state->mutex);
        state->stopping = true;
        state->changed.notify_all();
    }
    if (!state->thread.joinable()) return;
    if (OnWorkerThread()) {
        // A thread cannot join itself. Once detached, it leaves Loop after the current job.
        state->thread.detach();
    } else {
        state->thread.join();
    }
}

bool RemoteWorker::OnWorkerThread() const { return std::this_thread::get_id() == state->threadId; }

}  // namespace fc
