#pragma once

#include <cstddef>
#include <functional>

namespace fc {

// Hands work from worker threads (service callbacks, loaders) to the main
// thread. The frame loop calls Drain() once per frame.
class MainThreadQueue {
public:
    // Any thread. An empty function is ignored.
    static void Post(std::function<void()> callback);

    // Main thread. Runs, in posting order, what was queued before the call
    // began; callbacks posted meanwhile wait for the next Drain. A callback
    // that throws is logged and the rest still run. Returns how many ran.
    static std::size_t Drain();

    static std::size_t Pending();
    // Drops everything queued (scene teardown, tests).
    static void Clear();
};

}  // namespace fc
