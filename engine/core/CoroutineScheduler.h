#pragma once

#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

class Behaviour;

// One started routine: the frames of its (possibly nested) steps and what the
// innermost one waits for. Pooled by the scheduler; never freed while the
// engine lives, so resuming allocates nothing.
struct CoroutineRecord {
    Routine::Handle root;  // owns the frames; destroying it destroys nested steps too
    Routine::Handle leaf;  // the step that suspended last
    Behaviour* owner = nullptr;
    std::string name;
    RoutineWait wait;
    double wakeAt = 0.0;   // seconds waits
    int suspendFrame = 0;
    std::uint64_t suspendTick = 0;
    CoroutineRecord* ownerPrev = nullptr;  // the owner's routines, linked (Behaviour::firstRoutine)
    CoroutineRecord* ownerNext = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t slot = 0;
    bool inUse = false;
    bool running = false;        // inside resume()
    bool stopRequested = false;  // stopped while running; freed when it suspends
};

// Runs routines at the frame's resume points (Engine::Frame calls the Resume* functions).
class CoroutineScheduler {
public:
    CoroutineScheduler() = default;
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    Coroutine Start(Behaviour& owner, std::string_view name, Routine routine);
    void Stop(Coroutine handle);
    void StopNamed(const Behaviour& owner, std::string_view name);
    void StopAll(const Behaviour& owner);
    bool IsRunning(Coroutine handle) const;
    // The behaviour a running routine belongs to, or null.
    const Behaviour* OwnerOf(Coroutine handle) const;
    int runningCount() const;

    // The engine's exact clocks, set at the start of each frame.
    void SetClock(double scaledNow, double unscaledNow) {
        scaledTime = scaledNow;
        unscaledTime = unscaledNow;
    }
    void ResumeFixedStep();
    void ResumeUpdate();
    void ResumeEndOfFrame();
    // Destroys every routine (engine shutdown).
    void Clear();

    // From the awaitables (via detail::SuspendRoutine).
    void Suspend(CoroutineRecord& record, Routine::Handle leaf, const RoutineWait& wait);

private:
    enum class Point { Fixed, Update, EndOfFrame };
    bool IsDue(const CoroutineRecord& r, Point point) const;
    void ResumeAt(Point point);
    void Resume(CoroutineRecord& r);
    void Release(CoroutineRecord& r);
    CoroutineRecord& Allocate();
    void Link(CoroutineRecord& r, Behaviour& owner);
    void Unlink(CoroutineRecord& r);
    // Stops the owner's routines that `match`; O(the owner's routines).
    template <typename Match> void StopWhere(const Behaviour& owner, Match&& match);

    std::vector<std::unique_ptr<CoroutineRecord>> records;
    std::vector<std::uint32_t> freeSlots;
    std::uint64_t tick = 1;  // bumped at each resume point; a wait is due only at a later one
    double scaledTime = 0.0;
    double unscaledTime = 0.0;
    int running = 0;
};

}  // namespace fc
