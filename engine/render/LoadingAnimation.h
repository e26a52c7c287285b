#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace fc {

class Window;

// Keeps the screen alive while the main thread is busy for long (a scene that
// takes more than a tenth of a second to build): once `delay` has passed, a
// thread of its own takes the window's GL context and presents a frame
// about 30 times a second (`draw` is called on that thread with the context
// current and the seconds since the start), until Stop gives the context
// back. The main thread lets go of the context before Start and takes it
// again after Stop, and makes no GL call in between.
class LoadingAnimation {
public:
    using Draw = std::function<void(float seconds)>;

    LoadingAnimation() = default;
    ~LoadingAnimation();
    LoadingAnimation(const LoadingAnimation&) = delete;
    LoadingAnimation& operator=(const LoadingAnimation&) = delete;

    void Start(Window& window, float delaySeconds, Draw draw);
    // Ends the thread (it lets go of the context first); returns the frames it presented.
    int Stop();
    bool running() const { return thread.joinable(); }

private:
    void Run(Window& window, float delaySeconds, const Draw& draw);

    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<int> frames{0};
};

}  // namespace fc
