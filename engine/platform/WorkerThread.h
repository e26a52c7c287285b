#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace fc {

// One background thread that runs posted tasks in due-time order (then
// posting order), each after its delay. Stopping drops what has not run yet.
// The stand-ins of outside services (ads, remote configuration) deliver every
// callback through one, so the game meets the same threading as with a real
// network client. `name` goes into the log line of a task that throws.
class WorkerThread {
public:
    explicit WorkerThread(std::string name);
    // Stop().
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void Post(std::function<void()> task, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // Blocks until every task posted so far, delayed ones and the ones they
    // post included, has run. Returns at once on the worker itself.
    void WaitIdle();
    // Ends the thread after the running task; later posts are dropped.
    void Stop();
    bool OnWorkerThread() const;

private:
    struct State;
    std::shared_ptr<State> state;
};

}  // namespace fc
