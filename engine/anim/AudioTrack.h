#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class AudioSource;

// Plays clips on one audio source at set times of the timeline: a clip
// sounds from its start to its end (by default the clip's own length, or the
// end of the timeline for a loop), starting at the matching offset when
// playback lands inside it (Play from a later initial time, SetTime). The
// director keeps the voice on its own time: paused with it, stopped at the
// clip's end, on Stop and when its scene unloads, and muted while the time
// scale is not 1 (sound runs on real time, so at 6x it could only lag).
class AudioTrack {
public:
    struct Clip {
        double start = 0.0;
        double end = 0.0;  // exclusive
        AudioClipPtr clip;
        float volume = 1.0f;
        bool loop = false;
    };

    explicit AudioTrack(AudioSource* source);

    Ref<AudioSource> source;

    // `end` below 0: the clip's length (a loop: until the timeline ends). A
    // missing clip or a span that is not one is logged and ignored. Kept sorted.
    AudioTrack& AddClip(double start, AudioClipPtr clip, float volume = 1.0f, bool loop = false, double end = -1.0);
    const std::vector<Clip>& clips() const { return clipList; }
    // The clip sounding at `time` on a timeline ending at `timelineEnd`, or -1.
    int ClipAt(double time, double timelineEnd) const;
    // Where in clip `index` the voice stands at timeline `time` (wrapped for loops).
    double OffsetAt(int index, double time) const;
    double end() const;

private:
    std::vector<Clip> clipList;
};

}  // namespace fc
