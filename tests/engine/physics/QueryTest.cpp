/*
 * Checks rays, sphere casts and sphere overlaps against small scenes whose distances can be worked
 * out by hand. Most tests place colliders and query them at once without running a frame, so they
 * also rely on queries seeing colliders that no step has processed. The parameterised suites run
 * one scene over a table of layer masks or trigger settings. The last test uses no fixture and
 * shows what queries return when no engine exists.
 */
#include "PhysicsTestSupport.h"

#include <algorithm>
#include <array>

namespace fc::test {
namespace {

class QueryTest : public PhysicsTest {};

// ---- rays ----

TEST_F(QueryTest, RayReportsTheFirstHitWithPointNormalAndDistance) {
    // The near face is at 5 - 0.5 = 4.5. The ray direction below has length 2, so a distance
    // measured in units of that vector would come out as 2.25 instead.
    BoxCollider* wall = StaticBox("Wall", Vector3(5, 0, 0), Vector3(1, 4, 4));
    StaticBox("Behind", Vector3(9, 0, 0), Vector3(1, 4, 4));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(2, 0, 0), hit));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_EQ(hit.transform, wall->transform());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << "direction is normalised";
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
}

TEST_F(QueryTest, RayHitsAHugeGroundBoxExactlyEverywhere) {
    // Iterative ray casts wander by decimetres on a box this size; wheels resting on it would feel a bumpy road.
    BoxCollider* ground = StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(2000, 1, 2000));
    // Turning about Y leaves the top face at y = -0.5 + 0.5 = 0 but takes the box off the world
    // axes, so the hit has to be worked out in the box's own frame.
    ground->transform()->SetEulerAngles({0, 30, 0});
    // Spans y 19.5 to 20.5, well above the loop's ray origins at 0.85, so only the last ray of
    // this test meets it.
    Rigidbody* crate = DynamicBox("Crate", Vector3(0, 20, 0), Vector3(400, 1, 400));
    crate->SetIsKinematic(true);
    for (int i = 0; i < 40; ++i) {
        // The origins run diagonally from (-600, 417) to about (621, -515) in x and z, which stays
        // over the ground at any yaw. Each ray starts 0.85 above the surface and may travel 0.9,
        // leaving only 0.05 to spare.
        const Vector3 from(-600.0f + 31.3f * i, 0.85f, 417.0f - 23.9f * i);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(from, Vector3::down, hit, 0.9f)) << i;
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f) << i;
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f) << i;
    }
    // A box inside a body (a compound child) is placed exactly too.
    RaycastHit hit;
    // Reaches down from y = 30 to y = 10, so it can meet the crate's top at 20.5 but not the
    // ground at 0.
    ASSERT_TRUE(Physics::Raycast(Vector3(150, 30, -120), Vector3::down, hit, 20));
    EXPECT_NEAR(hit.point.y, 20.5f, 1e-3f);
}

TEST_F(QueryTest, RayIgnoresTheColliderContainingItsOriginButHitsTheNext) {
    GameObject* shooter = Object("Shooter", Vector3(0, 0, 0));
    shooter->AddComponent<CapsuleCollider>();
    shooter->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // The near face is at z = 6 - 1 = 5. A distance of 5 therefore also shows that the shooter's
    // own capsule, which surrounds the origin, did not end the ray.
    BoxCollider* target = StaticBox("Target", Vector3(0, 0, 6), Vector3(2, 2, 2));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0.2f, 0), Vector3::forward, hit));
    EXPECT_EQ(hit.collider, target);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
}

TEST_F(QueryTest, RayFromInsideAStaticBoxHitsOnlyWhatIsBeyond) {
    StaticBox("Room", Vector3(0, 0, 0), Vector3(4, 4, 4));
    RaycastHit hit;
    // The room spans -2 to 2, so the ray leaves through its face at x = 2, well within the 10
    // allowed. Crossing a face from the inside must not count as a hit.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3::right, hit, 10));
    // Its near face at x = 7.5 is within the same limit, so the second cast differs from the first
    // only in having something beyond the room.
    BoxCollider* far = StaticBox("Far", Vector3(8, 0, 0), Vector3(1, 1, 1));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3::right, hit, 10));
    EXPECT_EQ(hit.collider, far);
}

TEST_F(QueryTest, ZeroDirectionAndZeroLengthHitNothing) {
    StaticSphere("Ball", Vector3(0, 0, 2), 1);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::zero, hit));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 0));
    EXPECT_TRUE(Physics::RaycastAll(Vector3::zero, Vector3::zero).empty());
    // The control case: the same ball, whose near side is at z = 1, is hit by an ordinary ray. The
    // misses above therefore come from the zero inputs and not from the scene.
    EXPECT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit)) << "the scene itself is hittable";
}

