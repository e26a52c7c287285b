/*
 * Checks the level file reader from both sides: the shipped file must load and agree with the
 * defaults built into the level type, and damaged copies must be refused with an exact message.
 * Each damaged copy starts from the shipped text with one field changed in memory, so the file on
 * disk stays as it is.
 */
#include "content/testtrack/TestTrackLevel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace fc {
namespace {

// An unreadable file gives an empty string here, which then makes the JSON parse in the table test
// throw.
std::string Shipped() {
    std::ifstream file(TestTrackLevelFile::DefaultPath());
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(TestTrackLevelTest, TheShippedFileLoadsAndMatchesTheDefaults) {
    TestTrackLevel level;
    std::string error;
    // Asserted, so the comparisons below don't run on a level that failed to load.
    ASSERT_TRUE(TestTrackLevelFile::Load(TestTrackLevelFile::DefaultPath(), level, error)) << error;
    const TestTrackLevel defaults;
    EXPECT_EQ(level.truckStart.position, defaults.truckStart.position);
    EXPECT_EQ(level.ringPosition, defaults.ringPosition);
    EXPECT_EQ(level.hitch.coupling, defaults.hitch.coupling);
    EXPECT_FLOAT_EQ(level.skyRate, defaults.skyRate);
    EXPECT_GE(level.roadPoints.size(), 8u);
    EXPECT_FALSE(level.cones.empty());
}

struct Fault {
    const char* name;
    const char* pointer;  // JSON pointer of the field to break
    const char* value;    // what to put there ("-" removes it)
    // The text after "testtrack.json: field ", compared whole, so rewording a reader message means
    // changing its row.
    const char* message;
};

class BadLevelFile : public ::testing::TestWithParam<Fault> {};

TEST_P(BadLevelFile, IsRefusedWithTheFileAndTheFieldNamed) {
    nlohmann::json json = nlohmann::json::parse(Shipped());
    const nlohmann::json::json_pointer at(GetParam().pointer);
    if (std::string(GetParam().value) == "-") {
        // Erasing by key needs an object as the parent; on an array element it would throw.
        json[at.parent_pointer()].erase(at.back());
    } else {
        // Indexing by pointer creates a missing path, so a mistyped pointer adds a field instead
        // of breaking one.
        json[at] = nlohmann::json::parse(GetParam().value);
    }
    TestTrackLevel level;
    const Vector3 before = level.ringPosition;
    std::string error;
    EXPECT_FALSE(TestTrackLevelFile::Parse(json.dump(), "testtrack.json", level, error));
    EXPECT_EQ(error, std::string("testtrack.json: field ") + GetParam().message);
    EXPECT_EQ(level.ringPosition, before) << "nothing half-read";
}

// Array indices count from zero in both notations: "/road/points/3" is reported as
// 'road.points[3]'.
INSTANTIATE_TEST_SUITE_P(
    Table, BadLevelFile,
    ::testing::Values(Fault{"MissingRing", "/ring/position", "-", "'ring.position' is missing"},
                      Fault{"ShortVector", "/truckStart/position", "[1, 2]", "'truckStart.position' must be [x, y, z]"},
                      Fault{"TextNumber", "/sky/rate", "\"fast\"", "'sky.rate' must be a number"},
                      Fault{"OutOfRange", "/hitch/yawLimit", "400", "'hitch.yawLimit' must be between 0 and 180"},
                      Fault{"EmptyName", "/hitch/trailer", "\"\"", "'hitch.trailer' must be an object name"},
                      Fault{"BadRoadPoint", "/road/points/3", "[0, \"x\", 0]", "'road.points[3]' must be [x, y, z] numbers"},
                      Fault{"FarAway", "/cones/0", "[1e9, 0, 0]", "'cones[0]' is out of the level's bounds"},
                      Fault{"TooFewRoadPoints", "/road/points", "[[0, 0, 0]]", "'road.points' needs at least 3 points"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TestTrackLevelTest, NotJsonIsRefused) {
    TestTrackLevel level;
    std::string error;
    EXPECT_FALSE(TestTrackLevelFile::Parse("{ nope", "testtrack.json", level, error));
    EXPECT_EQ(error, "testtrack.json: not a JSON object");
    // The earlier message is still in the string, so this also checks that it is replaced, not
    // appended to.
    EXPECT_FALSE(TestTrackLevelFile::Load("/no/such/file.json", level, error));
    EXPECT_EQ(error, "/no/such/file.json: cannot be read");
}

}  // namespace
}  // namespace fc
