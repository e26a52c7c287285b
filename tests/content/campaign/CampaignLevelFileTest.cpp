/*
 * Checks the campaign's level files from both sides: levels 0 to 4 must load with the expected
 * contents, and damaged copies must be refused with an error that points at the damage. The
 * good-file tests go through Load or Parse and compare route, sky and fights with values written
 * here. The refusal tests read a good file, break one thing in memory, serialise it again and hand
 * the text to Parse, so the files on disk are never changed. Both kinds rest on the same result: a
 * level when accepted, otherwise an error text starting with the file name.
 */
#include "content/campaign/CampaignLevelFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fc {
namespace {

using Json = nlohmann::json;

// Gives the raw text, so a test can alter it before parsing. A file that cannot be opened gives an
// empty string and no error here; the failure then shows in whoever parses the text.
std::string ReadFile(int level) {
    std::ifstream in(CampaignLevelFile::PathOf(level));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a level's route holds along its road, as "kind" or "kind:volumeTag".
std::vector<std::string> Course(const CampaignLevelData& levelData) {
    std::vector<std::string> out;
    for (const RouteItem& item : levelData.route) {
        // Made a std::string at once so that a ring's tag can be appended to it.
        std::string entry(CampaignLevelFile::KindName(item.kind));
        if (item.kind == RouteKind::Ring) entry += ":" + item.volumeTag;
        out.push_back(entry);
    }
    return out;
}

using Names = std::vector<std::string>;

// Each level's course, in road order (the fail volumes where the file lists them).
TEST(CampaignLevelFiles, EveryLevelHoldsItsCourseInRoadOrder) {
    // Indexed by level number, so the row order matters. Rings carry their tag because the kind
    // alone would not tell a parking point from the ring that ends level 3.
    const Names courses[] = {
        {"gate", "toll", "fail", "gate", "ring:Parking Point"},
        {"missileWarning", "rain", "toll", "gate", "fail", "ring:Parking Point"},
        {"crowd", "gate", "rain", "fail", "ring:Parking Point", "fight"},
        {"streetLights", "bridge", "fail", "streetLights", "ring:Lvl3Ending"},
        {"fail", "ring:Parking Point", "fight", "midCutscene", "torqueBoost", "climb", "ring:Lvl3Ending"},
    };
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const CampaignLevelLoad load = CampaignLevelFile::Load(CampaignLevelFile::PathOf(level), level);
        // An ASSERT, since the level is dereferenced next. It leaves the whole test, so the levels
        // after a failing one are not checked in that run.
        ASSERT_TRUE(load.level) << load.error;
        const CampaignLevelData& levelData = *load.level;
        EXPECT_EQ(Course(levelData), courses[level]);
        // The furthest point reached so far, not the previous item's. An item may lie up to 3 m
        // behind it: after one at 100, 97 passes and 96 fails. Keeping the maximum stops several
        // small steps back from adding up unnoticed.
        float along = -1.0f;
        for (const RouteItem& item : levelData.route) {
            // Fail volumes are left out of the order check, because they stand where the file
            // lists them and not by their place on the road.
            if (item.kind == RouteKind::Fail) continue;
            EXPECT_GE(item.along + 3.0f, along) << item.name << " comes back along the road";
            along = std::max(along, item.along);
        }
        // Checked in both directions: levels 0 and 1 must have a trailer, and levels 2 to 4 must
        // not.
        EXPECT_EQ(levelData.trailer.has_value(), level <= 1);
        EXPECT_FALSE(levelData.name.empty());
    }
}

// Dusk on level 1 needs a sky that moves, so its rate must be above 0. Night on level 2 is a start
// at hour 0 exactly.
TEST(CampaignLevelFiles, TheSkyRunsIntoDuskOnLevelOneAndLevelTwoIsPlayedAtNight) {
    const CampaignLevelLoad one = CampaignLevelFile::Load(CampaignLevelFile::PathOf(1), 1);
    ASSERT_TRUE(one.level) << one.error;
    EXPECT_GT(one.level->skyRate, 0.0f);
    const CampaignLevelLoad two = CampaignLevelFile::Load(CampaignLevelFile::PathOf(2), 2);
    ASSERT_TRUE(two.level) << two.error;
    EXPECT_EQ(two.level->startHour, 0.0f);
}

// A fault made in a good file, and where the refusal must point.
struct Fault {
    // Also the source of the test's name once all but letters and digits are dropped, so it must
    // stay unique after that.
    const char* what;
    int level;
    // A plain function pointer, so the lambdas in the table cannot capture anything; what they
    // need they take from the Json or from ReadFile.
    void (*make)(Json&);
    const char* expected;  // "level0.json: <field>: ..."
};

// Many rows reach items by index and so depend on the order in the level files. For example,
// route[3] of level 0 is its second gate; named 'CampGate' like route[0], it is the later of the
// two that gets refused. Reordering a level file means checking the indexes here, both in the
// change and in the expected text.
const Fault faults[] = {
    {"not JSON", 0, [](Json& j) { j = "{"; }, "level0.json: "},
    {"a missing truck", 0, [](Json& j) { j.erase("truck"); }, "level0.json: truck: missing"},
    {"a position out of reach", 1, [](Json& j) { j["route"][0]["position"] = {0, 0, 1e9}; },
     "level1.json: route[0].position: three numbers"},
    {"a word for a number", 2, [](Json& j) { j["sky"]["startHour"] = "midnight"; }, "level2.json: sky.startHour: a number"},
    {"an unknown route kind", 3, [](Json& j) { j["route"][1]["kind"] = "volcano"; },
     "level3.json: route[1].kind: 'volcano' is not a route kind"},
    {"a name used twice", 0, [](Json& j) { j["route"][3]["name"] = "CampGate"; },
     "level0.json: route[3].name: 'CampGate' is used twice"},
    {"items out of road order", 0,
     [](Json& j) {
         // After the swap 'TollGate' is at index 0 and 'CampGate' at index 1, so the error names
         // index 1, the first item found behind its predecessor.
         std::swap(j["route"][0], j["route"][1]);
     },
     "level0.json: route[1]: 'CampGate' comes before 'TollGate' along the road"},
    {"rain zones overlapping", 1,
     [](Json& j) {
         // A copy, not a reference, as the insert below moves the array's elements. It keeps the
         // original's place and size, so the two zones surely overlap, and gets a new name so that
         // the duplicate name is not what is refused. Put in at index 2, it directly follows the
         // original.
         Json second = j["route"][1];
         second["name"] = "MoreRain";
         j["route"].insert(j["route"].begin() + 2, second);
     },
     "level1.json: route[2]: rain zone 'MoreRain' overlaps 'RainZone'"},
    {"a trailer on a level without one", 2, [](Json& j) { j["trailer"] = {{"position", {0, 0, 0}}}; },
     "level2.json: trailer: only levels 0 and 1"},
    {"the bank's ring gone", 3,
     [](Json& j) {
         // A reference, so the erase changes the document itself. It takes the last route item,
         // which on level 3 is the 'Lvl3Ending' ring; an item added after it would be removed
         // instead.
         Json& route = j["route"];
         route.erase(route.end() - 1);
     },
     "level3.json: route: level 3 ends at the bank"},
    {"a pose level 4 needs gone", 4, [](Json& j) { j["poses"].erase("lvl3PlayerMidPos"); },
     "level4.json: poses.lvl3PlayerMidPos: missing"},
    {"a pose that is none of the controller's", 2, [](Json& j) { j["poses"]["somewhere"] = {{"position", {0, 0, 0}}}; },
     "level2.json: poses.somewhere: not a pose of the level"},
    {"a negative size", 4, [](Json& j) { j["route"][3]["size"] = {14, -6, 6}; },
     "level4.json: route[3].size: three sizes above 0"},
    {"a ring tag that is no volume's", 0, [](Json& j) { j["route"][4]["volumeTag"] = "Garage"; },
     "level0.json: route[4].volumeTag"},
    {"another level's number", 1, [](Json& j) { j["level"] = 3; }, "level1.json: level: the file holds level 3, not level 1"},
    {"a road point on the one before", 0, [](Json& j) { j["roads"][0]["points"][1] = j["roads"][0]["points"][0]; },
     "level0.json: roads[0].points[1]: closer than 0.5 m"},
    {"level 0 without its boot camp", 0, [](Json& j) { j.erase("bootCamp"); },
     "level0.json: bootCamp: missing (level 0 opens with the boot camp's drills)"},
    {"a boot camp on another level", 2, [](Json& j) { j["bootCamp"] = Json::object(); },
     "level2.json: bootCamp: only level 0 has the boot camp"},
    {"hurdles too close to jump one by one", 0, [](Json& j) { j["bootCamp"]["hurdles"]["at"][1] = 12; },
     "level0.json: bootCamp.hurdles.at[1]: at least 5 m past the hurdle before it"},
    {"wire a standing soldier would pass under", 0, [](Json& j) { j["bootCamp"]["wires"]["low"] = 2.0; },
     "level0.json: bootCamp.wires.low: a number from 0.7 to 1.2"},
    {"a finish past the lane's end", 0, [](Json& j) { j["bootCamp"]["crawlingLane"]["finish"] = 90; },
     "level0.json: bootCamp.crawlingLane.finish: a number from 5 to 62"},
    {"a boot camp prop of no kind", 0, [](Json& j) { j["bootCamp"]["props"][2]["kind"] = "piano"; },
     "level0.json: bootCamp.props[2].kind: one of crate, tyres, bench, cone, barrel, sign"},
    {"a platoon loop of two corners", 0, [](Json& j) { j["bootCamp"]["platoon"]["points"].erase(0); j["bootCamp"]["platoon"]["points"].erase(0); },
     "level0.json: bootCamp.platoon.points: a closed loop of 3 to 40 corners [x, y, z]"},
    {"the bank without its bomb code", 3, [](Json& j) { j.erase("bombCode"); },
     "level3.json: bombCode: missing (level 3's bomb needs its code)"},
    {"a bomb code of letters", 3, [](Json& j) { j["bombCode"] = "72a0"; }, "level3.json: bombCode: four digits"},
    {"a bomb code too short", 3, [](Json& j) { j["bombCode"] = "722"; }, "level3.json: bombCode: four digits"},
    {"a name with a space", 2, [](Json& j) { j["route"][0]["name"] = "Village Crowd"; },
     "level2.json: route[0].name: letters and digits only"},
    {"the bank gone", 3, [](Json& j) { j.erase("bank"); }, "level3.json: bank: missing"},
    {"a bank on another level", 2, [](Json& j) { j["bank"] = Json::parse(ReadFile(3))["bank"]; },
     "level2.json: bank: only level 3 has the bank"},
    {"two investigation points", 3, [](Json& j) { j["bank"]["points"].erase(2); },
     "level3.json: bank.points: a list of 3 to 8 places"},
    {"three clues", 3, [](Json& j) { j["bank"]["clues"].erase(0); }, "level3.json: bank.clues: a list of exactly 4 places"},
    {"a point outside the bank", 3, [](Json& j) { j["bank"]["points"][1]["position"] = {-30, 0, 0}; },
     "level3.json: bank.points[1].position: outside the bank"},
    {"a clue's name used twice", 3, [](Json& j) { j["bank"]["clues"][3]["name"] = "ShowCode0"; },
     "level3.json: bank.clues[3].name: 'ShowCode0' is used twice"},
    {"the bomb gone", 3, [](Json& j) { j["bank"].erase("bomb"); }, "level3.json: bank.bomb: missing"},
    {"the bank's building gone", 3,
     [](Json& j) {
         // Counts on the bank's building being the last scenery entry of level 3.
         Json& scenery = j["scenery"];
         scenery.erase(scenery.end() - 1);
     },
     "level3.json: scenery: level 3's bank needs its building"},
    {"a road prop of no kind", 1, [](Json& j) { j["props"][1]["kind"] = "piano"; },
     "level1.json: props[1].kind: 'piano' is not a prop kind"},
    {"a prop out of reach", 0, [](Json& j) { j["props"][0]["position"] = {0, 0, 1e9}; },
     "level0.json: props[0].position: three numbers"},
    {"a row of props with one name", 3, [](Json& j) { j["props"][0]["name"] = "Barrels"; },
     "level3.json: props[0].name: only a single prop (count 1) has a name"},
    {"props that are not a list", 4, [](Json& j) { j["props"] = 3; }, "level4.json: props: a list of at most 100 props"},
    {"a fight level without its fight", 4, [](Json& j) { j.erase("fights"); },
     "level4.json: fights: missing (level 4 fights on foot)"},
    {"a fight on a level without one", 0, [](Json& j) { j["fights"] = Json::array(); },
     "level0.json: fights: only levels 2 and 4 fight on foot"},
    {"fewer enemies than the strongest tier's target", 4,
     [](Json& j) {
         // Keeps the first post and adds a copy of it, which leaves 2 entries where level 4 needs
         // at least 8.
         Json& posts = j["fights"][0]["posts"];
         posts.erase(posts.begin() + 1, posts.end());
         posts.push_back(posts[0]);
     },
     "level4.json: fights[0].posts: a list of 8 to 24 entries"},
    {"a fight naming no route fight", 2, [](Json& j) { j["fights"][0]["route"] = "ParkingRing"; },
     "level2.json: fights[0].route: no fight named so in the route"},
    {"a post outside the area", 2, [](Json& j) { j["fights"][0]["posts"][3]["position"] = {200, 0, 630}; },
     "level2.json: fights[0].posts[3].position: outside the fight's area"},
    {"a cover point of two numbers", 4, [](Json& j) { j["fights"][0]["cover"][2] = {90, 20}; },
     "level4.json: fights[0].cover[2]: three numbers"},
    {"a fight without friends", 2, [](Json& j) { j["fights"][0]["friends"] = Json::array(); },
     "level2.json: fights[0].friends: a list of 1 to 8 entries"},
    {"an area too small", 4, [](Json& j) { j["fights"][0]["area"]["size"] = {2, 56}; },
     "level4.json: fights[0].area.size: two sizes"},
};

// Adds nothing to the fixture; it only carries one row of the table into each test.
class RefusedFile : public ::testing::TestWithParam<Fault> {};

TEST_P(RefusedFile, NamesTheFileAndTheField) {
    const Fault& f = GetParam();
    // Parsed anew for each row, so one fault never leaks into the next.
    Json j = Json::parse(ReadFile(f.level));
    f.make(j);
    // A fault that turns the whole document into a string means that string as the file's raw
    // text. Dumping it would put quotes around the "{" and make it valid JSON again.
    const std::string text = j.is_string() ? j.get<std::string>() : j.dump();
    const std::string name = "level" + std::to_string(f.level) + ".json";
    const CampaignLevelLoad load = CampaignLevelFile::Parse(text, name, f.level);
    EXPECT_FALSE(load.level.has_value());
    // rfind from position 0 matches only at the start, so this is a prefix test. The expected text
    // may stop early, as at "route[4].volumeTag", and leave the rest of the wording free.
    EXPECT_EQ(load.error.rfind(f.expected, 0), 0u) << load.error;
}

// GoogleTest accepts only letters, digits and underscores in these names, and no duplicates: "not
// JSON" becomes "notJSON".
INSTANTIATE_TEST_SUITE_P(Faults, RefusedFile, ::testing::ValuesIn(faults), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.what; *c; ++c) {
        // The cast matters because isalnum is undefined for a negative char.
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name;
});

