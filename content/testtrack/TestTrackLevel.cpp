/*
 * Turns the JSON level text into a TestTrackLevel, all or nothing. Load reads the whole file and
 * hands it to Parse, which fills a copy of the caller's level through Reader and moves it out only
 * after the last field has passed. Reader's checks return false on a fault and store a message, so
 * they chain with && and stop at the first one. Every field read here is required, and the bounds
 * of a number are inclusive.
 */
#include "content/testtrack/TestTrackLevel.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

#ifndef FC_SOURCE_DIR
// Fallback when the build does not define the path: the level file is then looked for relative to
// the working directory.
#define FC_SOURCE_DIR "."
#endif

namespace fc {

namespace {

using Json = nlohmann::json;

// Reads one field; a fault names the file and the field's path.
class Reader {
public:
    Reader(const std::string& file, std::string& error) : file(file), error(error) {}

    bool Fail(const std::string& field, const std::string& what) {
        // Only the first message is kept, and the false result lets a caller return the fault in
        // one statement.
        if (error.empty()) error = file + ": field '" + field + "' " + what;
        return false;
    }

    bool Number(const Json& parent, const std::string& path, const char* key, float& out, float min, float max) {
        const std::string field = path + key;
        // The key is tested first because [] on a const Json must not be given an absent key.
        if (!parent.contains(key)) return Fail(field, "is missing");
        const Json& v = parent[key];
        if (!v.is_number()) return Fail(field, "must be a number");
        const double d = v.get<double>();
        // NaN fails neither comparison, so it needs the isfinite test. The bounds themselves are
        // accepted, so a yaw of 360 passes.
        if (!std::isfinite(d) || d < min || d > max) {
            return Fail(field, "must be between " + Text(min) + " and " + Text(max));
        }
        out = static_cast<float>(d);
        return true;
    }

    bool Vector(const Json& v, const std::string& field, Vector3& out) {
        if (!v.is_array() || v.size() != 3) return Fail(field, "must be [x, y, z]");
        // The components gather here first, so `out` stays unchanged when a later one is bad.
        float c[3];
        for (int i = 0; i < 3; ++i) {
            if (!v[static_cast<std::size_t>(i)].is_number()) return Fail(field, "must be [x, y, z] numbers");
            const double d = v[static_cast<std::size_t>(i)].get<double>();
            if (!std::isfinite(d) || std::fabs(d) > 10000.0) return Fail(field, "is out of the level's bounds");
            c[i] = static_cast<float>(d);
        }
        out = Vector3(c[0], c[1], c[2]);
        return true;
    }

    bool VectorField(const Json& parent, const std::string& path, const char* key, Vector3& out) {
        if (!parent.contains(key)) return Fail(path + key, "is missing");
        return Vector(parent[key], path + key, out);
    }

    bool Object(const Json& parent, const char* key, const Json*& out) {
        if (!parent.contains(key) || !parent[key].is_object()) return Fail(key, "must be an object");
        // Points into the parent, so it is valid only as long as the parsed root lives and is not
        // changed.
        out = &parent[key];
        return true;
    }

    bool Pose(const Json& root, const char* key, TrackPose& out) {
        const Json* o = nullptr;
        const std::string path = std::string(key) + ".";
        // `o` is set by Object, so that call has to stand first in the chain.
        return Object(root, key, o) && VectorField(*o, path, "position", out.position) &&
               Number(*o, path, "yaw", out.yaw, -360, 360);
    }

    bool Points(const Json& parent, const std::string& field, const Json& list, std::vector<Vector3>& out,
                std::size_t minimum) {
        (void)parent;
        if (!list.is_array()) return Fail(field, "must be a list of [x, y, z]");
        if (list.size() < minimum) return Fail(field, "needs at least " + std::to_string(minimum) + " points");
        // A bad point leaves this list partly filled, which the caller's level never sees because
        // Parse works on a copy. The fault carries the index, as in cones[2].
        out.clear();
        for (std::size_t i = 0; i < list.size(); ++i) {
            Vector3 p;
            if (!Vector(list[i], field + "[" + std::to_string(i) + "]", p)) return false;
            out.push_back(p);
        }
        return true;
    }

