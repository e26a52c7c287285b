/*
 * Turns the level's parsed "bootCamp" JSON into a BootCampData, or into the path of the first
 * faulty member and what it must be. Read runs one reader per section; each checks values as it
 * converts them and throws a Fault at the first bad one, which Read catches and turns into the
 * result. A lane is read before the obstacles on it, because its finish bounds their distances.
 * Optional members that are absent keep the defaults of the header's structs.
 */
#include "content/campaign/BootCampFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace fc {
namespace {

using Json = nlohmann::json;

// Limit on each coordinate separately, in metres either side of zero, not on the distance from the
// origin.
constexpr double reach = 3000.0;
constexpr std::size_t maxProps = 200;
constexpr std::size_t maxHurdles = 40;

// Thrown by value to leave the readers from any depth. It does not derive from std::exception, so
// Read needs a catch clause of its own for it.
struct Fault {
    std::string field;
    std::string problem;
};

// Builds the dotted path shown in a fault: "crawlingLane" and "width" give "crawlingLane.width",
// while an empty `at` (the root) gives the key alone.
std::string At(const std::string& at, const std::string& key) { return at.empty() ? key : at + "." + key; }

// Stream formatting drops trailing zeros, so a message says "400" where std::to_string would say
// "400.000000".
std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The reference points into the caller's JSON and lasts only as long as that does.
const Json& Member(const Json& object, const char* key, const std::string& at) {
    auto it = object.find(key);
    if (it == object.end()) throw Fault{At(at, key), "missing"};
    return *it;
}

// Null means the key is absent. A key written with a JSON null is present, so it goes on to the
// type check and fails there.
const Json* Optional(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Both bounds are allowed. The type is tested first because get<double>() throws on a non-number,
// which would lose the field's path.
float Num(const Json& v, const std::string& field, double min, double max) {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min || v.get<double>() > max) {
        throw Fault{field, "a number from " + Number(min) + " to " + Number(max)};
    }
    return v.get<float>();
}

// The fallback is returned unchecked, so a default in the header must itself lie within the range.
float Num(const Json& object, const char* key, const std::string& at, double min, double max, float fallback) {
    const Json* v = Optional(object, key);
    return v ? Num(*v, At(at, key), min, max) : fallback;
}

// 3.0 is refused, being stored as a float. The range is tested as long long before narrowing:
// 4294967297 could otherwise wrap to 1 and pass.
int Int(const Json& object, const char* key, const std::string& at, int min, int max, int fallback) {
    const Json* v = Optional(object, key);
    if (!v) return fallback;
    if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max) {
        throw Fault{At(at, key), "a whole number from " + std::to_string(min) + " to " + std::to_string(max)};
    }
    return v->get<int>();
}

Vector3 Vector(const Json& v, const std::string& field) {
    bool ok = v.is_array() && v.size() == 3;
    // `ok` is part of the loop condition, so nothing is indexed unless the value is an array of
    // exactly three, and the first bad element ends the loop.
    for (std::size_t i = 0; ok && i < 3; ++i) {
        ok = v[i].is_number() && std::isfinite(v[i].get<double>()) && std::fabs(v[i].get<double>()) <= reach;
    }
    if (!ok) throw Fault{field, "three numbers [x, y, z] within " + Number(reach) + " m"};
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

const Json& Object(const Json& parent, const char* key, const std::string& at) {
    const Json& v = Member(parent, key, at);
    if (!v.is_object()) throw Fault{At(at, key), "an object"};
    return v;
}

BootCampLane Lane(const Json& root, const char* key) {
    const std::string at = key;
    const Json& v = Object(root, key, "");
    BootCampLane lane;
    const Json& start = Object(v, "start", at);
    lane.start = Vector(Member(start, "position", At(at, "start")), At(at, "start.position"));
    lane.yaw = Num(start, "yaw", At(at, "start"), -360.0, 360.0, 0.0f);
    lane.length = Num(Member(v, "length", at), At(at, "length"), 10.0, 400.0);
    lane.width = Num(v, "width", at, 1.5, 10.0, lane.width);
    // The length is the upper bound here, so it has to be read first: a 60 m lane takes a finish
    // from 5 to 60.
    lane.finish = Num(Member(v, "finish", at), At(at, "finish"), 5.0, lane.length);
    return lane;
}

BootCampHurdles Hurdles(const Json& root, const BootCampLane& lane) {
    const Json& v = Object(root, "hurdles", "");
    BootCampHurdles h;
    const Json& list = Member(v, "at", "hurdles");
    if (!list.is_array() || list.empty() || list.size() > maxHurdles) {
        throw Fault{"hurdles.at", "a list of 1 to " + std::to_string(maxHurdles) + " distances along the lane"};
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string field = "hurdles.at[" + std::to_string(i) + "]";
        // Keeps hurdles 2 m clear of both start and finish: with a finish of 55, from 2 to 53. The
        // gap test below also enforces ascending order: after 10, both 14 and 8 fail, and 15
        // passes.
        const float d = Num(list[i], field, 2.0, lane.finish - 2.0);
        // A jump takes about 5 m: hurdles closer than that cannot be cleared one by one.
        if (!h.at.empty() && d < h.at.back() + 5.0f) throw Fault{field, "at least 5 m past the hurdle before it"};
        h.at.push_back(d);
    }
    h.height = Num(v, "height", "hurdles", 0.35, 1.0, h.height);
    return h;
}

BootCampWires Wires(const Json& root, const BootCampLane& lane) {
    const Json& v = Object(root, "wires", "");
    BootCampWires w;
    const Json& spans = Member(v, "spans", "wires");
    if (!spans.is_array() || spans.empty() || spans.size() > 20) throw Fault{"wires.spans", "a list of 1 to 20 spans"};
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const std::string field = "wires.spans[" + std::to_string(i) + "]";
        const Json& s = spans[i];
        if (!s.is_array() || s.size() != 2) throw Fault{field, "[from, to] metres along the lane"};
        // The end may lie 1 m further on than the start may: with a finish of 55, `from` reaches
        // 53 and `to` 54. Braces evaluate left to right, so a bad `from` is reported before a bad
        // `to`.
        BootCampWires::Span span{Num(s[0], field + "[0]", 2.0, lane.finish - 2.0), Num(s[1], field + "[1]", 2.0, lane.finish - 1.0)};
        if (span.to <= span.from) throw Fault{field, "to past from"};
        // Spans must come in order, but may touch: [10, 20] then [20, 30] passes, [19, 30] does
        // not.
        if (!w.spans.empty() && span.from < w.spans.back().to) throw Fault{field, "past the span before it"};
        w.spans.push_back(span);
    }
    // Under the strands a prone soldier (0.6 m) crawls; a standing one (1.9 m) cannot.
    w.low = Num(v, "low", "wires", 0.7, 1.2, w.low);
    w.spacing = Num(v, "spacing", "wires", 1.0, 10.0, w.spacing);
    return w;
}

