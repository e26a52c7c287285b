/*
 * Turns a level's JSON text into a CampaignLevelData, or into one error line that names the file,
 * the field and the problem. Load reads the text under a size limit and passes it to Parse, which
 * runs three stages in order: Reader checks the shape and range of the fields, CheckCourse checks
 * what the particular level number calls for, and ReadCampaignFights handles the fights. Any stage
 * stops at its first fault, which travels as a thrown Refused and is caught in Parse. A level is
 * handed out only when all three stages have passed.
 */
#include "content/campaign/CampaignLevelFile.h"

#include "content/campaign/CampaignFightFile.h"
#include "engine/platform/BoundedFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>
#include <system_error>

#ifndef FC_SOURCE_DIR
// Used when the build does not define it. The last resort in PathOf is then relative to the
// working directory.
#define FC_SOURCE_DIR "."
#endif

namespace fc {
namespace {

using Json = nlohmann::json;

// Vector applies this to each coordinate by itself, so a point in a corner of the square may lie
// farther than 3000 from the origin.
constexpr double reach = 3000.0;  // metres from the origin a level may reach
// 1048576 bytes. Load passes this to the file reader; Parse sets no limit on the text it is given.
constexpr std::size_t maxFileBytes = 1 << 20;
// Shared by the route and the scenery. The scenery's error message spells out 400 by hand, so
// change it along with this number.
constexpr std::size_t maxItems = 400;
constexpr std::size_t maxPoints = 400;
constexpr std::size_t maxProps = 100;
constexpr std::size_t maxNameLength = 40;
constexpr std::size_t maxTextLength = 400;

// One row ties an enum value to its spelling in the files. The table is read both ways: Kind goes
// from text to value, KindName from value to text.
struct KindEntry {
    RouteKind kind;
    std::string_view name;
};
// A kind without a row here cannot be used in a file, and KindName answers "?" for it. The size is
// written out, so adding a row without raising the 13 does not compile.
constexpr std::array<KindEntry, 13> routeKinds = {{
    {RouteKind::Gate, "gate"},
    {RouteKind::Toll, "toll"},
    {RouteKind::MissileWarning, "missileWarning"},
    {RouteKind::Rain, "rain"},
    {RouteKind::Ring, "ring"},
    {RouteKind::Fail, "fail"},
    {RouteKind::MidCutscene, "midCutscene"},
    {RouteKind::TorqueBoost, "torqueBoost"},
    {RouteKind::Crowd, "crowd"},
    {RouteKind::Fight, "fight"},
    {RouteKind::StreetLights, "streetLights"},
    {RouteKind::Bridge, "bridge"},
    {RouteKind::Climb, "climb"},
}};

// A sorted set, so Join lists the names in alphabetical order in the error message: barrel, cone,
// crate.
const std::set<std::string, std::less<>>& PropKinds() {
    static const std::set<std::string, std::less<>> kinds = {"crate", "barrel", "cone"};
    return kinds;
}

// CheckBank searches the scenery for the kind "bank". If that name were dropped here, no file for
// level 3 could pass.
const std::set<std::string, std::less<>>& SceneryKinds() {
    static const std::set<std::string, std::less<>> kinds = {
        "building", "tent", "tower", "hangar", "jet", "tree", "trees", "rocks",
        "runway", "river", "fence", "sandbags", "valley", "bank", "flag", "ditch", "drums"};
    return kinds;
}

// The controller's poses a file may give.
const std::set<std::string, std::less<>>& PoseNames() {
    // The spelling is part of the file format. CheckCourse asks for some of these names letter for
    // letter, "lvl3PlayerAniamtionPos" included, so a change here alone would make level 4
    // impossible to load.
    static const std::set<std::string, std::less<>> names = {
        "lvl3CharacterStartPos", "lvl3PlayerAnimationEndPos", "lvl3PlayerMidPos", "lvl3PlayerAniamtionPos",
        "lvl4PlayerBankPos",     "lvl4TruckEndPos",           "lvl5PlayerStartPos"};
    return names;
}

// The separator goes in front of each name except the first, when the output is still empty.
// Converting to std::string lets the same code take sets of strings and lists of string_view.
std::string Join(const auto& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

// A stream prints 3000 and 0.5 as they stand, where std::to_string would give 3000.000000 and
// 0.500000 in the messages.
std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The first fault found, with the field it is in.
struct Refused {
    // The path to the fault as the file's writer would look for it, for example
    // roads[0].points[3].
    std::string field;
    // Either what was expected or what is wrong. Parse joins the parts, as in "level0.json: level:
    // a whole number from 0 to 4".
    std::string problem;
};

// An empty parent means the top of the file: "" and "name" give "name", while "sky" and "rate"
// give "sky.rate".
std::string Field(const std::string& at, const char* key) { return at.empty() ? key : at + "." + key; }

class Reader {
public:
    CampaignLevelData Level(const Json& root) {
        if (!root.is_object()) throw Refused{"(file)", "a JSON object"};
        CampaignLevelData levelData;
        // For a required field the last argument is never used: an absent key makes Member throw,
        // and a null fails the type test.
        levelData.level = Int(root, "level", "", 0, 4, true, 0);
        levelData.name = Text(root, "name", "", maxNameLength, true);
        levelData.briefing = Text(root, "briefing", "", maxTextLength, true);
        const Json& sky = Member(root, "sky", "", true);
        if (!sky.is_object()) throw Refused{"sky", "an object with startHour and rate"};
        levelData.startHour = Num(sky, "startHour", "sky", 0.0, 24.0, true, 10.0);
        levelData.skyRate = Num(sky, "rate", "sky", 0.0, 1.0, false, 0.0);
        levelData.roads = Roads(Member(root, "roads", "", true));
        levelData.truck = Pose(Member(root, "truck", "", true), "truck");
        if (const Json* t = Optional(root, "trailer")) levelData.trailer = Pose(*t, "trailer");
        if (const Json* h = Optional(root, "hitchPose")) levelData.hitchPose = Pose(*h, "hitchPose");
        if (const Json* poses = Optional(root, "poses")) Poses(*poses, levelData);
        // The route is measured along the first road, so the roads have to be read before it.
        // Roads has already refused an empty list, which makes front() valid.
        levelData.route = Route(Member(root, "route", "", true), levelData.roads.front());
        if (const Json* scenery = Optional(root, "scenery")) levelData.scenery = Scenery(*scenery);
        // BombCode is given the root and not the value, because Text looks up the key itself.
        if (Optional(root, "bombCode")) levelData.bombCode = BombCode(root);
        if (const Json* bank = Optional(root, "bank")) levelData.bank = Bank(*bank);
        if (const Json* camp = Optional(root, "bootCamp")) {
            // One half of the rule. That level 0 must have a boot camp is tested later, in
            // CheckCourse.
            if (levelData.level != 0) throw Refused{"bootCamp", "only level 0 has the boot camp"};
            // This reader reports through its result instead of throwing. Its fault is turned into
            // a Refused here, with "bootCamp." put in front so the path is complete.
            BootCampRead read = BootCampFile::Read(*camp);
            if (!read.ok) throw Refused{"bootCamp." + read.field, read.problem};
            levelData.bootCamp = std::move(read.camp);
        }
        if (const Json* props = Optional(root, "props")) levelData.props = Props(*props);
        return levelData;
    }

private:
    static const Json& Member(const Json& object, const char* key, const std::string& at, bool required) {
        // Static, so that the reference returned for an absent optional key stays valid. Callers
        // see a JSON null, and those that test is_null treat a missing key and a written null
        // alike.
        static const Json none;
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) throw Refused{Field(at, key), "missing"};
            return none;
        }
        return *it;
    }

