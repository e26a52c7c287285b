/*
 * Runs posted functions on one thread, none before its due time. Post files a task in a map
 * ordered by due time; Loop sleeps until the first entry is due, takes it out and calls it with
 * the mutex released, so a task may post more. One mutex guards the queue and both flags, and one
 * condition variable signals their changes. Stop raises a flag that ends Loop, then joins or
 * detaches the thread.
 */
#include "engine/platform/WorkerThread.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace fc {

struct WorkerThread::State {
    using Clock = std::chrono::steady_clock;
    struct Key {
        Clock::time_point due;
        unsigned long long sequence;
        bool operator<(const Key& other) const {
            // The sequence number breaks ties, so two tasks due at the same instant keep their
            // posting order and stay distinct map keys.
            return due != other.due ? due < other.due : sequence < other.sequence;
        }
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::map<Key, std::function<void()>> tasks;
    unsigned long long nextSequence = 0;
    bool running = false;  // a task is executing right now
    bool stopping = false;
    std::thread thread;
    std::thread::id threadId;
    std::string name;

    void Loop() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (tasks.empty()) {
                changed.wait(lock);
                continue;
            }
            auto first = tasks.begin();
            if (first->first.due > Clock::now()) {
                // A Post during this sleep may put an earlier task in front, so the loop starts
                // over and reads begin() again instead of running the entry it waited for.
                changed.wait_until(lock, first->first.due);
                continue;
            }
            std::function<void()> task = std::move(first->second);
            tasks.erase(first);
            // Set before the unlock: the queue may be empty by now, and WaitIdle must not take
            // that for idle.
            running = true;
            lock.unlock();
            RunGuarded(task);
            task = nullptr;  // its captures go before the next task, outside the lock
            lock.lock();
            running = false;
            changed.notify_all();
        }
        // Dropped tasks release their captures outside the lock: a capture's
        // destructor may post again (and is then ignored).
        auto dropped = std::move(tasks);
        tasks.clear();
        changed.notify_all();
        lock.unlock();
        dropped.clear();
    }

    // An exception that left the thread function would end the process through std::terminate, so
    // it is logged here and the loop goes on.
    void RunGuarded(const std::function<void()>& task) const {
        try {
            task();
        } catch (const std::exception& e) {
            Log::Error(name + " worker: a task threw: " + e.what());
        } catch (...) {
            Log::Error(name + " worker: a task threw a non-standard exception");
        }
    }
};

WorkerThread::WorkerThread(std::string name) : state(std::make_shared<State>()) {
    state->name = std::move(name);
    // The thread keeps its own share, so a worker stopped from inside one of
    // its tasks can finish that task safely.
    state->thread = std::thread([s = state] { s->Loop(); });
    state->threadId = state->thread.get_id();
}

WorkerThread::~WorkerThread() { Stop(); }

void WorkerThread::Post(std::function<void()> task, std::chrono::milliseconds delay) {
    if (!task) return;
    std::lock_guard lock(state->mutex);
    if (state->stopping) return;
    const auto due = State::Clock::now() + std::max(delay, std::chrono::milliseconds(0));
    state->tasks.emplace(State::Key{due, state->nextSequence++}, std::move(task));
    state->changed.notify_all();
}

void WorkerThread::WaitIdle() {
    // A task waiting here would wait for its own end, since running stays true until it returns.
    if (OnWorkerThread()) return;
    std::unique_lock lock(state->mutex);
    state->changed.wait(lock, [this] { return state->stopping || (state->tasks.empty() && !state->running); });
}

void WorkerThread::Stop() {
    {
        std::lock_guard lock(state->mutex);
        if (state->stopping && !state->thread.joinable()) return;
        state->stopping = true;
        state->changed.notify_all();
    }
    if (!state->thread.joinable()) return;
    if (OnWorkerThread()) {
        state->thread.detach();
    } else {
        // Joined without holding the mutex, which Loop needs to finish.
        state->thread.join();
    }
}

bool WorkerThread::OnWorkerThread() const { return std::this_thread::get_id() == state->threadId; }

}  // namespace fc
