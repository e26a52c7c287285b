#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace fc {

// The one background thread of an ads service: runs posted tasks in due-time
// order (then posting order), each after its delay. Stopping drops what has
// not run yet. The stand-in services deliver every callback through it, so
// the game meets the same threading as with a real network client.
class AdsWorker {
public:
    AdsWorker();
    // Stop().
    ~AdsWorker();
    AdsWorker(const AdsWorker&) = delete;
    AdsWorker& operator=(const AdsWorker&) = delete;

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
