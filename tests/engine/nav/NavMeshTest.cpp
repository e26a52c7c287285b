/*
 * Feeds triangle soups straight to NavMesh::Bake and checks paths, sampling and raycasts on the
 * result, with no engine, scene or colliders involved. The NavMeshTest cases share one mesh of the
 * wall level, baked once for the suite; they only query it, so their order does not matter. The
 * NavMeshBakeTest cases bake geometry of their own to check erosion, slopes, tiling, threading and
 * the handling of bad triangles or settings.
 */
#include "engine/nav/NavMesh.h"

#include "engine/platform/LogCapture.h"
#include "tests/support/NavTestGeometry.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fc {
namespace {

using navtest::Soup;
using navtest::WallLevel;

class NavMeshTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Soup soup = WallLevel::Make();
        mesh = NavMesh::Bake(soup.vertices, soup.triangles);
    }
    // Frees the mesh when the suite ends, instead of leaving it to static destruction at program
    // exit.
    static void TearDownTestSuite() { mesh.reset(); }

    // Static because GoogleTest makes a new fixture object for each test, while the bake has to
    // outlive them all.
    static inline std::shared_ptr<NavMesh> mesh;
};

// True when the straight segment a-b passes through the wall's footprint.
bool SegmentCrossesWall(const Vector3& a, const Vector3& b) {
    // Tests 201 points, both ends included. Even on a 16 m segment they lie 8 cm apart, far closer
    // than the wall is thick.
    for (int i = 0; i <= 200; ++i)
        if (WallLevel::InsideWall(Vector3::Lerp(a, b, i / 200.0f))) return true;
    return false;
}

