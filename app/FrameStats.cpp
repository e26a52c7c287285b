#include "app/FrameStats.h"

#include "engine/core/AllocationStats.h"

#include <algorithm>
#include <ostream>

namespace fc {

void FrameStats::FrameBegin() {
    frameStart = Clock::now();
    allocationsAtStart = AllocationStats::allocations();
}

void FrameStats::FrameEnd() {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
    ++frames;
    frameMillisTotal += ms;
    frameMillisMax = std::max(frameMillisMax, ms);
    if (frames > warmUpFrames) {
        steadyAllocations += AllocationStats::allocations() - allocationsAtStart;
        ++steadyFrames;
    }
}

void FrameStats::Print(std::ostream& out) const {
    out << "frames: " << frames << "\n";
    if (frames > 0) {
        out << "frame time: mean " << frameMillisTotal / static_cast<double>(frames) << " ms, max " << frameMillisMax
            << " ms\n";
    }
    if (steadyFrames > 0) {
        out << "heap allocations per frame after " << warmUpFrames << " frames: "
            << static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) << "\n";
    } else {
        out << "heap allocations per frame: not measured (run longer than " << warmUpFrames << " frames)\n";
    }
}

}  // namespace fc
