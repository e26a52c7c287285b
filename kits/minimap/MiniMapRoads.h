#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "kits/minimap/RoadNetwork.h"

#include <vector>

namespace fc {

// The level's roads for the minimap, as level data fills them: each road a
// polyline of points on the ground, open or a closed loop. The network is
// baked once, when the object wakes (or by Bake after a change).
class MiniMapRoads : public Behaviour {
public:
    struct Road {
        std::vector<Vector3> points;
        bool closed = false;
    };
    std::vector<Road> roads;

    void Bake();
    const RoadNetwork& network() const { return graph; }

    void Awake() override { Bake(); }

private:
    RoadNetwork graph;
};

}  // namespace fc
