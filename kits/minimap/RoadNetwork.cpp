/*
 * Builds a road graph and finds shortest routes through it. AddRoad turns points into shared nodes
 * and links neighbours, storing each link twice: as edges for walking the graph and as a segment
 * for finding the nearest road. FindRoute projects both ends onto their nearest segments, runs
 * Dijkstra between those two entry points and adds the legs off the road. Its scratch arrays are
 * shared by all queries on one network, so searches on the same object must not overlap.
 */
#include "kits/minimap/RoadNetwork.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fc {

namespace {

// Height is ignored, so joining, nearest-road tests and route lengths all work on the flat x/z
// plane.
float Ground(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void RoadNetwork::Clear() {
    nodes.clear();
    segments.clear();
    isBaked = false;
}

int RoadNetwork::NodeAt(const Vector3& p) {
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        // The first node in range wins, not the nearest, and it keeps its own position, so the
        // order of adding roads matters. With a joinDistance of 1.5, a point 1 m from a node
        // reuses it and one 2 m away gets its own.
        if (Ground(nodes[static_cast<std::size_t>(i)].position, p) <= joinDistance) return i;
    }
    nodes.push_back(Node{p, {}});
    return static_cast<int>(nodes.size()) - 1;
}

void RoadNetwork::Link(int a, int b) {
    // Neighbouring points can merge into one node; a link from a node to itself would add nothing
    // to a route.
    if (a == b) return;
    const float length = Ground(nodes[static_cast<std::size_t>(a)].position, nodes[static_cast<std::size_t>(b)].position);
    nodes[static_cast<std::size_t>(a)].edges.push_back({b, length});
    nodes[static_cast<std::size_t>(b)].edges.push_back({a, length});
    segments.push_back({a, b});
}

void RoadNetwork::AddRoad(std::span<const Vector3> points, bool closedLoop) {
    isBaked = false;
    if (points.size() < 2) return;
    int first = NodeAt(points[0]);
    int last = first;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const int node = NodeAt(points[i]);
        Link(last, node);
        last = node;
    }
    // If the list already ends on its first point, both indices are equal and Link adds nothing.
    if (closedLoop) Link(last, first);
}

void RoadNetwork::Bake() {
    // Two slots beyond the nodes are for a query's start and goal.
    cost.assign(nodes.size() + 2, 0.0f);
    previous.assign(nodes.size() + 2, -1);
    closed.assign(nodes.size() + 2, 0);
    isBaked = true;
}

RoadNetwork::Entry RoadNetwork::Nearest(const Vector3& p) const {
    Entry best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int s = 0; s < static_cast<int>(segments.size()); ++s) {
        const Vector3& a = nodes[static_cast<std::size_t>(segments[static_cast<std::size_t>(s)].a)].position;
        const Vector3& b = nodes[static_cast<std::size_t>(segments[static_cast<std::size_t>(s)].b)].position;
        const float dx = b.x - a.x;
        const float dz = b.z - a.z;
        const float lengthSq = dx * dx + dz * dz;
        // Projects p onto the segment and clamps to its ends; the length check avoids dividing by
        // zero. For a at (0, 0), b at (10, 0) and p at (4, 3) in x/z, t is 40 / 100 = 0.4 and the
        // distance is 3.
        const float t = lengthSq > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / lengthSq, 0.0f, 1.0f) : 0.0f;
        const Vector3 q = Vector3::Lerp(a, b, t);
        const float d = Ground(p, q);
        if (d < bestDistance) {
            bestDistance = d;
            best = Entry{s, q, t};
        }
    }
    return best;
}

float RoadNetwork::DistanceToRoad(const Vector3& p) const {
    const Entry e = Nearest(p);
    return e.segment < 0 ? std::numeric_limits<float>::infinity() : Ground(p, e.point);
}