TEST_F(QueryTest, RayStopsAtMaxDistance) {
    // The near face is at z = 9.5, so 9.4 falls just short of it and 9.6 just reaches it.
    StaticBox("Wall", Vector3(0, 0, 10), Vector3(4, 4, 1));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, 9.4f));
    EXPECT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, 9.6f));
}

// One row runs the same three-box scene with a different layer mask.
struct MaskCase {
    const char* name;
    int mask;
    const char* expected;  // name of the first hit, or "" for none
};

class RayMasks : public QueryTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RayMasks, OnlyLayersInTheMaskAreHit) {
    // The three boxes stand in line on the ray, so the result is the nearest one whose layer bit
    // is set in the mask. SetLayer takes a layer index, while the mask holds one bit per layer, so
    // layer 8 is matched by 1 << 8.
    StaticBox("Near", Vector3(0, 0, 3), Vector3(2, 2, 1))->gameObject()->SetLayer(8);
    StaticBox("Mid", Vector3(0, 0, 6), Vector3(2, 2, 1))->gameObject()->SetLayer(2);  // Ignore Raycast
    StaticBox("Far", Vector3(0, 0, 9), Vector3(2, 2, 1));
    RaycastHit hit;
    const bool found = Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100, GetParam().mask);
    // A miss is turned into an empty string so that it can be compared with the table, and the
    // collider is read only after a hit.
    EXPECT_EQ(found ? hit.collider->name() : std::string(), GetParam().expected);
}

// In the second row, clearing bit 8 drops Near and the default mask already leaves out Mid on
// layer 2, so the ray goes on to Far. The Layer2Only row shows that Mid can be hit once its layer
// is asked for.
INSTANTIATE_TEST_SUITE_P(Table, RayMasks,
                         ::testing::Values(MaskCase{"Default", Physics::DefaultRaycastLayers, "Near"},
                                           MaskCase{"DefaultWithoutLayer8", Physics::DefaultRaycastLayers & ~(1 << 8), "Far"},
                                           MaskCase{"Layer2Only", 1 << 2, "Mid"},
                                           MaskCase{"Layer0Only", 1 << 0, "Far"},
                                           MaskCase{"Nothing", 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The global switch matters only when interaction is UseGlobal. Ignore and Collide decide for the
// single query, whatever the switch says.
struct TriggerCase {
    const char* name;
    bool globalHitsTriggers;
    QueryTriggerInteraction interaction;
    bool hitsTrigger;
};

class RayTriggers : public QueryTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(RayTriggers, TriggersAreHitWhenAsked) {
    StaticBox("Volume", Vector3(0, 0, 3), Vector3(2, 2, 1))->SetIsTrigger(true);
    // A solid box behind the trigger gives every row something to hit, so the cast must succeed in
    // all of them and only the name tells whether the trigger was skipped.
    StaticBox("Wall", Vector3(0, 0, 6), Vector3(2, 2, 1));
    Physics::SetQueriesHitTriggers(GetParam().globalHitsTriggers);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100, Physics::DefaultRaycastLayers,
                                 GetParam().interaction));
    EXPECT_EQ(hit.collider->name(), GetParam().hitsTrigger ? "Volume" : "Wall");
}

// The last two rows set the global switch to the opposite of what the query asks for, so they pass
// only if the query's own setting wins.
INSTANTIATE_TEST_SUITE_P(
    Table, RayTriggers,
    ::testing::Values(TriggerCase{"DefaultHitsTriggers", true, QueryTriggerInteraction::UseGlobal, true},
                      TriggerCase{"GlobalOff", false, QueryTriggerInteraction::UseGlobal, false},
                      TriggerCase{"IgnoreOverrides", true, QueryTriggerInteraction::Ignore, false},
                      TriggerCase{"CollideOverrides", false, QueryTriggerInteraction::Collide, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, RaycastAllReturnsEveryColliderNearestFirst) {
    // Created out of order so the result order cannot come from creation order.
    StaticBox("C", Vector3(0, 0, 9), Vector3(2, 2, 1));
    // Along the ray the near sides lie at 2.5 for A, 6 - 0.8 = 5.2 for B and 8.5 for C.
    StaticBox("A", Vector3(0, 0, 3), Vector3(2, 2, 1));
    StaticSphere("B", Vector3(0, 0, 6), 0.8f);
    const std::vector<RaycastHit> hits = Physics::RaycastAll(Vector3::zero, Vector3::forward);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->name(), "A");
    EXPECT_EQ(hits[1].collider->name(), "B");
    EXPECT_EQ(hits[2].collider->name(), "C");
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_LT(hits[1].distance, hits[2].distance);
}

TEST_F(QueryTest, RaycastAllReportsAMeshOncePerCollider) {
    // Two stacked quads in one mesh: the ray crosses both.
    auto* mesh = Object("Floors", Vector3::zero)->AddComponent<MeshCollider>();
    // Vertices 0 to 3 form the quad at y = 1 and 4 to 7 the one at y = 3, so triangles 0 and 1 are
    // the lower floor and 2 and 3 the upper. Falling from y = 10, the ray crosses the upper floor
    // at distance 7 and the lower at 9.
    mesh->SetMesh({{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}, {-1, 3, -1}, {1, 3, -1}, {1, 3, 1}, {-1, 3, 1}},
                  {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6});
    const std::vector<RaycastHit> hits = Physics::RaycastAll(Vector3(0, 10, 0), Vector3::down);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 7.0f, 1e-3f) << "the nearer crossing";
    // The ray passes through the diagonal shared by triangles 2 and 3, so either index is a
    // correct answer.
    EXPECT_GE(hits[0].triangleIndex, 2);
}

TEST_F(QueryTest, RaycastNonAllocFillsTheBufferNearestFirstAndDropsTheRest) {
    // Four boxes are in the ray's path but the buffer holds two. The call returns the number
    // written, not the number found.
    for (int i = 1; i <= 4; ++i) StaticBox("Box" + std::to_string(i), Vector3(0, 0, 3.0f * i), Vector3(2, 2, 1));
    std::array<RaycastHit, 2> buffer;
    EXPECT_EQ(Physics::RaycastNonAlloc(Vector3::zero, Vector3::forward, buffer), 2);
    EXPECT_EQ(buffer[0].collider->name(), "Box1");
    EXPECT_EQ(buffer[1].collider->name(), "Box2");
}

TEST_F(QueryTest, RayHitOnABodyReportsTheBodyAndItsTransform) {
    GameObject* tank = Object("Tank", Vector3(0, 0, 5));
    auto* body = tank->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    GameObject* turret = GameObject::Create("Turret", tank);
    auto* turretBox = turret->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, turretBox);
    EXPECT_EQ(hit.rigidbody, body);
    // For a collider that belongs to a body, the hit's transform is the body's and not that of the
    // child holding the collider. Use hit.collider to learn which part was struck.
    EXPECT_EQ(hit.transform, tank->transform());
    EXPECT_EQ(turretBox->attachedRigidbody(), body);
}

