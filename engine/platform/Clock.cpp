/*
 * Produces the current time by adding an adjustable offset to what a replaceable source reports.
 * The source pointer is guarded by a mutex and the offset is atomic, so the two can be changed
 * independently while other threads read.
 */
#include "engine/platform/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>

namespace fc {

namespace {

class SystemClockSource : public ClockSource {
public:
    std::int64_t UtcNowMilliseconds() const override {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    }

    int LocalOffsetMinutes(std::int64_t utcMs) const override {
        const std::time_t seconds = std::time_t(utcMs / 1000);
        std::tm local{};
        // When the conversion fails, local time falls back to UTC. Otherwise tm_gmtoff is in
        // seconds, so 7200 becomes 120 minutes.
        if (!localtime_r(&seconds, &local)) return 0;
        return int(local.tm_gmtoff / 60);
    }
};

struct ClockState {
    std::mutex mutex;
    std::shared_ptr<ClockSource> source;
    std::atomic<std::int64_t> offsetMs{0};
};

ClockState& State() {
    static ClockState state;
    return state;
}

// Returns a shared_ptr copy, so a source replaced by SetSource stays alive until the reader
// holding it is done, and the lock is not held during the source's own calls.
std::shared_ptr<ClockSource> CurrentSource() {
    // Never destroyed: service threads may still read the clock while the
    // process runs its exit handlers.
    static const auto& system = *new std::shared_ptr<ClockSource>(std::make_shared<SystemClockSource>());
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    return state.source ? state.source : system;
}

}  // namespace

DateTime Clock::UtcNow() {
    return DateTime::FromUnixMilliseconds(CurrentSource()->UtcNowMilliseconds() + State().offsetMs.load());
}

DateTime Clock::Now() {
    const auto source = CurrentSource();
    // The offset is added before the local offset is looked up, so a reading moved across a
    // daylight saving change gets the rule for the shifted instant.
    const std::int64_t utc = source->UtcNowMilliseconds() + State().offsetMs.load();
    return DateTime::FromUnixMilliseconds(utc, source->LocalOffsetMinutes(utc));
}

void Clock::SetOffset(std::chrono::milliseconds offset) { State().offsetMs = offset.count(); }

std::chrono::milliseconds Clock::offset() { return std::chrono::milliseconds(State().offsetMs.load()); }

void Clock::SetSource(std::shared_ptr<ClockSource> source) {
    std::lock_guard lock(State().mutex);
    State().source = std::move(source);
}

}  // namespace fc