float RoadNetwork::FindRoute(const Vector3& from, const Vector3& to, std::vector<Vector3>& out) const {
    out.clear();
    out.push_back(from);
    // Must come before the lookups below: without segments Nearest returns index -1.
    if (segments.empty()) {
        out.push_back(to);
        return Ground(from, to);
    }
    const Entry start = Nearest(from);
    const Entry goal = Nearest(to);
    const Segment& ss = segments[static_cast<std::size_t>(start.segment)];
    const Segment& gs = segments[static_cast<std::size_t>(goal.segment)];
    const int count = static_cast<int>(nodes.size());
    // Covers nodes added since the last Bake; otherwise the arrays are reused without allocating.
    if (cost.size() < nodes.size() + 2) {
        cost.resize(nodes.size() + 2);
        previous.resize(nodes.size() + 2);
        closed.resize(nodes.size() + 2);
    }
    // Dijkstra over the junctions, the two entry points as extra nodes
    // (count: start, count + 1: goal) sitting on their segments.
    const int startNode = count;
    const int goalNode = count + 1;
    // Results of the previous query are still in the arrays, so the used range is reset each time.
    std::fill(cost.begin(), cost.begin() + count + 2, std::numeric_limits<float>::infinity());
    std::fill(previous.begin(), previous.begin() + count + 2, -1);
    std::fill(closed.begin(), closed.begin() + count + 2, 0);
    cost[static_cast<std::size_t>(startNode)] = 0.0f;
    auto position = [&](int n) -> const Vector3& {
        return n == startNode ? start.point : (n == goalNode ? goal.point : nodes[static_cast<std::size_t>(n)].position);
    };
    auto relax = [&](int from, int to, float length) {
        const float c = cost[static_cast<std::size_t>(from)] + length;
        if (c < cost[static_cast<std::size_t>(to)]) {
            cost[static_cast<std::size_t>(to)] = c;
            previous[static_cast<std::size_t>(to)] = from;
        }
    };
    // Each round closes one node for good, so count + 2 rounds are enough. The cheapest open node
    // is found by a plain scan, which makes the time grow with the square of the node count.
    for (int iteration = 0; iteration < count + 2; ++iteration) {
        int current = -1;
        for (int n = 0; n < count + 2; ++n) {
            if (!closed[static_cast<std::size_t>(n)] && std::isfinite(cost[static_cast<std::size_t>(n)]) &&
                (current < 0 || cost[static_cast<std::size_t>(n)] < cost[static_cast<std::size_t>(current)])) {
                current = n;
            }
        }
        // Stops when nothing more can be reached, or when the goal is the cheapest open node, as
        // no later path could then be shorter.
        if (current < 0 || current == goalNode) break;
        closed[static_cast<std::size_t>(current)] = 1;
        const Vector3& here = position(current);
        // The start has no entry in nodes, so it must not reach the edge loop below. It leaves
        // through either end of its segment, or straight to the goal when both share that segment.
        if (current == startNode) {
            relax(current, ss.a, Ground(here, position(ss.a)));
            relax(current, ss.b, Ground(here, position(ss.b)));
            if (start.segment == goal.segment) relax(current, goalNode, Ground(here, goal.point));
            continue;
        }
        for (const Edge& e : nodes[static_cast<std::size_t>(current)].edges) relax(current, e.to, e.length);
        // The goal sits on its segment: reachable from both of its ends.
        if (current == gs.a || current == gs.b) relax(current, goalNode, Ground(here, goal.point));
    }
    // The two ends lie on unconnected roads; out then holds only from and to, a straight line.
    if (!std::isfinite(cost[static_cast<std::size_t>(goalNode)])) {
        out.push_back(to);
        return Ground(from, to);
    }
    // Walk back from the goal, then turn the chain round.
    const std::size_t first = out.size();
    // The start's previous is -1, which ends the walk. Reversing from first leaves the caller's
    // from at the front.
    for (int n = goalNode; n >= 0; n = previous[static_cast<std::size_t>(n)]) out.push_back(position(n));
    std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    out.push_back(to);
    // The search cost covers only the part on the road: 20 m along it, entered from 3 m away and
    // left for a point 4 m off, gives 27.
    return cost[static_cast<std::size_t>(goalNode)] + Ground(from, start.point) + Ground(goal.point, to);
}

}  // namespace fc