    bool Name(const Json& parent, const std::string& path, const char* key, std::string& out) {
        if (!parent.contains(key) || !parent[key].is_string() || parent[key].get<std::string>().empty()) {
            return Fail(path + key, "must be an object name");
        }
        out = parent[key].get<std::string>();
        return true;
    }

private:
    static std::string Text(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    const std::string& file;
    std::string& error;
};

}  // namespace

std::filesystem::path TestTrackLevelFile::DefaultPath() {
    return std::filesystem::path(FC_SOURCE_DIR) / "content" / "testtrack" / "testtrack.json";
}

bool TestTrackLevelFile::Load(const std::filesystem::path& path, TestTrackLevel& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path.string() + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path.string(), out, error);
}

bool TestTrackLevelFile::Parse(const std::string& text, const std::string& fileName, TestTrackLevel& out,
                               std::string& error) {
    // Must come before any Reader call: Fail keeps an existing message, so a stale one would hide
    // the new fault.
    error.clear();
    // With exceptions off, malformed text comes back as a discarded value. Valid JSON of another
    // kind, such as a list, is refused by the second test.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = fileName + ": not a JSON object";
        return false;
    }
    TestTrackLevel level = out;
    Reader r(fileName, error);
    const Json* o = nullptr;
    bool ok = r.Pose(root, "truckStart", level.truckStart) && r.Pose(root, "trailerStart", level.trailerStart) &&
              r.Pose(root, "soldierStart", level.soldierStart);
    // Each group begins with `ok`, so after a fault no later field is read and `o`, which each
    // Object call points at its own section, is not used.
    ok = ok && r.Object(root, "ring", o) && r.VectorField(*o, "ring.", "position", level.ringPosition) &&
         r.Number(*o, "ring.", "radius", level.ringRadius, 0.5f, 50);
    ok = ok && r.Object(root, "hitch", o) && r.Name(*o, "hitch.", "truck", level.hitch.truck) &&
         r.Name(*o, "hitch.", "trailer", level.hitch.trailer) &&
         r.VectorField(*o, "hitch.", "coupling", level.hitch.coupling) &&
         r.Number(*o, "hitch.", "yawLimit", level.hitch.yawLimit, 0, 180) &&
         r.Number(*o, "hitch.", "pitchLimit", level.hitch.pitchLimit, 0, 180) &&
         r.Number(*o, "hitch.", "rollLimit", level.hitch.rollLimit, 0, 180) &&
         r.Number(*o, "hitch.", "reach", level.hitchReach, 0.5f, 30);
    ok = ok && r.Object(root, "gate", o) && r.VectorField(*o, "gate.", "position", level.gatePosition) &&
         r.Number(*o, "gate.", "width", level.gateWidth, 2, 50) &&
         r.Number(*o, "gate.", "openAngle", level.gateOpenAngle, 0, 180) &&
         r.Number(*o, "gate.", "duration", level.gateDuration, 0, 10);
    ok = ok && r.Object(root, "hill", o) && r.Number(*o, "hill.", "centreZ", level.hillCentreZ, -1000, 1000) &&
         r.Number(*o, "hill.", "x", level.hillX, -1000, 1000) &&
         r.Number(*o, "hill.", "rampLength", level.hillRampLength, 1, 200) &&
         r.Number(*o, "hill.", "rampDegrees", level.hillRampDegrees, 0, 30) &&
         r.Number(*o, "hill.", "plateauLength", level.hillPlateauLength, 0, 200) &&
         r.Number(*o, "hill.", "width", level.hillWidth, 2, 100);
    // Three points are the fewest that can enclose an area, as the road is built as a closed loop.
    ok = ok && r.Object(root, "road", o) && r.Number(*o, "road.", "width", level.roadWidth, 2, 50) &&
         (o->contains("points") ? r.Points(*o, "road.points", (*o)["points"], level.roadPoints, 3)
                                : r.Fail("road.points", "is missing"));
    // The list may be empty, but the key must be there.
    ok = ok && (root.contains("cones") ? r.Points(root, "cones", root["cones"], level.cones, 0)
                                       : r.Fail("cones", "is missing"));
    ok = ok && r.Object(root, "sky", o) && r.Number(*o, "sky.", "startHour", level.skyStartHour, 0, 24) &&
         r.Number(*o, "sky.", "rate", level.skyRate, 0, 24);
    if (!ok) return false;
    out = std::move(level);
    return true;
}

}  // namespace fc
