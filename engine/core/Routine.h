#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace fc {

struct CoroutineRecord;

// What a suspended routine waits for; written by the awaitables below, read by
// the engine's CoroutineScheduler at the frame's resume points.
enum class WaitKind : std::uint8_t {
    None,             // running, or just started
    ScaledSeconds,    // Time::time reached
    RealtimeSeconds,  // Time::unscaledTime reached
    NextFrame,        // the next frame's update point
    FixedUpdate,      // after the next physics step
    EndOfFrame,       // this frame's end (after render)
    Predicate,        // checked at each update point
};

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    float seconds = 0.0f;
    bool (*predicate)(void* context) = nullptr;  // Predicate: resume when it returns true
    void* context = nullptr;
};

// The return type of every routine:
//
//     Routine Manager::ComepleteDely() {
//         co_await GetWaitDelay::GetWait(1.0f);
//         ...
//     }
//
// A Routine does nothing until handed to Behaviour::StartCoroutine, which owns
// it from then on. co_await of another Routine runs it as a nested step; the
// outer one resumes when the inner one finishes.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        CoroutineRecord* record = nullptr;  // the started routine this step belongs to
        Handle parent;                      // the routine awaiting this one, if nested

        // Frames come from the BlockPool: starting a routine allocates
        // nothing once the pool holds a frame of its size.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        // Logged; the routine ends as if it had returned.
        void unhandled_exception() const noexcept;
    };

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle); }
    // Hands the frame over (to the scheduler); this Routine becomes empty.
    Handle Release() { return std::exchange(handle, {}); }

    // co_await nested: starts this routine inside the awaiting one.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle;
};

namespace detail {
// Records the wait on the routine's record (Routine.cpp).
void SuspendRoutine(Routine::Handle routine, const RoutineWait& wait) noexcept;
}  // namespace detail

// A handle to a started routine, for StopCoroutine and for co_await (wait until
// it has finished). Stays valid (reads as not running) after the routine ends.
class Coroutine {
public:
    Coroutine() = default;
    Coroutine(std::uint32_t slot, std::uint32_t generation) : slot(slot), generation(generation) {}

    bool IsRunning() const;
    explicit operator bool() const { return generation != 0; }
    std::uint32_t slotIndex() const { return slot; }
    std::uint32_t slotGeneration() const { return generation; }

    bool await_ready() const { return !IsRunning(); }
    void await_suspend(Routine::Handle routine) {
        detail::SuspendRoutine(routine, {WaitKind::Predicate, 0.0f, &NotRunning, this});
    }
    void await_resume() const noexcept {}

private:
    static bool NotRunning(void* self) { return !static_cast<Coroutine*>(self)->IsRunning(); }
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};

// ---- Awaitables. None holds per-routine state, so one object may be awaited
// by any number of routines at once (see GetWaitDelay). ----

// Scaled game time: never ends while Time::timeScale is 0.
struct WaitForSeconds {
    float seconds = 0.0f;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle r) const noexcept {
        detail::SuspendRoutine(r, {WaitKind::ScaledSeconds, seconds});
    }
    void await_resume() const noexcept {}
};

// Unscaled time: ignores Time::timeScale.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle r) const noexcept {
        detail::SuspendRoutine(r, {WaitKind::RealtimeSeconds, seconds});
    }
    void await_resume() const noexcept {}
};

struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle r) const noexcept { detail::SuspendRoutine(r, {WaitKind::NextFrame}); }
    void await_resume() const noexcept {}
};

// Resumes after the next physics step (never while Time::timeScale is 0).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle r) const noexcept { detail::SuspendRoutine(r, {WaitKind::FixedUpdate}); }
    void await_resume() const noexcept {}
};

// Resumes after this frame's render (or the next frame's, when awaited there).
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle r) const noexcept { detail::SuspendRoutine(r, {WaitKind::EndOfFrame}); }
    void await_resume() const noexcept {}
};

// Goes on at once when the predicate already holds; otherwise it is checked at
// each frame's update point from the next frame on.
template <typename F>
struct WaitUntil {
    F predicate;
    explicit WaitUntil(F p) : predicate(std::move(p)) {}
    bool await_ready() { return static_cast<bool>(predicate()); }
    void await_suspend(Routine::Handle r) { detail::SuspendRoutine(r, {WaitKind::Predicate, 0.0f, &Check, this}); }
    void await_resume() const noexcept {}

private:
    static bool Check(void* self) { return static_cast<bool>(static_cast<WaitUntil*>(self)->predicate()); }
};

template <typename F>
struct WaitWhile {
    F predicate;
    explicit WaitWhile(F p) : predicate(std::move(p)) {}
    bool await_ready() { return !static_cast<bool>(predicate()); }
    void await_suspend(Routine::Handle r) { detail::SuspendRoutine(r, {WaitKind::Predicate, 0.0f, &Check, this}); }
    void await_resume() const noexcept {}

private:
    static bool Check(void* self) { return !static_cast<bool>(static_cast<WaitWhile*>(self)->predicate()); }
};

template <typename F> WaitUntil(F) -> WaitUntil<F>;
template <typename F> WaitWhile(F) -> WaitWhile<F>;

}  // namespace fc
