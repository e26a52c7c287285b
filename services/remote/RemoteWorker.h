#pragma once

#include <functional>
#include <memory>

namespace fc {

// The background thread of the service client: runs posted jobs one after
// another in posting order. Plain task continuations and every service event
// run here, so the game meets the same threading as with a networked client.
// Stopping drops what has not run yet.
class RemoteWorker {
public:
    RemoteWorker();
    // Stop().
    ~RemoteWorker();
    RemoteWorker(const RemoteWorker&) = delete;
    RemoteWorker& operator=(const RemoteWorker&) = delete;

    // Any thread. Ignored once stopped or when empty.
    void Post(std::function<void()> job);
    // Blocks until every job posted so far (and those they post) has run.
    // Returns at once when called on the worker itself.
    void WaitIdle();
    // Ends the thread after the running job. Safe from inside a job.
    void Stop();
    bool OnWorkerThread() const;

private:
    struct State;
    std::shared_ptr<State> state;
};

}  // namespace fc
