#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace fc {

class Transform;

// The waypoint kit's follower: moves its object through `points` in order at
// `speed` m/s, turning its heading towards the next point at `turnRate`
// degrees per second (so marchers round the corners), and either stops at the
// last point (`onFinished`) or goes round again with `loop`. Disabled, it
// stands where it is and carries on from there when enabled again.
class WaypointFollower : public Behaviour {
public:
    std::vector<Ref<Transform>> points;
    float speed = 1.4f;
    float turnRate = 180.0f;
    float reachDistance = 0.2f;
    bool loop = false;
    bool keepHeight = true;  // walk on the object's own height, not the points'

    Event<> onFinished;

    int currentIndex() const { return index; }
    bool finished() const { return done; }
    void Restart();

    void Update() override;

private:
    int index = 0;
    bool done = false;
};

}  // namespace fc
