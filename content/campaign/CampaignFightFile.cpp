/*
 * Reads the level file's "fights" entry into CampaignFight data and checks it on the way. Each
 * helper takes the JSON path of its value and throws a Fault naming that path at the first
 * problem, so the reading code needs no error returns. ReadCampaignFights catches the Fault and
 * returns it as a CampaignFightFault; an empty result means success. The route must already be in
 * the level data, because a fight is matched against it by name.
 */
#include "content/campaign/CampaignFightFile.h"

#include "game/campaign/CampaignRules.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace fc {
namespace {

using Json = nlohmann::json;

constexpr std::size_t maxPosts = 24;
constexpr std::size_t maxCover = 40;
constexpr std::size_t maxFriends = 8;
// Limits each coordinate by itself, in either direction, not the distance from the origin.
constexpr double reach = 3000.0;

// Thrown only inside this file and caught by type in ReadCampaignFights; it doesn't derive from
// std::exception, so a handler for that would miss it.
struct Fault {
    std::string field;
    std::string problem;
};

// Returns a reference into the parsed document, valid only while that document lives. A value that
// isn't an object also ends up as "missing", since find gives end() for it.
const Json& Need(const Json& object, const char* key, const std::string& at) {
    auto it = object.find(key);
    if (it == object.end()) throw Fault{at + "." + key, "missing"};
    return *it;
}

Vector3 Point(const Json& v, const std::string& at) {
    bool ok = v.is_array() && v.size() == 3;
    // `ok` stops the loop at the first bad entry and keeps it from indexing a value that isn't a
    // three-element array. Checks run on doubles, before the narrowing to float.
    for (std::size_t i = 0; ok && i < 3; ++i) {
        ok = v[i].is_number() && std::isfinite(v[i].get<double>()) && std::fabs(v[i].get<double>()) <= reach;
    }
    if (!ok) throw Fault{at, "three numbers [x, y, z] within 3000 m"};
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

CampaignPose Pose(const Json& v, const std::string& at) {
    if (!v.is_object()) throw Fault{at, "an object with position and yaw"};
    CampaignPose pose;
    pose.position = Point(Need(v, "position", at), at + ".position");
    // Yaw may be left out, and the pose then keeps its default; when present it must be valid.
    if (auto yaw = v.find("yaw"); yaw != v.end()) {
        if (!yaw->is_number() || !std::isfinite(yaw->get<double>()) || std::fabs(yaw->get<double>()) > 360.0) {
            throw Fault{at + ".yaw", "a number from -360 to 360"};
        }
        pose.yaw = yaw->get<float>();
    }
    return pose;
}

// Both bounds are inclusive, and the message repeats them, so the limits reported are the ones
// applied.
const Json& List(const Json& object, const char* key, const std::string& at, std::size_t least, std::size_t most) {
    const Json& list = Need(object, key, at);
    if (!list.is_array() || list.size() < least || list.size() > most) {
        throw Fault{at + "." + key, "a list of " + std::to_string(least) + " to " + std::to_string(most) + " entries"};
    }
    return list;
}

void Inside(const CampaignFight& fight, const Vector3& p, const std::string& at) {
    // Half a metre of tolerance at the sides: with centre x = 100 and width 40, x may reach 120.5.
    // Height has its own limit of 3 m above or below the centre.
    const float slack = 0.5f;
    const bool in = std::fabs(p.x - fight.areaCentre.x) <= fight.areaSize.x * 0.5f + slack &&
                    std::fabs(p.z - fight.areaCentre.z) <= fight.areaSize.z * 0.5f + slack &&
                    std::fabs(p.y - fight.areaCentre.y) <= 3.0f;
    if (!in) throw Fault{at, "outside the fight's area"};
}

void Area(const Json& entry, const std::string& at, CampaignFight& fight) {
    const Json& area = Need(entry, "area", at);
    const std::string here = at + ".area";
    if (!area.is_object()) throw Fault{here, "an object with position and size"};
    fight.areaCentre = Point(Need(area, "position", here), here + ".position");
    const Json& size = Need(area, "size", here);
    bool ok = size.is_array() && size.size() == 2;
    for (std::size_t i = 0; ok && i < 2; ++i) {
        // No separate finite check is needed: NaN and infinity both fail these comparisons.
        ok = size[i].is_number() && size[i].get<double>() >= 4.0 && size[i].get<double>() <= 300.0;
    }
    if (!ok) throw Fault{here + ".size", "two sizes [x, z] from 4 to 300 m"};
    // The file gives x and z only; the middle value is a level area's zero height.
    fight.areaSize = {size[0].get<float>(), 0.0f, size[1].get<float>()};
}

CampaignFight Fight(const Json& entry, const std::string& at, const CampaignLevelData& levelData) {
    if (!entry.is_object()) throw Fault{at, "an object with route, area, posts, cover and friends"};
    CampaignFight fight;
    fight.where = at;
    const Json& route = Need(entry, "route", at);
    if (!route.is_string()) throw Fault{at + ".route", "the name of the route's fight"};
    fight.route = route.get<std::string>();
    const RouteItem* item = levelData.Find(fight.route);
    if (item == nullptr || item->kind != RouteKind::Fight) throw Fault{at + ".route", "no fight named so in the route"};
    // Must come before the lists below, since Inside measures their points against this area.
    Area(entry, at, fight);
    // At least as many enemies as the kill target asks for, or the target couldn't be met. The
    // cast is sound because the caller goes on only when this target is above zero.
    const std::size_t least = static_cast<std::size_t>(CampaignRules::KillTarget(levelData.level, 2));
    const Json& posts = List(entry, "posts", at, least, maxPosts);
    for (std::size_t i = 0; i < posts.size(); ++i) {
        const std::string here = at + ".posts[" + std::to_string(i) + "]";
        fight.posts.push_back(Pose(posts[i], here));
        Inside(fight, fight.posts.back().position, here + ".position");
    }
    const Json& cover = List(entry, "cover", at, 1, maxCover);
    for (std::size_t i = 0; i < cover.size(); ++i) {
        const std::string here = at + ".cover[" + std::to_string(i) + "]";
        fight.cover.push_back(Point(cover[i], here));
        Inside(fight, fight.cover.back(), here);
    }
    const Json& friends = List(entry, "friends", at, 1, maxFriends);
    for (std::size_t i = 0; i < friends.size(); ++i) {
        const std::string here = at + ".friends[" + std::to_string(i) + "]";
        fight.friends.push_back(Pose(friends[i], here));
        Inside(fight, fight.friends.back().position, here + ".position");
    }
    return fight;
}

}  // namespace

std::optional<CampaignFightFault> ReadCampaignFights(const Json& root, CampaignLevelData& levelData) {
    const bool fights = CampaignRules::KillTarget(levelData.level, 2) > 0;
    try {
        auto it = root.find("fights");
        // A missing entry is an error only on levels that have a kill target; elsewhere it is the
        // normal case.
        if (it == root.end()) {
            if (fights) throw Fault{"fights", "missing (level " + std::to_string(levelData.level) + " fights on foot)"};
            return std::nullopt;
        }
        if (!fights) throw Fault{"fights", "only levels 2 and 4 fight on foot"};
        if (!it->is_array() || it->size() != 1) throw Fault{"fights", "a list of one fight"};
        // Fight returns only after all its checks pass, so a faulty entry leaves the level data's
        // list unchanged.
        levelData.fights.push_back(Fight((*it)[0], "fights[0]", levelData));
    } catch (const Fault& fault) {
        return CampaignFightFault{fault.field, fault.problem};
    }
    return std::nullopt;
}

}  // namespace fc
