#pragma once

#include "engine/math/Vector3.h"
#include "kits/vehicle/VehicleDef.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fc {

struct TrackPose {
    Vector3 position;
    float yaw = 0.0f;
};

// The TestTrack as its level file describes it (content/testtrack/testtrack.json).
// The defaults are the shipped file's values, so a refused file still gives
// the same track.
struct TestTrackLevel {
    TrackPose truckStart{{-40, 0.2f, 14}, 0};
    TrackPose trailerStart{{-40, 0.2f, 2}, 0};
    TrackPose soldierStart{{-46, 0.1f, 16}, 0};
    Vector3 ringPosition{0, 0, 104};
    float ringRadius = 5.0f;
    TrailerHitchDef hitch;
    float hitchReach = 6.0f;  // m between coupling and kingpin within which the hitch is offered
    Vector3 gatePosition{-40, 0, 50};
    float gateWidth = 12.0f;
    float gateOpenAngle = 90.0f;
    float gateDuration = 0.8f;
    float hillCentreZ = 35.0f;
    float hillX = 40.0f;
    float hillRampLength = 25.0f;
    float hillRampDegrees = 9.0f;
    float hillPlateauLength = 20.0f;
    float hillWidth = 14.0f;
    float roadWidth = 12.0f;
    std::vector<Vector3> roadPoints;
    std::vector<Vector3> cones;
    float skyStartHour = 9.0f;
    float skyRate = 0.4f;  // hours per second: a day in a minute
};

class TestTrackLevelFile {
public:
    static std::filesystem::path DefaultPath();
    // Reads and checks `path`. On any fault `error` names the file and the
    // field, `out` is left as it was, and the result is false.
    static bool Load(const std::filesystem::path& path, TestTrackLevel& out, std::string& error);
    static bool Parse(const std::string& text, const std::string& fileName, TestTrackLevel& out, std::string& error);
};

}  // namespace fc