TEST_F(NavMeshTest, PathGoesAroundTheWall) {
    ASSERT_NE(mesh, nullptr);
    NavMeshPath path;
    const Vector3 from{-8.0f, 0.0f, 0.0f}, to{8.0f, 0.0f, 0.0f};
    ASSERT_TRUE(mesh->CalculatePath(from, to, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // A path with a bend has a start, an end and at least one corner between them.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, from.x, 0.05f);
    EXPECT_NEAR(path.corners.back().x, to.x, 0.05f);
    // Around either end of the 20 m wall: at least 2 * sqrt(8^2 + 10^2) ~ 25.6 m.
    EXPECT_GT(path.length(), 25.0f);
    for (std::size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(SegmentCrossesWall(path.corners[i - 1], path.corners[i])) << "segment " << i;
}

TEST_F(NavMeshTest, PathKeepsTheAgentRadiusFromTheWall) {
    NavMeshPath path;
    // Both end points are 7 m from the wall, so the check bears on the bends. Its margin of 0.3 m
    // leaves 0.1 m of play below the radius.
    ASSERT_TRUE(mesh->CalculatePath({-8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}, path));
    // The corners hug the eroded outline: about one agent radius (0.4 m) out.
    for (const Vector3& c : path.corners) EXPECT_FALSE(WallLevel::InsideWall(c, 0.3f)) << c.x << "," << c.z;
}

TEST_F(NavMeshTest, OpenFloorPathIsStraight) {
    NavMeshPath path;
    // The line z = -15 is clear of the wall, which stops at z = -10. Two corners mean that no
    // extra ones are left where the path crosses polygon borders.
    ASSERT_TRUE(mesh->CalculatePath({-15.0f, 0.0f, -15.0f}, {15.0f, 0.0f, -15.0f}, path));
    EXPECT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(path.length(), 30.0f, 0.1f);
}

struct SampleCase {
    const char* name;
    Vector3 point;
    float maxDistance;
    bool found;
    // Read only when found is true; the misses leave it empty.
    Vector3 expected;
};

TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointWithinReach) {
    // The floor ends at x = 20 and erosion by 0.4 m moves the walkable edge to 19.6. From x = 21
    // that edge is 1.4 m away: inside a reach of 2.5, outside a reach of 1.
    const SampleCase cases[] = {
        {"on the floor", {5.0f, 0.0f, 5.0f}, 0.5f, true, {5.0f, 0.0f, 5.0f}},
        {"above the floor", {5.0f, 1.0f, 5.0f}, 1.5f, true, {5.0f, 0.0f, 5.0f}},
        {"past the edge", {21.0f, 0.0f, 0.0f}, 2.5f, true, {19.6f, 0.0f, 0.0f}},
        {"past the edge, short reach", {21.0f, 0.0f, 0.0f}, 1.0f, false, {}},
        {"far below", {0.0f, -50.0f, 15.0f}, 5.0f, false, {}},
        {"zero reach", {5.0f, 0.0f, 5.0f}, 0.0f, false, {}},
        {"not a number", {std::nanf(""), 0.0f, 0.0f}, 5.0f, false, {}},
    };
    for (const SampleCase& c : cases) {
        // A new hit for each case, so that a result from the case before cannot pass for this one.
        NavMeshHit hit;
        EXPECT_EQ(mesh->SamplePosition(c.point, hit, c.maxDistance), c.found) << c.name;
        EXPECT_EQ(hit.hit, c.found) << c.name;
        // For a miss only the return value and the flag are checked; position and distance are not
        // relied on.
        if (!c.found) continue;
        EXPECT_NEAR(hit.position.x, c.expected.x, 0.35f) << c.name;
        EXPECT_NEAR(hit.position.y, c.expected.y, 0.25f) << c.name;
        EXPECT_NEAR(hit.position.z, c.expected.z, 0.35f) << c.name;
        EXPECT_LE(hit.distance, c.maxDistance) << c.name;
    }
}

TEST_F(NavMeshTest, NothingIsWalkableInsideASolidBox) {
    // The floor runs on under the wall, 2.5 m of empty space below its top:
    // only the wall's downward bottom face tells the bake it is solid.
    NavMeshHit hit;
    // A reach of 0.9 m stays inside the wall, whose sides are 1 m from its centre line and whose
    // top is 2.5 m up. A hit could therefore only be a polygon within the box.
    for (float z : {-8.0f, 0.0f, 8.0f})
        EXPECT_FALSE(mesh->SamplePosition({0.0f, 0.0f, z}, hit, 0.9f)) << "z " << z << " found y " << hit.position.y;
}

TEST_F(NavMeshTest, PathToAnUnreachableIslandIsPartial) {
    // The wall's top is walkable but nothing climbs to it.
    NavMeshPath path;
    // CalculatePath returns true for a partial path as well, so a caller that must arrive has to
    // read the status too.
    ASSERT_TRUE(mesh->CalculatePath({-8.0f, 0.0f, 0.0f}, {0.0f, 2.5f, 0.0f}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    // The path ends on the floor and does not jump to the goal's height of 2.5 m.
    EXPECT_LT(path.corners.back().y, 0.5f);
}

TEST_F(NavMeshTest, PathFromOffTheMeshIsInvalid) {
    NavMeshPath path;
    // Left over from an imagined earlier query: a failed calculation must empty the path, not
    // leave old corners to be followed.
    path.corners.push_back({1.0f, 2.0f, 3.0f});
    EXPECT_FALSE(mesh->CalculatePath({100.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 5.0f}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavMeshTest, RaycastStopsAtTheWallEdge) {
    NavMeshHit hit;
    // Raycast returns true when something blocks the way. The wall's face is at x = -1 and the
    // eroded edge 0.4 m before it, at -1.4, which is 6.6 m from the start.
    EXPECT_TRUE(mesh->Raycast({-8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}, hit));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, -1.4f, 0.3f);
    EXPECT_NEAR(hit.distance, 6.6f, 0.3f);

    // The same hit object is passed again, so the clear ray must also reset the flag set by the
    // blocked one.
    EXPECT_FALSE(mesh->Raycast({-8.0f, 0.0f, -15.0f}, {8.0f, 0.0f, -15.0f}, hit));
    EXPECT_FALSE(hit.hit);
}

TEST(NavMeshBakeTest, AgentRadiusErodesTheWalkableArea) {
    Soup soup;
    soup.AddFloor(0.0f, 0.0f, 10.0f, 10.0f);
    NavMeshBuildSettings thin, wide;
    thin.agentRadius = 0.3f;
    wide.agentRadius = 1.5f;
    auto thinMesh = NavMesh::Bake(soup.vertices, soup.triangles, thin);
    auto wideMesh = NavMesh::Bake(soup.vertices, soup.triangles, wide);
    ASSERT_TRUE(thinMesh && wideMesh);
    NavMeshHit hit;
    // 1 m from the edge is walkable for the thin agent only.
    ASSERT_TRUE(thinMesh->SamplePosition({1.0f, 0.0f, 5.0f}, hit, 0.2f));
    EXPECT_FALSE(wideMesh->SamplePosition({1.0f, 0.0f, 5.0f}, hit, 0.2f));
    // The wide mesh begins near x = 1.5, half a metre from the sample point: out of reach at 0.2
    // m, found at 1 m.
    ASSERT_TRUE(wideMesh->SamplePosition({1.0f, 0.0f, 5.0f}, hit, 1.0f));
    EXPECT_NEAR(hit.position.x, 1.5f, 0.31f);
}

TEST(NavMeshBakeTest, SlopesSteeperThanTheLimitAreNotWalkable) {
    // A 30 degree ramp and a 60 degree ramp, each 10 m long in x.
    Soup soup;
    const float rise30 = 10.0f * std::tan(30.0f * Mathf::Deg2Rad), rise60 = 10.0f * std::tan(60.0f * Mathf::Deg2Rad);
    // The corners run along z first and then x, which turns the normal upwards; the opposite order
    // gives a face that points down and is not walkable.
    soup.AddQuad({0, 0, 0}, {0, 0, 10}, {10, rise30, 10}, {10, rise30, 0});
    soup.AddQuad({0, 0, 20}, {0, 0, 30}, {10, rise60, 30}, {10, rise60, 20});
    auto mesh = NavMesh::Bake(soup.vertices, soup.triangles);
    ASSERT_NE(mesh, nullptr);
    NavMeshHit hit;
    EXPECT_TRUE(mesh->SamplePosition({5.0f, rise30 / 2, 5.0f}, hit, 0.5f));
    // The point is 15 m in z from the gentle ramp, so the 2 m reach can find nothing but the steep
    // one.
    EXPECT_FALSE(mesh->SamplePosition({5.0f, rise60 / 2, 25.0f}, hit, 2.0f));
}

TEST(NavMeshBakeTest, DownwardFacingTrianglesAreNotWalkable) {
    test::ExpectErrorLog("no walkable surface");
    Soup soup;
    soup.AddQuad({0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10});  // normal -Y
    LogCapture log;
    // These triangles are valid input, unlike those reported as "no usable triangles", yet none
    // can be walked on. The bake then returns null and logs the error once.
    EXPECT_EQ(NavMesh::Bake(soup.vertices, soup.triangles), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "no walkable surface"), 1u);
}

TEST(NavMeshBakeTest, LargeLevelBakesIntoTilesAndPathsCrossThem) {
    Soup soup;
    soup.AddFloor(-60.0f, -60.0f, 60.0f, 60.0f);
    soup.AddBox({-30.0f, 0.0f, -40.0f}, {-28.0f, 3.0f, 50.0f});
    auto mesh = NavMesh::Bake(soup.vertices, soup.triangles);
    ASSERT_NE(mesh, nullptr);
    // Makes sure that the path below really has tile borders to cross.
    EXPECT_GT(mesh->tileCount(), 20);
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({-55.0f, 0.0f, 0.0f}, {55.0f, 0.0f, 0.0f}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Straight through would be 110 m. Around the box's end at z = -40 it is about 47 + 2 + 92 =
    // 141 m.
    EXPECT_GT(path.length(), 110.0f);
    EXPECT_LT(path.length(), 160.0f);
}

TEST(NavMeshBakeTest, BakeIsTheSameWhateverTheThreadCount) {
    Soup soup;
    soup.AddFloor(-40.0f, -40.0f, 40.0f, 40.0f);
    soup.AddBox({-5.0f, 0.0f, -30.0f}, {5.0f, 3.0f, 25.0f});
    NavMeshBuildSettings one, many;
    one.bakeThreads = 1;
    many.bakeThreads = 4;
    auto a = NavMesh::Bake(soup.vertices, soup.triangles, one);
    auto b = NavMesh::Bake(soup.vertices, soup.triangles, many);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->polygonCount(), b->polygonCount());
    NavMeshPath pa, pb;
    // The goal is off centre, so the two ways around the box differ, about 75 m against 96 m, and
    // no tie can make the choice depend on polygon order.
    ASSERT_TRUE(a->CalculatePath({-30, 0, 0}, {30, 0, 10}, pa));
    ASSERT_TRUE(b->CalculatePath({-30, 0, 0}, {30, 0, 10}, pb));
    // Asserted, not just expected, because the loop indexes both lists by the size of the first.
    ASSERT_EQ(pa.corners.size(), pb.corners.size());
    for (std::size_t i = 0; i < pa.corners.size(); ++i) EXPECT_EQ(pa.corners[i], pb.corners[i]);
}

struct BadInputCase {
    const char* name;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    // Whether a mesh must still come out in spite of the bad input.
    bool baked;
    const char* logged;
};

TEST(NavMeshBakeTest, BadInputIsLoggedAndNeverCrashes) {
    test::ExpectErrorLog("NavMesh bake: no usable triangles");
    Soup floor;
    floor.AddFloor(0.0f, 0.0f, 10.0f, 10.0f);
    // Appends bad data to a good floor. These cases expect a mesh, since a faulty triangle must be
    // dropped without losing the sound ones.
    auto withExtra = [&](std::vector<Vector3> extraVertices, std::vector<int> extraTriangles) {
        BadInputCase c{"", floor.vertices, floor.triangles, true, ""};
        c.vertices.insert(c.vertices.end(), extraVertices.begin(), extraVertices.end());
        c.triangles.insert(c.triangles.end(), extraTriangles.begin(), extraTriangles.end());
        return c;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<BadInputCase> cases;
    cases.push_back({"empty", {}, {}, false, "no usable triangles"});
    // The indices point into an empty vertex list, so the one triangle is skipped and nothing is
    // left to bake.
    cases.push_back({"indices only", {}, {0, 1, 2}, false, "skipped 1 triangles"});
    BadInputCase outOfRange = withExtra({}, {0, 1, 9999});
    outOfRange.name = "index out of range";
    outOfRange.logged = "skipped 1 triangles";
    cases.push_back(outOfRange);
    BadInputCase negative = withExtra({}, {0, -1, 2});
    negative.name = "negative index";
    negative.logged = "skipped 1 triangles";
    cases.push_back(negative);
    // Extra vertices go after the floor's, so the first of them has index n and the triangle n, n
    // + 1, n + 2 uses just the new ones.
    const int n = static_cast<int>(floor.vertices.size());
    BadInputCase notANumber = withExtra({{nan, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {n, n + 1, n + 2});
    notANumber.name = "NaN vertex";
    notANumber.logged = "non-finite";
    cases.push_back(notANumber);
    // Two indices are left over at the end; the complete triangles before them must still be
    // baked.
    BadInputCase ragged = withExtra({}, {0, 1});
    ragged.name = "ragged index list";
    ragged.logged = "not a multiple of 3";
    cases.push_back(ragged);

    for (const BadInputCase& c : cases) {
        // Created inside the loop so that a message from an earlier case cannot satisfy this one.
        LogCapture log;
        auto mesh = NavMesh::Bake(c.vertices, c.triangles);
        EXPECT_EQ(mesh != nullptr, c.baked) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    }
}

TEST(NavMeshBakeTest, InvalidSettingsFallBackToDefaults) {
    Soup soup;
    soup.AddFloor(0.0f, 0.0f, 10.0f, 10.0f);
    NavMeshBuildSettings settings;
    settings.cellSize = 0.0f;
    settings.agentHeight = -1.0f;
    settings.agentMaxSlope = 120.0f;
    LogCapture log;
    auto mesh = NavMesh::Bake(soup.vertices, soup.triangles, settings);
    ASSERT_NE(mesh, nullptr);
    EXPECT_FLOAT_EQ(mesh->settings().cellSize, NavMeshBuildSettings{}.cellSize);
    EXPECT_FLOAT_EQ(mesh->settings().agentHeight, NavMeshBuildSettings{}.agentHeight);
    // One warning for each of the three bad values: a zero cell size, a negative height and a
    // slope beyond 90 degrees.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
}

}  // namespace
}  // namespace fc
