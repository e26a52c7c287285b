#pragma once

#include "engine/core/Ref.h"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

class Animator;

// Starts animator states at set times: when the timeline reaches a clip's
// start (or lands inside a clip on a jump) the clip's state plays on the
// animator from the matching offset, with an optional cross-fade. The
// animator then runs on by itself.
class AnimationTrack {
public:
    struct Clip {
        double start = 0.0;
        double end = std::numeric_limits<double>::infinity();
        std::string state;
        float crossFade = 0.0f;  // seconds; 0 jumps straight in
        int layer = -1;          // -1: the first layer that has the state
    };

    explicit AnimationTrack(Animator* target);

    Ref<Animator> target;

    // Clips are kept sorted by start; a clip ends where the next begins at the latest.
    AnimationTrack& AddClip(double start, std::string_view state, float crossFade = 0.0f, int layer = -1,
                            double end = std::numeric_limits<double>::infinity());
    const std::vector<Clip>& clips() const { return clipList; }
    // The clip playing at `time`, or -1.
    int ClipAt(double time) const;
    // Plays clip `index` on the target as it stands at `time`.
    void Start(int index, double time) const;
    double end() const;

private:
    std::vector<Clip> clipList;
};

}  // namespace fc
