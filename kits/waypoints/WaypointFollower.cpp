#include "kits/waypoints/WaypointFollower.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace fc {

void WaypointFollower::Restart() {
    index = 0;
    done = false;
}

void WaypointFollower::Update() {
    if (done || points.empty()) return;
    const float dt = Time::deltaTime;
    Transform* self = transform();
    float budget = speed * dt;
    // A fast follower may pass several close points in one frame.
    for (int guard = 0; guard < static_cast<int>(points.size()) + 1 && budget > 0; ++guard) {
        const Transform* point = points[static_cast<std::size_t>(index) % points.size()].get();
        if (point == nullptr) {
            ++index;
            if (index >= static_cast<int>(points.size()) && !loop) {
                done = true;
                onFinished.Invoke();
                return;
            }
            index %= static_cast<int>(points.size());
            continue;
        }
        Vector3 goal = point->position();
        const Vector3 here = self->position();
        if (keepHeight) goal.y = here.y;
        const Vector3 to = goal - here;
        const float distance = to.magnitude();
        if (distance > 1e-4f) {
            const float heading = std::atan2(to.x, to.z) * Mathf::Rad2Deg;
            const float yaw = Mathf::MoveTowardsAngle(self->eulerAngles().y, heading, turnRate * dt);
            self->SetRotation(Quaternion::Euler(0.0f, yaw, 0.0f));
        }
        // Near the point, where turning at turnRate could circle it for ever, it goes straight there.
        const float turnRadius = turnRate > 0 ? speed / (turnRate * Mathf::Deg2Rad) : 0.0f;
        if (distance > reachDistance + budget) {
            // Walk where it faces, so a turn takes a curve rather than a corner.
            const Vector3 ahead = distance < 2.0f * turnRadius ? to / distance : self->forward();
            Vector3 step = ahead * budget;
            step.y = keepHeight ? 0.0f : to.y / distance * budget;
            self->SetPosition(here + step);
            return;
        }
        self->SetPosition(goal);
        budget -= distance;
        ++index;
        if (index >= static_cast<int>(points.size())) {
            if (!loop) {
                done = true;
                onFinished.Invoke();
                return;
            }
            index = 0;
        }
    }
}

}  // namespace fc