    // Null means the key is absent. A key that is present with the value null is returned as it is
    // and left to its reader, so "trailer": null is refused by Pose.
    static const Json* Optional(const Json& object, const char* key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    static std::string Text(const Json& object, const char* key, const std::string& at, std::size_t maxLength,
                            bool required) {
        const Json& v = Member(object, key, at, required);
        if (v.is_null() && !required) return {};
        // The length is counted in bytes, so a character outside ASCII uses up more than one. An
        // empty text is refused even where the field is optional, which means an empty result can
        // only stand for an absent one.
        if (!v.is_string() || v.get_ref<const std::string&>().empty() ||
            v.get_ref<const std::string&>().size() > maxLength) {
            throw Refused{Field(at, key), "a text of 1 to " + std::to_string(maxLength) + " characters"};
        }
        return v.get<std::string>();
    }

    // Object names: scripts and tests find them, so plain letters and digits.
    static std::string Name(const Json& object, const std::string& at) {
        std::string name = Text(object, "name", at, maxNameLength, true);
        for (char c : name) {
            // The cast matters: isalnum is undefined for negative values, and the bytes of
            // non-ASCII text are negative where char is signed.
            if (!std::isalnum(static_cast<unsigned char>(c))) throw Refused{Field(at, "name"), "letters and digits only"};
        }
        return name;
    }

    static double Num(const Json& object, const char* key, const std::string& at, double min, double max,
                      bool required, double fallback) {
        const Json& v = Member(object, key, at, required);
        if (v.is_null() && !required) return fallback;
        // The type is tested first because the library throws when a non-number is read as a
        // double. Both ends of the range are allowed.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min || v.get<double>() > max) {
            throw Refused{Field(at, key), "a number from " + Number(min) + " to " + Number(max)};
        }
        return v.get<double>();
    }

