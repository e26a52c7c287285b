#pragma once

#include "engine/math/Vector3.h"

#include <span>
#include <vector>

namespace fc {

// The roads of a level as a graph, for routes on the minimap. Roads are
// polylines (optionally closed loops); points of different roads closer
// than `joinDistance` are one junction. Baked once per level: finding a
// route is then a shortest-path search over a few hundred nodes.
class RoadNetwork {
public:
    float joinDistance = 1.5f;

    void Clear();
    void AddRoad(std::span<const Vector3> points, bool closed);
    void Bake();
    bool baked() const { return isBaked; }
    int nodeCount() const { return static_cast<int>(nodes.size()); }

    // From `from` to `to` along the roads: the point on the road network
    // nearest `from`, the junctions between, the point nearest `to`; the two
    // ends themselves first and last. Straight from and to when there are no
    // roads. Replaces `out`'s contents; returns the route's length.
    float FindRoute(const Vector3& from, const Vector3& to, std::vector<Vector3>& out) const;
    // Ground distance from `p` to the nearest road segment.
    float DistanceToRoad(const Vector3& p) const;

private:
    struct Edge {
        int to;
        float length;
    };
    struct Node {
        Vector3 position;
        std::vector<Edge> edges;
    };
    struct Segment {
        int a;
        int b;
    };
    struct Entry {
        int segment = -1;
        Vector3 point;
        float t = 0.0f;  // along the segment from a to b
    };

    int NodeAt(const Vector3& p);
    void Link(int a, int b);
    Entry Nearest(const Vector3& p) const;

    std::vector<Node> nodes;
    std::vector<Segment> segments;
    bool isBaked = false;
    // Search scratch, kept between queries.
    mutable std::vector<float> cost;
    mutable std::vector<int> previous;
    mutable std::vector<char> closed;
};

}  // namespace fc
