#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace fc {

class MiniMapRoads;
class Transform;

// The minimap kit's route: from `startPoint` to `destinationPoint` along the
// level's roads. Planned again when either end changes or moves more than
// `replanDistance` from where it was planned, else kept: a truck driving
// along costs nothing.
class MiniMapRoute : public Behaviour {
public:
    Ref<Transform> startPoint;
    Ref<Transform> destinationPoint;
    Ref<MiniMapRoads> roads;
    float replanDistance = 3.0f;

    void SetStart(Transform* start);
    void SetDestination(Transform* destination);
    // Plans now from the current ends.
    void Replan();

    const std::vector<Vector3>& route() const { return points; }
    float length() const { return routeLength; }
    bool hasRoute() const { return points.size() >= 2; }
    int planCount() const { return plans; }

    void LateUpdate() override;

private:
    std::vector<Vector3> points;
    float routeLength = 0.0f;
    Vector3 plannedFrom;
    Vector3 plannedTo;
    const Transform* plannedStart = nullptr;
    const Transform* plannedDestination = nullptr;
    int plans = 0;
};

}  // namespace fc