    static int Int(const Json& object, const char* key, const std::string& at, int min, int max, bool required,
                   int fallback) {
        const Json& v = Member(object, key, at, required);
        if (v.is_null() && !required) return fallback;
        // A number written as 2.0 is not an integer to the library and is refused. Comparing as
        // long long catches a value like 5000000000 before it is narrowed to int.
        if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > max) {
            throw Refused{Field(at, key), "a whole number from " + std::to_string(min) + " to " + std::to_string(max)};
        }
        return v.get<int>();
    }

    // Strict about type: 0, 1 and a written null are refused, where an optional number would take
    // null as absent.
    static bool Flag(const Json& object, const char* key, const std::string& at, bool fallback) {
        const Json* v = Optional(object, key);
        if (!v) return fallback;
        if (!v->is_boolean()) throw Refused{Field(at, key), "true or false"};
        return v->get<bool>();
    }

    static Vector3 Vector(const Json& v, const std::string& field, double limit = reach) {
        bool ok = v.is_array() && v.size() == 3;
        // The loop ends at the first bad entry, and is not entered at all unless there are exactly
        // three, so the indexing stays in range.
        for (std::size_t i = 0; ok && i < 3; ++i) {
            ok = v[i].is_number() && std::isfinite(v[i].get<double>()) && std::fabs(v[i].get<double>()) <= limit;
        }
        if (!ok) throw Refused{field, "three numbers [x, y, z] within " + Number(limit) + " m"};
        return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }

    // Without a "size" key the fallback comes back unchanged; callers pass the item's own default
    // size.
    static Vector3 Size(const Json& object, const std::string& at, const Vector3& fallback) {
        const Json* v = Optional(object, "size");
        if (!v) return fallback;
        const Vector3 size = Vector(*v, Field(at, "size"), 2000.0);
        // Vector also lets through zero and negative numbers, so a size needs this test of its
        // own.
        if (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f) throw Refused{Field(at, "size"), "three sizes above 0"};
        return size;
    }

    // Only the position is required. Yaw is in degrees, from -360 to 360, and 0 when left out.
    static CampaignPose Pose(const Json& v, const std::string& at) {
        if (!v.is_object()) throw Refused{at, "an object with position and yaw"};
        CampaignPose pose;
        pose.position = Vector(Member(v, "position", at, true), Field(at, "position"));
        pose.yaw = static_cast<float>(Num(v, "yaw", at, -360.0, 360.0, false, 0.0));
        return pose;
    }

    static std::vector<Vector3> Points(const Json& list, const std::string& at, std::size_t minimum) {
        if (!list.is_array() || list.size() < minimum || list.size() > maxPoints) {
            throw Refused{at, "a list of " + std::to_string(minimum) + " to " + std::to_string(maxPoints) +
                                  " points [x, y, z]"};
        }
        std::vector<Vector3> points;
        // The index goes into the path, so a bad entry is reported by its own place in the list
        // and not just by the list's name.
        for (std::size_t i = 0; i < list.size(); ++i) points.push_back(Vector(list[i], at + "[" + std::to_string(i) + "]"));
        return points;
    }

    static std::vector<CampaignRoad> Roads(const Json& list) {
        if (!list.is_array() || list.empty() || list.size() > 20) throw Refused{"roads", "a list of 1 to 20 roads"};
        std::vector<CampaignRoad> roads;
        for (std::size_t r = 0; r < list.size(); ++r) {
            const std::string at = "roads[" + std::to_string(r) + "]";
            if (!list[r].is_object()) throw Refused{at, "an object with points"};
            CampaignRoad road;
            // Two points at least, because an open road is handled as the stretches between
            // neighbouring points and a single point has none.
            road.points = Points(Member(list[r], "points", at, true), Field(at, "points"), 2);
            for (std::size_t i = 1; i < road.points.size(); ++i) {
                // Measured in three dimensions between neighbours in the list. The step from the
                // last point back to the first of a closed road is not looked at here; Along can
                // deal with one of length zero.
                if (Vector3::Distance(road.points[i - 1], road.points[i]) < 0.5f) {
                    throw Refused{Field(at, "points") + "[" + std::to_string(i) + "]", "closer than 0.5 m to the point before"};
                }
            }
            road.width = static_cast<float>(Num(list[r], "width", at, 4.0, 40.0, false, 10.0));
            road.closed = Flag(list[r], "closed", at, false);
            roads.push_back(std::move(road));
        }
        return roads;
    }

