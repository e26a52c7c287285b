/*
 * Refills the graph from the road list, cleared first so a repeated bake adds nothing twice.
 */
#include "kits/minimap/MiniMapRoads.h"

namespace fc {

void MiniMapRoads::Bake() {
    graph.Clear();
    for (const Road& road : roads) graph.AddRoad(road.points, road.closed);
    graph.Bake();
}

}  // namespace fc