TEST_F(QueryTest, SphereCastFindsWhatARayWouldMiss) {
    // The post spans x 0.7 to 0.9, so a thin ray along x = 0 misses it, while a sphere of radius
    // 0.75 overlaps it by 0.05. The sphere touches the edge at z = 4.9 when its centre is at about
    // z = 4.63, hence the range checked below.
    StaticBox("Post", Vector3(0.8f, 0, 5), Vector3(0.2f, 4, 0.2f));
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    ASSERT_TRUE(Physics::SphereCast(Vector3::zero, 0.75f, Vector3::forward, hit));
    EXPECT_EQ(hit.collider->name(), "Post");
    EXPECT_GT(hit.distance, 4.0f);
    EXPECT_LT(hit.distance, 5.0f);
}

TEST_F(QueryTest, SphereCastSkipsWhatItStartsInside) {
    // Spans -0.5 to 0.5, so the sphere of radius 0.3 begins wholly inside it.
    StaticBox("Start", Vector3(0, 0, 0), Vector3(1, 1, 1));
    StaticBox("Ahead", Vector3(0, 0, 6), Vector3(2, 2, 1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vector3::zero, 0.3f, Vector3::forward, hit));
    EXPECT_EQ(hit.collider->name(), "Ahead");
}

// ---- overlaps ----