    static void Poses(const Json& poses, CampaignLevelData& levelData) {
        if (!poses.is_object()) throw Refused{"poses", "an object of named poses"};
        for (auto it = poses.begin(); it != poses.end(); ++it) {
            // An unknown name is refused with the list of valid ones, so a typing slip shows up at
            // load and not later as a pose that cannot be found.
            if (!PoseNames().contains(it.key())) {
                throw Refused{"poses." + it.key(), "not a pose of the level (" + Join(PoseNames()) + ")"};
            }
            levelData.poses[it.key()] = Pose(it.value(), "poses." + it.key());
        }
    }

    static RouteKind Kind(const Json& entry, const std::string& at) {
        const std::string kind = Text(entry, "kind", at, 40, true);
        for (const KindEntry& k : routeKinds) {
            if (k.name == kind) return k.kind;
        }
        // The list of names is gathered only on the way to the error; a known kind has returned by
        // now.
        std::vector<std::string_view> names;
        for (const KindEntry& k : routeKinds) names.push_back(k.name);
        throw Refused{Field(at, "kind"), "'" + kind + "' is not a route kind (" + Join(names) + ")"};
    }

    static RouteItem Item(const Json& entry, const std::string& at, const CampaignRoad& road) {
        if (!entry.is_object()) throw Refused{at, "an object with kind, name and position"};
        RouteItem item;
        // Remembers the place in the file, such as route[4], so that Route can still name it in
        // checks made after the item has been read.
        item.where = at;
        item.kind = Kind(entry, at);
        item.name = Name(entry, at);
        item.position = Vector(Member(entry, "position", at, true), Field(at, "position"));
        item.yaw = static_cast<float>(Num(entry, "yaw", at, -360.0, 360.0, false, 0.0));
        item.size = Size(entry, at, item.size);
        // The fields below are read only for the kind they belong to. An openAngle written on a
        // ring is neither checked nor stored.
        if (item.kind == RouteKind::Gate) {
            item.openAngle = static_cast<float>(Num(entry, "openAngle", at, 10.0, 120.0, false, 90.0));
            item.duration = static_cast<float>(Num(entry, "duration", at, 0.1, 10.0, false, 0.8));
            item.localDoor = Flag(entry, "localDoor", at, false);
        }
        if (item.kind == RouteKind::Ring) {
            item.radius = static_cast<float>(Num(entry, "radius", at, 2.0, 30.0, false, 6.0));
            item.endRing = Flag(entry, "endRing", at, false);
            const Json* tag = Optional(entry, "volumeTag");
            if (tag) {
                item.volumeTag = Text(entry, "volumeTag", at, 40, true);
                // CheckCourse searches for these same two tags, so the spelling must match there,
                // with its capitals and the space.
                if (item.volumeTag != "Parking Point" && item.volumeTag != "Lvl3Ending") {
                    throw Refused{Field(at, "volumeTag"), "\"Parking Point\" or \"Lvl3Ending\""};
                }
            }
        }
        if (item.kind == RouteKind::StreetLights || item.kind == RouteKind::Crowd) {
            item.count = Int(entry, "count", at, 1, 60, true, 0);
        }
        // Worked out once from the position: how far along the first road its nearest point lies.
        // Route uses it to check the order.
        item.along = CampaignLevelFile::Along(road, item.position);
        return item;
    }

    // The radius is half the diagonal of the footprint: a zone of 30 by 40 gives 0.5 * 50 = 25, so
    // two of them must have their centres at least 50 apart. Height plays no part, and yaw need
    // not, since the circle covers the footprint at any turn.
    static bool Overlap(const RouteItem& a, const RouteItem& b) {
        // Zones are checked as circles around their footprint: enough to keep them apart.
        const float ra = 0.5f * std::hypot(a.size.x, a.size.z);
        const float rb = 0.5f * std::hypot(b.size.x, b.size.z);
        const Vector3 d = a.position - b.position;
        return std::hypot(d.x, d.z) < ra + rb;
    }