TEST(CampaignLevelFiles, TheFightsHoldTheStrongestTiersTargetWithCoverAndFriendsInTheirArea) {
    for (int level : {2, 4}) {
        const CampaignLevelLoad load = CampaignLevelFile::Parse(ReadFile(level), "level.json", level);
        ASSERT_TRUE(load.level) << load.error;
        // Exactly one fight, which also makes the index 0 below valid.
        ASSERT_EQ(load.level->fights.size(), 1u);
        const CampaignFight& fight = load.level->fights[0];
        // The fight refers to its area by name; the route must hold an item of that name, and of
        // the fight kind.
        const RouteItem* area = load.level->Find(fight.route);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->kind, RouteKind::Fight);
        // One more than the target: a kill past it must be possible.
        EXPECT_GT(fight.posts.size(), level == 4 ? 8u : 6u);
        EXPECT_GE(fight.cover.size(), fight.posts.size()) << "a cover point for each";
        EXPECT_GE(fight.friends.size(), 2u);
    }
}

TEST(CampaignLevelFiles, AMissingFileIsRefusedByName) {
    // No level number is passed here. The error is expected to hold the bare file name, without
    // the directory.
    const CampaignLevelLoad load = CampaignLevelFile::Load("/nonexistent/level9.json");
    EXPECT_FALSE(load.level);
    EXPECT_EQ(load.error.rfind("level9.json: cannot be read", 0), 0u) << load.error;
}

}  // namespace
}  // namespace fc
