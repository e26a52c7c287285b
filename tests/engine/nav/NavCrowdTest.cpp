/*
 * Drives the crowd simulation directly on a baked mesh, without game objects or an engine. A test
 * bakes a mesh, builds a crowd on it, adds agents to get slot numbers, requests targets for those
 * slots and then advances time with Update. The mesh is declared before the crowd, so the crowd is
 * destroyed first. Checks cover growth while agents are walking, reuse of slots, refusal of points
 * off the mesh, and path distances.
 */
#include "engine/nav/NavCrowd.h"

#include "engine/nav/NavMesh.h"
#include "tests/support/NavTestGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace fc {
namespace {

// Limits how far a given point may be moved to find the mesh, both when adding an agent and when
// setting a target.
const Vector3 placeExtents{1.0f, 2.0f, 1.0f};

std::shared_ptr<NavMesh> OpenField() {
    navtest::Soup soup;
    soup.AddFloor(-40.0f, -40.0f, 40.0f, 40.0f);
    return NavMesh::Bake(soup.vertices, soup.triangles);
}

// Agent i starts on a grid row at z = -30 and walks 50 m to z = +20.
Vector3 Start(int i) { return {-35.0f + (i % 24) * 3.0f, 0.0f, -30.0f - (i / 24) * 3.0f}; }
// Agent 25 is in the second row: it starts at (-32, 0, -33) and its goal is z = 17.
Vector3 Goal(int i) { return Start(i) + Vector3{0.0f, 0.0f, 50.0f}; }

TEST(NavCrowdTest, GrowingKeepsSlotsMotionAndPaths) {
    auto mesh = OpenField();
    ASSERT_NE(mesh, nullptr);
    NavCrowd crowd(*mesh);
    const int first = NavCrowd::initialCapacity;
    std::vector<int> slots;
    for (int i = 0; i < first; ++i) {
        slots.push_back(crowd.Add(Start(i), placeExtents, {}));
        // An empty crowd hands out slots in order from 0, which lets the rest of the test use i as
        // the slot number.
        ASSERT_EQ(slots.back(), i);
        Vector3 snapped;
        ASSERT_TRUE(crowd.RequestTarget(i, Goal(i), placeExtents, snapped));
    }
    // One second of walking gives the agents real speed, so a growth step that reset their motion
    // would show up below.
    for (int step = 0; step < 60; ++step) crowd.Update(1.0f / 60.0f);

    std::vector<Vector3> before, velocityBefore;
    for (int i = 0; i < first; ++i) {
        before.push_back(crowd.position(i));
        velocityBefore.push_back(crowd.velocity(i));
        ASSERT_GT(crowd.velocity(i).magnitude(), 1.0f) << i;
    }
    // One more agent than fits: the crowd doubles.
    const int extra = crowd.Add(Start(first), placeExtents, {});
    EXPECT_EQ(extra, first);
    EXPECT_EQ(crowd.capacity(), first * 2);
    EXPECT_EQ(crowd.agentCount(), first + 1);
    // No Update runs between the snapshot and these checks, so a difference can come only from
    // growing.
    for (int i = 0; i < first; ++i) {
        EXPECT_EQ(crowd.position(i), before[i]) << i;
        EXPECT_EQ(crowd.velocity(i), velocityBefore[i]) << i;
        EXPECT_EQ(crowd.targetState(i), NavCrowdTarget::Valid) << i;
    }
    // Twenty more seconds show that the paths still work after the move to a larger crowd, and not
    // just that the copied values match.
    for (int step = 0; step < 60 * 20; ++step) crowd.Update(1.0f / 60.0f);
    for (int i = 0; i < first; ++i) EXPECT_LT(Vector3::Distance(crowd.position(i), Goal(i)), 0.5f) << i;
    // The newcomer had no target: it stays (neighbours passing may nudge it).
    EXPECT_LT(Vector3::Distance(crowd.position(first), Start(first)), 0.5f);
}

TEST(NavCrowdTest, RemovedSlotsAreReused) {
    auto mesh = OpenField();
    NavCrowd crowd(*mesh);
    const int a = crowd.Add(Start(0), placeExtents, {});
    const int b = crowd.Add(Start(1), placeExtents, {});
    crowd.Remove(a);
    EXPECT_EQ(crowd.agentCount(), 1);
    // The freed slot has to be handed out again before a fresh one.
    EXPECT_EQ(crowd.Add(Start(2), placeExtents, {}), a);
    EXPECT_NE(a, b);
}

TEST(NavCrowdTest, OffMeshPositionsAndTargetsAreRefused) {
    auto mesh = OpenField();
    NavCrowd crowd(*mesh);
    EXPECT_EQ(crowd.Add({100.0f, 0.0f, 0.0f}, placeExtents, {}), -1);
    EXPECT_EQ(crowd.Add({0.0f, 30.0f, 0.0f}, placeExtents, {}), -1);
    const int slot = crowd.Add({0.0f, 0.5f, 0.0f}, placeExtents, {});
    ASSERT_GE(slot, 0);
    EXPECT_NEAR(crowd.position(slot).y, 0.0f, 0.2f);
    Vector3 snapped{7.0f, 7.0f, 7.0f};
    EXPECT_FALSE(crowd.RequestTarget(slot, {200.0f, 0.0f, 0.0f}, placeExtents, snapped));
    // A refused request leaves the output argument as it was.
    EXPECT_EQ(snapped, Vector3(7.0f, 7.0f, 7.0f));
    EXPECT_EQ(crowd.targetState(slot), NavCrowdTarget::None);
}

TEST(NavCrowdTest, RemainingDistanceFollowsTheWholePath) {
    navtest::Soup soup = navtest::WallLevel::Make();
    auto mesh = NavMesh::Bake(soup.vertices, soup.triangles);
    NavCrowd crowd(*mesh);
    const int slot = crowd.Add({-8.0f, 0.0f, 0.0f}, placeExtents, {});
    Vector3 snapped;
    ASSERT_TRUE(crowd.RequestTarget(slot, {8.0f, 0.0f, 0.0f}, placeExtents, snapped));
    crowd.Update(1.0f / 60.0f);
    ASSERT_EQ(crowd.targetState(slot), NavCrowdTarget::Valid);
    NavMeshPath path;
    // The reference length is planned separately on the mesh from where the agent stands now, so
    // the short step above does not skew it.
    ASSERT_TRUE(mesh->CalculatePath(crowd.position(slot), {8.0f, 0.0f, 0.0f}, path));
    EXPECT_NEAR(crowd.RemainingDistance(slot), path.length(), 0.2f);
    // The bound may fall short of the true distance but may not exceed it, apart from rounding.
    EXPECT_LE(crowd.RemainingDistanceBound(slot), crowd.RemainingDistance(slot) + 1e-3f);
}

}  // namespace
}  // namespace fc