    static std::vector<RouteItem> Route(const Json& list, const CampaignRoad& road) {
        if (!list.is_array() || list.empty() || list.size() > maxItems) {
            throw Refused{"route", "a list of 1 to " + std::to_string(maxItems) + " items"};
        }
        std::vector<RouteItem> route;
        route.reserve(list.size());  // `last` points into it
        // The latest item that is not a Fail volume, or null until there is one.
        const RouteItem* last = nullptr;
        std::set<std::string, std::less<>> names;
        for (std::size_t i = 0; i < list.size(); ++i) {
            RouteItem item = Item(list[i], "route[" + std::to_string(i) + "]", road);
            // Find returns the first item with a given name, so a second item of that name could
            // never be reached through it.
            if (!names.insert(item.name).second) throw Refused{item.where + ".name", "'" + item.name + "' is used twice"};
            // Along the road, in the order the file lists them (a few metres of slack for
            // side-by-side things). Fail volumes lie off the road, or under all of it: they go anywhere.
            if (item.kind != RouteKind::Fail) {
                // The slack is counted from the item before: after one at 100 m, the next may lie
                // at 97 m, but 96 m is refused.
                if (last && item.along + 3.0f < last->along) {
                    throw Refused{item.where, "'" + item.name + "' comes before '" + last->name +
                                                  "' along the road; list the route in road order"};
                }
            }
            if (item.kind == RouteKind::Rain) {
                // Looking only at the zones read so far is enough: as the list grows, every pair
                // is compared once.
                for (const RouteItem& other : route) {
                    if (other.kind == RouteKind::Rain && Overlap(item, other)) {
                        throw Refused{item.where, "rain zone '" + item.name + "' overlaps '" + other.name + "'"};
                    }
                }
            }
            route.push_back(std::move(item));
            // Taken from the vector after the move, because the local item has just been emptied.
            // Fail volumes are passed over, so they never become the mark the next item is
            // measured against.
            if (route.back().kind != RouteKind::Fail) last = &route.back();
        }
        return route;
    }

    // Four digits: what the bomb's dial pad takes.
    static std::string BombCode(const Json& root) {
        const std::string code = Text(root, "bombCode", "", 4, true);
        // Text has already refused more than four characters, so the length test catches shorter
        // ones. Keeping the code as text preserves leading zeros: "0012" is accepted, while the
        // number 12 is not.
        if (code.size() != 4 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            throw Refused{"bombCode", "four digits"};
        }
        return code;
    }
    static CampaignBankData Bank(const Json& bank);

    static std::vector<SceneryItem> Scenery(const Json& list) {
        if (!list.is_array() || list.size() > maxItems) throw Refused{"scenery", "a list of at most 400 items"};
        std::vector<SceneryItem> items;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string at = "scenery[" + std::to_string(i) + "]";
            const Json& entry = list[i];
            if (!entry.is_object()) throw Refused{at, "an object with kind and position"};
            SceneryItem item;
            item.where = at;
            item.kind = Text(entry, "kind", at, 40, true);
            if (!SceneryKinds().contains(item.kind)) {
                throw Refused{Field(at, "kind"), "'" + item.kind + "' is not a scenery kind (" + Join(SceneryKinds()) + ")"};
            }
            // The name is optional, and unlike a prop's name it may occur more than once.
            if (Optional(entry, "name")) item.name = Name(entry, at);
            item.position = Vector(Member(entry, "position", at, true), Field(at, "position"));
            // Without "to" the item ends where it begins, so the field always holds a usable
            // point.
            item.to = Optional(entry, "to") ? Vector(entry["to"], Field(at, "to")) : item.position;
            item.yaw = static_cast<float>(Num(entry, "yaw", at, -360.0, 360.0, false, 0.0));
            item.size = Size(entry, at, item.size);
            item.count = Int(entry, "count", at, 1, 200, false, 1);
            item.tierGroup = Int(entry, "tierGroup", at, 0, 2, false, 0);
            items.push_back(std::move(item));
        }
        return items;
    }

    static std::vector<PropItem> Props(const Json& list) {
        if (!list.is_array() || list.size() > maxProps) {
            throw Refused{"props", "a list of at most " + std::to_string(maxProps) + " props"};
        }
        std::vector<PropItem> items;
        std::set<std::string, std::less<>> names;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string at = "props[" + std::to_string(i) + "]";
            const Json& entry = list[i];
            if (!entry.is_object()) throw Refused{at, "an object with kind and position"};
            PropItem item;
            item.where = at;
            item.kind = Text(entry, "kind", at, 40, true);
            if (!PropKinds().contains(item.kind)) {
                throw Refused{Field(at, "kind"), "'" + item.kind + "' is not a prop kind (" + Join(PropKinds()) + ")"};
            }
            item.position = Vector(Member(entry, "position", at, true), Field(at, "position"));
            item.to = Optional(entry, "to") ? Vector(entry["to"], Field(at, "to")) : item.position;
            item.yaw = static_cast<float>(Num(entry, "yaw", at, -360.0, 360.0, false, 0.0));
            // Read before the name, because the rule for names depends on it.
            item.count = Int(entry, "count", at, 1, 40, false, 1);
            if (Optional(entry, "name")) {
                // Scripts find a named prop: one object, one name.
                if (item.count != 1) throw Refused{Field(at, "name"), "only a single prop (count 1) has a name"};
                item.name = Name(entry, at);
                if (!names.insert(item.name).second) throw Refused{Field(at, "name"), "'" + item.name + "' is used twice"};
            }
            items.push_back(std::move(item));
        }
        return items;
    }
};

