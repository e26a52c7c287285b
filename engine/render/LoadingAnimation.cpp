/*
 * Runs a frame loop on a worker thread that borrows the window's GL context. Run waits out the
 * delay, acquires the context, then draws and swaps until `stopping` is set. The mutex guards that
 * flag, and the condition variable lets Stop cut either wait short.
 */
#include "engine/render/LoadingAnimation.h"

#include "engine/render/Window.h"

#include <chrono>

namespace fc {
namespace {
constexpr std::chrono::milliseconds framePeriod(33);
}  // namespace

LoadingAnimation::~LoadingAnimation() { Stop(); }

void LoadingAnimation::Start(Window& window, float delaySeconds, Draw draw) {
    // Ends an earlier run first, since assigning over a joinable std::thread terminates the
    // program.
    Stop();
    stopping = false;
    frames = 0;
    thread = std::thread([this, &window, delaySeconds, draw = std::move(draw)] { Run(window, delaySeconds, draw); });
}

int LoadingAnimation::Stop() {
    if (!thread.joinable()) return 0;
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
    return frames.load();
}

void LoadingAnimation::Run(Window& window, float delaySeconds, const Draw& draw) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::unique_lock lock(mutex);
    // Most loads are over before anyone would notice the stall.
    const auto delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(delaySeconds));
    if (wake.wait_for(lock, delay, [this] { return stopping; })) return;
    lock.unlock();
    if (!window.AcquireContext()) return;
    lock.lock();
    while (!stopping) {
        // Unlocked while drawing, so Stop can set the flag without waiting for the swap.
        lock.unlock();
        draw(std::chrono::duration<float>(Clock::now() - start).count());
        window.SwapNow();
        frames.fetch_add(1);
        lock.lock();
        wake.wait_for(lock, framePeriod, [this] { return stopping; });
    }
    lock.unlock();
    window.ReleaseContext();
}

}  // namespace fc
