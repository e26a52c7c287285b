/*
 * Stores a track's clips as checked time spans and answers whether a given time falls inside one.
 */
#include "engine/anim/ActivationTrack.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace fc {

ActivationTrack::ActivationTrack(GameObject* target) : target(target) {}

ActivationTrack& ActivationTrack::AddClip(double start, double end) {
    if (!std::isfinite(start) || !std::isfinite(end) || start < 0.0 || end <= start) {
        Log::Warning("Activation track: clip " + std::to_string(start) + " .. " + std::to_string(end) +
                     " is not a span of the timeline; ignored");
        return *this;
    }
    clipList.push_back({start, end});
    return *this;
}

bool ActivationTrack::IsActiveAt(double time, double timelineEnd) const {
    return std::any_of(clipList.begin(), clipList.end(), [&](const Clip& c) {
        // With a clip 1..3 on a timeline ending at 3, time 3 still counts as active; on a timeline
        // of 5 it does not.
        return time >= c.start && (time < c.end || (time == c.end && c.end >= timelineEnd));
    });
}

double ActivationTrack::end() const {
    // Starting from 0 makes a track without clips end at 0.
    double last = 0.0;
    for (const Clip& c : clipList) last = std::max(last, c.end);
    return last;
}

}  // namespace fc
