/*
 * Keeps clips ordered by start time and turns a point in time into calls on an animator. ClipAt
 * picks the clip for a time and Start plays it from the matching offset. No record is kept of
 * which clip was started last, so the caller decides when Start is due.
 */
#include "engine/anim/AnimationTrack.h"

#include "engine/anim/Animator.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace fc {

AnimationTrack::AnimationTrack(Animator* target) : target(target) {}

AnimationTrack& AnimationTrack::AddClip(double start, std::string_view state, float crossFade, int layer, double end) {
    // Written as !(end > start) so that a NaN end is refused too, while an infinite end passes.
    if (!std::isfinite(start) || start < 0.0 || !(end > start) || state.empty()) {
        Log::Warning("Animation track: clip '" + std::string(state) + "' at " + std::to_string(start) +
                     " is not a span of the timeline with a state; ignored");
        return *this;
    }
    Clip clip{start, end, std::string(state), std::isfinite(crossFade) ? std::max(0.0f, crossFade) : 0.0f, layer};
    // Among equal starts the new clip goes last, so ClipAt prefers it.
    auto at =
        std::upper_bound(clipList.begin(), clipList.end(), start, [](double t, const Clip& c) { return t < c.start; });
    clipList.insert(at, std::move(clip));
    return *this;
}

int AnimationTrack::ClipAt(double time) const {
    // The latest clip begun by `time` decides alone: once it has ended the answer is -1.
    for (int i = static_cast<int>(clipList.size()) - 1; i >= 0; --i) {
        const Clip& c = clipList[static_cast<std::size_t>(i)];
        if (time >= c.start) return time < c.end ? i : -1;
    }
    return -1;
}

void AnimationTrack::Start(int index, double time) const {
    Animator* animator = target.get();
    if (!animator || index < 0 || index >= static_cast<int>(clipList.size())) return;
    const Clip& c = clipList[static_cast<std::size_t>(index)];
    const float offset = static_cast<float>(std::max(0.0, time - c.start));
    if (c.crossFade > 0.0f) {
        animator->CrossFadeInFixedTime(c.state, c.crossFade, c.layer, offset);
    } else {
        animator->PlayInFixedTime(c.state, c.layer, offset);
    }
}

double AnimationTrack::end() const {
    double last = 0.0;
    for (const Clip& c : clipList) last = std::max(last, std::isfinite(c.end) ? c.end : c.start);
    return last;
}

}  // namespace fc
