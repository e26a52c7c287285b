#pragma once

#include <chrono>
#include <iosfwd>

namespace fc {

// The figures --stats prints at exit: frame times and the heap allocations
// per frame once start-up is over. The host brackets each Engine::Frame with
// FrameBegin / FrameEnd.
class FrameStats {
public:
    // Frames after start-up before allocation counting begins: scene building
    // and first-use caches allocate by design.
    static constexpr long long warmUpFrames = 120;

    void FrameBegin();
    void FrameEnd();
    void Print(std::ostream& out) const;

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point frameStart;
    unsigned long long allocationsAtStart = 0;
    double frameMillisTotal = 0;
    double frameMillisMax = 0;
    long long frames = 0;
    unsigned long long steadyAllocations = 0;
    long long steadyFrames = 0;
};

}  // namespace fc