TEST_F(QueryTest, OverlapSphereSkipsDisabledCollidersAndInactiveObjects) {
    // This box and the disabled, inactive and child boxes all lie one unit from the origin, within
    // the sphere's reach. Only their state can keep the others out of the result.
    BoxCollider* kept = StaticBox("Kept", Vector3(1, 0, 0), Vector3::one);
    StaticBox("Disabled", Vector3(-1, 0, 0), Vector3::one)->SetEnabled(false);
    StaticBox("Inactive", Vector3(0, 1, 0), Vector3::one)->gameObject()->SetActive(false);
    GameObject* parent = Object("Parent", Vector3(0, -1, 0));
    GameObject* child = GameObject::Create("InactiveParent", parent);
    child->AddComponent<BoxCollider>();
    // Deactivates the parent only, so the child has to be left out because of its ancestor and not
    // because of its own flag.
    parent->SetActive(false);
    StaticBox("FarAway", Vector3(10, 0, 0), Vector3::one);

    const std::vector<Collider*> found = Physics::OverlapSphere(Vector3::zero, 1.0f);
    EXPECT_EQ(found, std::vector<Collider*>{kept});
    EXPECT_TRUE(Physics::CheckSphere(Vector3::zero, 1.0f));
    EXPECT_FALSE(Physics::CheckSphere(Vector3(0, 0, 5), 1.0f));
}

TEST_F(QueryTest, OverlapSphereFindsEachColliderOnceAndHonoursTheMask) {
    GameObject* truck = Object("Truck", Vector3::zero);
    truck->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* cab = GameObject::Create("Cab", truck)->AddComponent<BoxCollider>();
    auto* bed = GameObject::Create("Bed", truck);
    bed->transform()->SetLocalPosition(Vector3(0, 0, -1));
    auto* bedBox = bed->AddComponent<BoxCollider>();
    StaticSphere("Rock", Vector3(0.5f, 0, 0), 0.3f)->gameObject()->SetLayer(8);

    std::vector<Collider*> found = Physics::OverlapSphere(Vector3::zero, 3.0f);
    // Both lists are sorted by address so that the comparison does not depend on the query's order
    // but still fails on a duplicate or a missing collider.
    std::sort(found.begin(), found.end());
    std::vector<Collider*> expected{cab, bedBox, GameObject::Find("Rock")->GetComponent<Collider>()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << "the two parts of the truck are separate colliders";

    std::array<Collider*, 4> buffer{};
    // All three colliders are in range, but the mask keeps only layer 8, so a count of 1 shows
    // that filtering happens before the buffer is filled.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(Vector3::zero, 3.0f, buffer, 1 << 8), 1);
    EXPECT_EQ(buffer[0]->name(), "Rock");
}

TEST_F(QueryTest, OverlapSphereSeesABodyWhereItIsNow) {
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 5, 0), 0.5f);
    Frames(30);  // falls ~1.8 m
    const Vector3 at = ball->transform()->position();
    EXPECT_LT(at.y, 4.0f);
    EXPECT_EQ(Physics::OverlapSphere(at, 0.1f).size(), 1u);
    // The ball has dropped far more than 0.6, the sum of the two radii, so a hit here would mean
    // that the query still used the starting pose.
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 5, 0), 0.1f).empty());
}

// ---- colliders changed or added since the last step ----

TEST_F(QueryTest, QueriesSeeNewAndResizedCollidersBeforeAnyStep) {
    BoxCollider* box = StaticBox("Box", Vector3(0, 0, 5), Vector3::one);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1.5f, 0), Vector3::forward, 20));
    // The box grows from y -0.5..0.5 to -2..2, which brings it into the path of the ray at y =
    // 1.5. A query has already seen the old size and no frame runs in between, so the resize
    // itself must reach the next query.
    box->SetSize(Vector3(4, 4, 1));
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 1.5f, 0), Vector3::forward, 20));
}

TEST_F(QueryTest, ScaleOfTheTransformIsHonoured) {
    GameObject* go = Object("Scaled", Vector3(0, 0, 10));
    go->transform()->SetLocalScale(Vector3(1, 1, 4));
    go->AddComponent<BoxCollider>();  // 1 x 1 x 4 in the world
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    // Scaling by 4 in z gives a half depth of 2, so the near face moves from 9.5 to 10 - 2 = 8.
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    const Bounds bounds = go->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(bounds.size().z, 4.0f, 1e-3f);
    EXPECT_NEAR(bounds.center.z, 10.0f, 1e-3f);
}

// Uses plain TEST because the PhysicsTest fixture would create an engine.
TEST(PhysicsWithoutEngine, QueriesFindNothingAndSettingsAreDropped) {
    LogCapture logs;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3::zero, 10).empty());
    // With no engine to hold it the setting is lost, so reading it back gives the default false.
    Physics::IgnoreLayerCollision(1, 2);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(1, 2));
}

}  // namespace
}  // namespace fc::test
