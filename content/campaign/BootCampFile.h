#pragma once

#include "engine/math/Vector3.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace fc {

// A drill lane: a straight strip from its start pose `length` metres along
// its heading, `width` wide, the respawn volumes beside it all the way and the
// "Finish" volume across it at `finish` metres.
struct BootCampLane {
    Vector3 start;
    float yaw = 0.0f;
    float length = 60.0f;
    float width = 3.0f;
    float finish = 55.0f;
};

// The jumping lane's hurdles: bars across it at these distances, this high.
struct BootCampHurdles {
    std::vector<float> at;
    float height = 0.7f;
};

// The crawling lane's wire frames: strands across it from `low` up, at
// `spacing` metres over each span (from, to) along the lane.
struct BootCampWires {
    struct Span {
        float from = 0.0f;
        float to = 0.0f;
    };
    std::vector<Span> spans;
    float low = 0.75f;
    float spacing = 3.0f;
};

struct BootCampProp {
    std::string kind;  // crate, tyres, bench, cone, barrel, sign
    Vector3 position;
    float yaw = 0.0f;
    std::string where;
};

// The candidates: `files` x `ranks` soldiers marching round the closed loop
// `points` (its corners, in order), the files side by side `spacing` apart,
// each on a loop of its own at a speed that keeps them abreast.
struct BootCampPlatoon {
    std::vector<Vector3> points;
    int files = 3;
    int ranks = 4;
    float spacing = 1.5f;
    float speed = 1.3f;      // m/s on the middle file's loop
    float turnRate = 150.0f; // degrees per second
};

struct BootCampData {
    BootCampLane jumpingLane;
    BootCampHurdles hurdles;
    BootCampLane crawlingLane;
    BootCampWires wires;
    std::vector<BootCampProp> props;
    BootCampPlatoon platoon;
};

// The level file's "bootCamp" object, checked whole. On a fault `field` names
// the member ("crawlingLane.width", "hurdles.at[2]") and `problem` what it
// must be; the level data is then left as it was.
struct BootCampRead {
    bool ok = false;
    BootCampData camp;
    std::string field;
    std::string problem;
};

class BootCampFile {
public:
    static BootCampRead Read(const nlohmann::json& bootCamp);
    static const std::vector<std::string>& PropKinds();
};

}  // namespace fc
