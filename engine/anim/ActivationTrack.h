#pragma once

#include "engine/core/Ref.h"

#include <vector>

namespace fc {

class GameObject;

// What an activation track leaves its object as when the director stops.
enum class ActivationPostPlayback {
    Revert,     // as it was before the director started playing
    LeaveAsIs,  // as the timeline last set it
    Active,
    Inactive,
};

// Keeps an object active during its clips and inactive outside them, while
// the director plays or is paused.
class ActivationTrack {
public:
    struct Clip {
        double start = 0.0;
        double end = 0.0;  // exclusive: at `end` the object is off again
    };

    explicit ActivationTrack(GameObject* target);

    Ref<GameObject> target;
    ActivationPostPlayback postPlayback = ActivationPostPlayback::Revert;

    // Seconds on the timeline; an empty or reversed span is logged and ignored.
    ActivationTrack& AddClip(double start, double end);
    const std::vector<Clip>& clips() const { return clipList; }
    // A clip reaching the timeline's end keeps its object on at that end.
    bool IsActiveAt(double time, double timelineEnd) const;
    double end() const;

private:
    std::vector<Clip> clipList;
};

}  // namespace fc