// The bank of level 3: where things stand inside it, and its code.
CampaignBankData Reader::Bank(const Json& bank) {
    if (!bank.is_object()) throw Refused{"bank", "an object with points, clues and the bank's people"};
    // Holds the bank's part alone, although it has the same name as the whole level's data
    // elsewhere.
    CampaignBankData levelData;
    levelData.countdown = static_cast<float>(Num(bank, "countdown", "bank", 5.0, 600.0, false, 30.0));
    // Reads one list of named places. The set of names is new for each call, so names must differ
    // within a list, but a point and a clue may share one. When both limits are equal the message
    // says "exactly".
    auto spots = [&](const char* key, std::size_t least, std::size_t most) {
        const Json& list = Member(bank, key, "bank", true);
        const std::string at = Field("bank", key);
        if (!list.is_array() || list.size() < least || list.size() > most) {
            throw Refused{at, least == most ? "a list of exactly " + std::to_string(least) + " places"
                                            : "a list of " + std::to_string(least) + " to " + std::to_string(most) + " places"};
        }
        std::vector<CampaignBankSpot> out;
        std::set<std::string, std::less<>> names;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string here = at + "[" + std::to_string(i) + "]";
            if (!list[i].is_object()) throw Refused{here, "an object with name, position and yaw"};
            CampaignBankSpot spot;
            spot.name = Name(list[i], here);
            if (!names.insert(spot.name).second) throw Refused{here + ".name", "'" + spot.name + "' is used twice"};
            // These positions are in the building's own frame, hence 100 m and not the 3000 m of
            // the map. CheckBank later holds them to the real size of the building.
            spot.position = Vector(Member(list[i], "position", here, true), Field(here, "position"), 100.0);
            spot.yaw = static_cast<float>(Num(list[i], "yaw", here, -360.0, 360.0, false, 0.0));
            out.push_back(std::move(spot));
        }
        return out;
    };
    // Point 2 is reached through the fake bomb: three points at least.
    levelData.points = spots("points", 3, 8);
    // Exactly four clues, as many as the bomb code has digits.
    levelData.clues = spots("clues", 4, 4);
    levelData.fakeBomb = Pose(Member(bank, "fakeBomb", "bank", true), "bank.fakeBomb");
    levelData.searchingFriend = Pose(Member(bank, "searchingFriend", "bank", true), "bank.searchingFriend");
    levelData.meetingFriend = Pose(Member(bank, "meetingFriend", "bank", true), "bank.meetingFriend");
    levelData.bomb = Pose(Member(bank, "bomb", "bank", true), "bank.bomb");
    return levelData;
}

// Everything of the bank stands inside its building.
void CheckBank(const CampaignLevelData& levelData) {
    // Call this only when the level has a bank; CheckCourse makes sure of it on the line before.
    const CampaignBankData& bank = *levelData.bank;
    // The first scenery item of this kind is the building that counts.
    const auto building = std::find_if(levelData.scenery.begin(), levelData.scenery.end(),
                                       [](const SceneryItem& s) { return s.kind == "bank"; });
    if (building == levelData.scenery.end()) throw Refused{"scenery", "level 3's bank needs its building: a scenery item of kind \"bank\""};
    const Vector3 half = building->size * 0.5f;
    auto inside = [&](const Vector3& p, const std::string& field) {
        // Half a metre is kept clear of each wall: in a building 20 m wide, x may run from -9.5 to
        // 9.5. Height runs from 0 up to the full size, because the frame starts at the floor. The
        // building's yaw does not matter, as the points turn with it.
        if (std::fabs(p.x) > half.x - 0.5f || std::fabs(p.z) > half.z - 0.5f || p.y < 0.0f || p.y > building->size.y) {
            throw Refused{field, "outside the bank (" + Number(building->size.x) + " x " + Number(building->size.z) +
                                     " m, its own frame: the middle of its floor at 0, its front towards -z)"};
        }
    };
    for (std::size_t i = 0; i < bank.points.size(); ++i) inside(bank.points[i].position, "bank.points[" + std::to_string(i) + "].position");
    for (std::size_t i = 0; i < bank.clues.size(); ++i) inside(bank.clues[i].position, "bank.clues[" + std::to_string(i) + "].position");
    inside(bank.fakeBomb.position, "bank.fakeBomb.position");
    inside(bank.searchingFriend.position, "bank.searchingFriend.position");
    inside(bank.meetingFriend.position, "bank.meetingFriend.position");
    inside(bank.bomb.position, "bank.bomb.position");
}

