/*
 * Keeps audio clips sorted by start time and answers which one sounds at a timeline time and at
 * what offset. AddClip settles each clip's span when it is added; ClipAt gives an index that
 * OffsetAt turns into a position in the sound.
 */
#include "engine/anim/AudioTrack.h"

#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fc {

AudioTrack::AudioTrack(AudioSource* s) : source(s) {}

AudioTrack& AudioTrack::AddClip(double start, AudioClipPtr clip, float volume, bool loop, double end) {
    if (!clip || clip->length() <= 0.0f) {
        Log::Warning("Audio track: a clip at " + std::to_string(start) + " s has no sound; ignored");
        return *this;
    }
    // A 3 second clip at 2 ends at 5; a loop gets an infinite end, which ClipAt cuts to the
    // timeline's end.
    if (end < 0.0) end = loop ? std::numeric_limits<double>::infinity() : start + clip->length();
    // Written as !(end > start) so that a NaN end is refused too.
    if (!std::isfinite(start) || start < 0.0 || !(end > start)) {
        Log::Warning("Audio track: clip span " + std::to_string(start) + " to " + std::to_string(end) +
                     " is not on the timeline; ignored");
        return *this;
    }
    Clip c{start, end, std::move(clip), std::clamp(volume, 0.0f, 1.0f), loop};
    auto at = std::upper_bound(clipList.begin(), clipList.end(), start,
                               [](double t, const Clip& k) { return t < k.start; });
    clipList.insert(at, std::move(c));
    return *this;
}

// The latest clip started decides alone. With clips over 0..10 and 4..6, time 5 gives the second
// and time 7 gives -1; the first does not resume.
int AudioTrack::ClipAt(double time, double timelineEnd) const {
    for (int i = static_cast<int>(clipList.size()) - 1; i >= 0; --i) {
        const Clip& c = clipList[static_cast<std::size_t>(i)];
        if (time < c.start) continue;
        const double end = std::min(c.end, timelineEnd);
        return time < end ? i : -1;
    }
    return -1;
}

double AudioTrack::OffsetAt(int index, double time) const {
    if (index < 0 || index >= static_cast<int>(clipList.size())) return 0.0;
    const Clip& c = clipList[static_cast<std::size_t>(index)];
    const double into = std::max(0.0, time - c.start);
    const double length = c.clip->length();
    // For a 3 second clip started at 2, time 9 is 7 seconds in: a loop stands at 1, a single play
    // at 3.
    return c.loop && length > 0.0 ? std::fmod(into, length) : std::min(into, length);
}

// An endless loop counts only by its start, so the result stays finite.
double AudioTrack::end() const {
    double last = 0.0;
    for (const Clip& c : clipList) last = std::max(last, std::isfinite(c.end) ? c.end : c.start);
    return last;
}

}  // namespace fc