// Props are optional: without the key the list is empty and no fault is raised.
std::vector<BootCampProp> Props(const Json& root) {
    std::vector<BootCampProp> props;
    const Json* list = Optional(root, "props");
    if (!list) return props;
    // The 200 in the message is written out, so it has to change together with maxProps.
    if (!list->is_array() || list->size() > maxProps) throw Fault{"props", "a list of at most 200 props"};
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string at = "props[" + std::to_string(i) + "]";
        const Json& p = (*list)[i];
        if (!p.is_object()) throw Fault{at, "an object with kind and position"};
        BootCampProp prop;
        prop.where = at;
        const Json& kind = Member(p, "kind", at);
        const auto& kinds = BootCampFile::PropKinds();
        // The match is exact, so "Crate" fails. The string test comes first because
        // get<std::string>() throws on other types.
        if (!kind.is_string() || std::find(kinds.begin(), kinds.end(), kind.get<std::string>()) == kinds.end()) {
            std::string names;
            for (const std::string& k : kinds) names += (names.empty() ? "" : ", ") + k;
            throw Fault{At(at, "kind"), "one of " + names};
        }
        prop.kind = kind.get<std::string>();
        prop.position = Vector(Member(p, "position", at), At(at, "position"));
        prop.yaw = Num(p, "yaw", at, -360.0, 360.0, 0.0f);
        props.push_back(std::move(prop));
    }
    return props;
}

BootCampPlatoon Platoon(const Json& root) {
    const Json& v = Object(root, "platoon", "");
    BootCampPlatoon p;
    const Json& points = Member(v, "points", "platoon");
    if (!points.is_array() || points.size() < 3 || points.size() > 40) {
        throw Fault{"platoon.points", "a closed loop of 3 to 40 corners [x, y, z]"};
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::string field = "platoon.points[" + std::to_string(i) + "]";
        p.points.push_back(Vector(points[i], field));
        // The corner is already in the list, so index i is valid; exactly 4 m passes.
        if (i > 0 && Vector3::Distance(p.points[i], p.points[i - 1]) < 4.0f) throw Fault{field, "at least 4 m from the corner before"};
    }
    // At the upper limits of files and ranks the platoon is 6 x 20 = 120 soldiers.
    p.files = Int(v, "files", "platoon", 1, 6, p.files);
    p.ranks = Int(v, "ranks", "platoon", 1, 20, p.ranks);
    p.spacing = Num(v, "spacing", "platoon", 1.0, 4.0, p.spacing);
    p.speed = Num(v, "speed", "platoon", 0.3, 4.0, p.speed);
    p.turnRate = Num(v, "turnRate", "platoon", 20.0, 720.0, p.turnRate);
    return p;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
// Props uses it both to check a kind and to list the choices in its message.
const std::vector<std::string>& BootCampFile::PropKinds() {
    static const std::vector<std::string> kinds = {"crate", "tyres", "bench", "cone", "barrel", "sign"};
    return kinds;
}

BootCampRead BootCampFile::Read(const Json& bootCamp) {
    BootCampRead read;
    try {
        if (!bootCamp.is_object()) throw Fault{"(it)", "an object with the lanes, hurdles, wires and platoon"};
        BootCampData camp;
        // The order of these calls decides which fault is reported when there are several; the
        // later ones surface only once the earlier are corrected.
        camp.jumpingLane = Lane(bootCamp, "jumpingLane");
        camp.hurdles = Hurdles(bootCamp, camp.jumpingLane);
        camp.crawlingLane = Lane(bootCamp, "crawlingLane");
        camp.wires = Wires(bootCamp, camp.crawlingLane);
        camp.props = Props(bootCamp);
        camp.platoon = Platoon(bootCamp);
        // Reached only when all sections have passed, so after a fault `read.camp` still holds its
        // defaults and `ok` stays false.
        read.camp = std::move(camp);
        read.ok = true;
    } catch (const Fault& fault) {
        read.field = fault.field;
        read.problem = fault.problem;
    } catch (const nlohmann::json::exception& e) {
        // JSON errors that no reader turned into a Fault carry no member path, so the whole object
        // is named.
        read.field = "(it)";
        read.problem = e.what();
    }
    return read;
}

}  // namespace fc