// What each level needs for its own course.
void CheckCourse(const CampaignLevelData& levelData) {
    const auto rings = levelData.OfKind(RouteKind::Ring);
    // Tag and endRing must match on one and the same ring. A "Lvl3Ending" ring without endRing
    // does not satisfy level 4.
    auto ringWith = [&](std::string_view tag, bool end) {
        return std::any_of(rings.begin(), rings.end(),
                           [&](const RouteItem* r) { return r->volumeTag == tag && r->endRing == end; });
    };
    // Throws at the first rule that fails, so the order below decides which fault gets reported,
    // and a later line may rely on an earlier one.
    auto need = [&](bool ok, const std::string& field, const std::string& what) {
        if (!ok) throw Refused{field, what};
    };
    auto pose = [&](const char* name) {
        need(levelData.poses.contains(name), std::string("poses.") + name, "missing (level " + std::to_string(levelData.level) + " needs it)");
    };
    const int n = levelData.level;
    if (n == 0) need(levelData.bootCamp.has_value(), "bootCamp", "missing (level 0 opens with the boot camp's drills)");
    if (n == 0 || n == 1) {
        need(levelData.trailer.has_value(), "trailer", "missing (this level tows a trailer)");
        need(levelData.hitchPose.has_value(), "hitchPose", "missing (this level hitches a trailer)");
    } else {
        need(!levelData.trailer.has_value(), "trailer", "only levels 0 and 1 tow a trailer");
    }
    if (n == 3) {
        need(ringWith("Lvl3Ending", false), "route", "level 3 ends at the bank: a ring with volumeTag \"Lvl3Ending\"");
        need(!ringWith("Parking Point", false), "route", "level 3 has no \"Parking Point\"");
        pose("lvl4PlayerBankPos");
        pose("lvl4TruckEndPos");
        // Empty can only mean that the key was absent, since BombCode returns nothing but four
        // digits.
        need(!levelData.bombCode.empty(), "bombCode", "missing (level 3's bomb needs its code)");
        need(levelData.bank.has_value(), "bank", "missing (level 3's investigation: points, clues, the bomb)");
        CheckBank(levelData);
    } else {
        // This covers level 4 as well, which therefore needs two tagged rings: this one and the
        // end ring asked for below.
        need(ringWith("Parking Point", false), "route", "a ring with volumeTag \"Parking Point\"");
    }
    if (n != 3) need(!levelData.bank.has_value(), "bank", "only level 3 has the bank");
    if (n == 2) pose("lvl5PlayerStartPos");
    if (n == 4) {
        need(ringWith("Lvl3Ending", true), "route", "level 4's last ring: endRing true, volumeTag \"Lvl3Ending\"");
        need(!levelData.OfKind(RouteKind::MidCutscene).empty(), "route", "level 4 needs its midCutscene");
        need(!levelData.OfKind(RouteKind::TorqueBoost).empty(), "route", "level 4 needs its torqueBoost");
        for (const char* p : {"lvl3CharacterStartPos", "lvl3PlayerAnimationEndPos", "lvl3PlayerMidPos", "lvl3PlayerAniamtionPos"}) {
            pose(p);
        }
    }
}

}  // namespace

// Returns null when no item has the name. The pointer leads into the route, so it is good only as
// long as the level's data stays in place and the route is not changed.
const RouteItem* CampaignLevelData::Find(std::string_view itemName) const {
    for (const RouteItem& item : route) {
        if (item.name == itemName) return &item;
    }
    return nullptr;
}

// The items keep the order of the file and are pointers into the route, with the same limits on
// their life as the result of Find. No match gives an empty list.
std::vector<const RouteItem*> CampaignLevelData::OfKind(RouteKind kind) const {
    std::vector<const RouteItem*> out;
    for (const RouteItem& item : route) {
        if (item.kind == kind) out.push_back(&item);
    }
    return out;
}

