/*
 * Keeps a planned route and decides when it is stale. Replan records the two transforms and the
 * positions it used; LateUpdate compares the live ends with that record, so ends written straight
 * to the public fields are noticed as well as those passed to the setters.
 */
#include "kits/minimap/MiniMapRoute.h"

#include "engine/core/GameObject.h"
#include "kits/minimap/MiniMapRoads.h"

namespace fc {

void MiniMapRoute::SetStart(Transform* start) {
    startPoint = start;
    Replan();
}

void MiniMapRoute::SetDestination(Transform* destination) {
    destinationPoint = destination;
    Replan();
}

void MiniMapRoute::Replan() {
    const Transform* start = startPoint.get();
    const Transform* destination = destinationPoint.get();
    // Recorded before the null check, so a missing end clears the route once and LateUpdate does
    // not replan it every frame.
    plannedStart = start;
    plannedDestination = destination;
    if (start == nullptr || destination == nullptr) {
        points.clear();
        routeLength = 0.0f;
        return;
    }
    plannedFrom = start->position();
    plannedTo = destination->position();
    const MiniMapRoads* r = roads.get();
    if (r != nullptr) {
        routeLength = r->network().FindRoute(plannedFrom, plannedTo, points);
    } else {
        points.assign({plannedFrom, plannedTo});
        routeLength = Vector3::Distance(plannedFrom, plannedTo);
    }
    ++plans;
}

void MiniMapRoute::LateUpdate() {
    const Transform* start = startPoint.get();
    const Transform* destination = destinationPoint.get();
    if (start != plannedStart || destination != plannedDestination) {
        Replan();
        return;
    }
    if (start == nullptr || destination == nullptr) return;
    // Measured from the planned position, not last frame's, so slow movement adds up: at 1 m a
    // frame and a limit of 3, the fourth frame replans.
    if (Vector3::Distance(start->position(), plannedFrom) > replanDistance ||
        Vector3::Distance(destination->position(), plannedTo) > replanDistance) {
        Replan();
    }
}

}  // namespace fc