std::string_view CampaignLevelFile::KindName(RouteKind kind) {
    for (const KindEntry& k : routeKinds) {
        if (k.kind == kind) return k.name;
    }
    return "?";
}

// Projects the point onto each stretch of road, seen from above, and returns the road length up to
// the nearest projection. On a road through (0,0), (100,0) and (100,50), the point (90,20) is 20
// from the first stretch but 10 from the second, at t = 0.4, so the result is 100 + 50 * 0.4 =
// 120.
float CampaignLevelFile::Along(const CampaignRoad& road, const Vector3& p) {
    float best = 1e30f;
    float bestAlong = 0.0f;
    float travelled = 0.0f;
    const std::size_t n = road.points.size();
    // A closed road has one more stretch, from the last point back to the first; the modulo below
    // brings the index round to 0. The road needs at least one point, because n is unsigned and n
    // - 1 would wrap.
    const std::size_t segments = road.closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const Vector3 a = road.points[i];
        const Vector3 b = road.points[(i + 1) % n];
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float lengthSq = dx * dx + dz * dz;
        const float length = std::sqrt(lengthSq);
        // Two points with the same x and z give a length of 0; t is then 0 and the division is
        // avoided.
        float t = lengthSq > 0.0f ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / lengthSq : 0.0f;
        // Keeps the projection on the stretch; without this, points beyond an end would be
        // measured against the endless line through it.
        t = std::clamp(t, 0.0f, 1.0f);
        const float cx = a.x + dx * t - p.x, cz = a.z + dz * t - p.z;
        const float d = cx * cx + cz * cz;
        // Squared distances are enough to compare. On a tie the earlier stretch wins, so the
        // starting point of a closed road gives 0 and not the full length.
        if (d < best) {
            best = d;
            bestAlong = travelled + length * t;
        }
        travelled += length;
    }
    return bestAlong;
}

CampaignLevelLoad CampaignLevelFile::Parse(std::string_view text, std::string_view fileName, int expectedLevel) {
    CampaignLevelLoad result;
    const std::string file(fileName);
    // With exceptions switched off, bad syntax comes back as a discarded value, which the test
    // below picks up.
    Json root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        result.error = file + ": not valid JSON";
        return result;
    }
    try {
        CampaignLevelData levelData = Reader().Level(root);
        levelData.file = file;
        // A negative expectedLevel accepts whatever level the file holds. Otherwise a file saved
        // under the wrong number is refused.
        if (expectedLevel >= 0 && levelData.level != expectedLevel) {
            throw Refused{"level", "the file holds level " + std::to_string(levelData.level) + ", not level " +
                                       std::to_string(expectedLevel)};
        }
        CheckCourse(levelData);
        // Goes back to the JSON for the fights, with the level read so far at hand. Its fault is
        // thrown as a Refused to get the same wording as the others.
        if (std::optional<CampaignFightFault> fault = ReadCampaignFights(root, levelData)) {
            throw Refused{fault->field, fault->problem};
        }
        // The last step on purpose of the checks above: if any of them throws, the level in the
        // result stays empty and only the error is set.
        result.level = std::move(levelData);
    } catch (const Refused& refused) {
        result.error = file + ": " + refused.field + ": " + refused.problem;
    } catch (const nlohmann::json::exception& e) {
        // Errors raised by the JSON library itself end here, with its own message and no path to
        // the field.
        result.error = file + ": " + e.what();
    }
    return result;
}

CampaignLevelLoad CampaignLevelFile::Load(const std::filesystem::path& path, int expectedLevel) {
    // Only the file name goes into messages and into the level's data, not the folder it came
    // from.
    const std::string name = path.filename().string();
    std::string why;
    std::optional<std::string> text = ReadBoundedFile(path, maxFileBytes, why);
    if (!text) return {std::nullopt, name + ": cannot be read (" + why + ")"};
    return Parse(*text, name, expectedLevel);
}

std::filesystem::path CampaignLevelFile::PathOf(int levelNo) {
    const std::string name = "level" + std::to_string(levelNo) + ".json";
    std::error_code ec;
    // The error code form does not throw. Where the link cannot be read, the code falls through to
    // the source folder.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = exe.parent_path() / "content" / "campaign" / "levels" / name;
        // A copy next to the executable wins over the one in the source tree. Passing ec makes a
        // missing file a plain false and not an exception.
        if (std::filesystem::is_regular_file(beside, ec)) return beside;
    }
    // Returned without looking whether the file exists; a missing one is reported by Load.
    return std::filesystem::path(FC_SOURCE_DIR) / "content" / "campaign" / "levels" / name;
}

}  // namespace fc
