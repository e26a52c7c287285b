/*
 * Checks joints from creation to removal: how they hold and limit bodies, which definitions are
 * refused, and when a joint ends. JointDef::FromWorldPivot describes a joint through a shared
 * world point, the test may change the definition, and CreateJoint then turns it into an id or a
 * null id. The world owns the joint; tests keep only the id and use it to ask for separation and
 * validity or to destroy the joint. An id stays dead once its joint has gone, even after new
 * joints are made.
 */
#include "PhysicsTestSupport.h"

#include "engine/core/AllocationStats.h"
#include "engine/physics/JointDef.h"

#include <cmath>

namespace fc::test {
namespace {

class JointTest : public PhysicsTest {
protected:
    // A 1 m box hanging from the world at the top corner of its +X side.
    Rigidbody* Hanging(JointType type, JointDef* out = nullptr) {
        Rigidbody* box = DynamicBox("Box", {0, 5, 0}, {1, 1, 1}, 10.0f);
        // The null second body ties the box to the world. The pivot is half a metre right of the
        // box's centre and half a metre above it, so gravity swings the box unless the joint type
        // prevents it.
        JointDef def = JointDef::FromWorldPivot(type, box, nullptr, {0.5f, 5.5f, 0});
        if (out) *out = def;
        joint = World().CreateJoint(def);
        return box;
    }

    JointId joint;
};

TEST_F(JointTest, BallJointHangsTheBoxBelowItsPivot) {
    Rigidbody* box = Hanging(JointType::Ball);
    ASSERT_FALSE(joint.IsNull());
    Frames(300);
    EXPECT_LT(World().JointSeparation(joint), 0.01f);
    // Swinging down and damped by nothing, it still passes below the pivot.
    EXPECT_LT(box->position().y, 5.5f);
    // The distance from the pivot to the centre stays as it was at creation: the root of 0.5² +
    // 0.5², about 0.707, whatever the angle of swing.
    EXPECT_NEAR(Vector3::Distance(box->position(), {0.5f, 5.5f, 0}), std::sqrt(0.5f), 0.02f);
}

TEST_F(JointTest, FixedJointHoldsThePoseAgainstGravity) {
    Rigidbody* box = Hanging(JointType::Fixed);
    Frames(100);
    EXPECT_NEAR(box->position().y, 5.0f, 0.02f);
    EXPECT_LT(Quaternion::Angle(box->rotation(), Quaternion::identity), 1.0f);
}

TEST_F(JointTest, HingeSwingsAboutItsAxisAndStopsAtItsLimit) {
    // A gate wing: hinged on its -X edge about the vertical, pushed round.
    Rigidbody* wing = DynamicBox("Wing", {1, 1, 0}, {2, 2, 0.1f}, 20.0f);
    wing->SetUseGravity(false);
    JointDef def = JointDef::FromWorldPivot(JointType::Hinge, wing, nullptr, {0, 1, 0});
    def.axis = Vector3::up;
    def.lowerAngle = -45.0f;
    def.upperAngle = 45.0f;
    joint = World().CreateJoint(def);
    // At 3 rad/s the wing needs about 0.26 s, or 13 frames, to turn 45 degrees, so 100 frames
    // leave plenty of time to reach the limit.
    wing->SetAngularVelocity({0, 3.0f, 0});
    float widest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        const float yaw = wing->rotation().eulerAngles().y;
        // Yaw is read as 0 to 360, so 350 becomes -10 and counts as 10 degrees of swing. The
        // largest value is kept because the wing may have come back from the limit by the last
        // frame.
        widest = std::max(widest, std::fabs(yaw > 180 ? yaw - 360 : yaw));
    }
    EXPECT_NEAR(widest, 45.0f, 3.0f) << "swung to the limit and no further";
    EXPECT_LT(World().JointSeparation(joint), 0.01f);
    // Still hinged at its edge.
    EXPECT_NEAR(Vector3::Distance(wing->position(), {0, 1, 0}), 1.0f, 0.02f);
}

TEST_F(JointTest, LimitedBallKeepsTheYawWithinItsLimit) {
    Rigidbody* a = DynamicBox("A", {0, 5, 0}, {1, 1, 1}, 10.0f);
    Rigidbody* b = DynamicBox("B", {0, 5, -2}, {1, 1, 1}, 10.0f);
    // The kinematic A does not give way, so the angle measured on B is also its angle relative to
    // A.
    a->SetIsKinematic(true);
    b->SetUseGravity(false);
    JointDef def = JointDef::FromWorldPivot(JointType::Ball, a, b, {0, 5, -1});
    def.yawLimit = 30.0f;
    def.pitchLimit = 10.0f;
    def.rollLimit = 5.0f;
    joint = World().CreateJoint(def);
    b->SetAngularVelocity({0, 2.0f, 0});
    Frames(100);
    const Vector3 arm = b->position() - Vector3(0, 5, -1);
    // The arm from the pivot to B starts as (0, 0, -1), which gives a yaw of 0; the factor turns
    // radians into degrees. Unchecked, 2 rad/s for 2 s would be about 229 degrees, so staying
    // under 33 shows that the limit of 30 works.
    const float yaw = std::atan2(arm.x, -arm.z) * 57.29578f;
    EXPECT_LT(std::fabs(yaw), 33.0f);
    EXPECT_GT(std::fabs(yaw), 20.0f) << "it did turn until the limit";
}

TEST_F(JointTest, JoinedBodiesDoNotCollideWithEachOther) {
    // Two boxes overlapping by half: without the joint they would fly apart.
    Rigidbody* a = DynamicBox("A", {0, 5, 0}, {1, 1, 1});
    Rigidbody* b = DynamicBox("B", {0.5f, 5, 0}, {1, 1, 1});
    a->SetUseGravity(false);
    b->SetUseGravity(false);
    joint = World().CreateJoint(JointDef::FromWorldPivot(JointType::Ball, a, b, {0.25f, 5, 0}));
    Frames(30);
    // Neither body has gravity or a starting speed, so any motion could only come from the two
    // pushing each other apart.
    EXPECT_NEAR(a->velocity().magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(a->position(), b->position()), 0.5f, 1e-3f);
}

TEST_F(JointTest, CollideConnectedLetsTheJoinedPairTouch) {
    Rigidbody* a = DynamicBox("A", {0, 5, 0}, {1, 1, 1});
    Rigidbody* b = DynamicBox("B", {0.5f, 5, 0}, {1, 1, 1});
    a->SetUseGravity(false);
    b->SetUseGravity(false);
    JointDef def = JointDef::FromWorldPivot(JointType::Ball, a, b, {0.25f, 5, 0});
    def.collideConnected = true;
    joint = World().CreateJoint(def);
    Frames(30);
    // Turning and moving are added up because the joint holds the shared point, so the push may
    // show as either.
    EXPECT_GT(a->angularVelocity().magnitude() + a->velocity().magnitude(), 0.01f) << "the contact pushes";
}

TEST_F(JointTest, ARemovedJointLeavesBothBodiesFree) {
    Rigidbody* box = Hanging(JointType::Fixed);
    Frames(20);
    World().DestroyJoint(joint);
    EXPECT_FALSE(World().IsJointValid(joint));
    EXPECT_EQ(World().jointCount(), 0);
    Frames(50);  // 1 s of free fall
    // Free fall for 1 s is 0.5 · 9.81 = 4.9 m. The factor 0.9 leaves room for stepwise
    // integration, so the box must be below about 0.59.
    EXPECT_LT(box->position().y, 5.0f - 0.5f * 9.81f * 0.9f);
}

TEST_F(JointTest, RemovingTheJointBetweenTwoBodiesLetsThemPart) {
    Rigidbody* a = DynamicBox("A", {0, 5, 0}, {1, 1, 1});
    Rigidbody* b = DynamicBox("B", {3, 5, 0}, {1, 1, 1});
    a->SetUseGravity(false);
    b->SetUseGravity(false);
    joint = World().CreateJoint(JointDef::FromWorldPivot(JointType::Ball, a, b, {1.5f, 5, 0}));
    a->SetVelocity({-1, 0, 0});
    Frames(10);
    // Only A was pushed. Unjoined, it would have moved 0.2 m in these 10 frames and the distance
    // would be 3.2.
    EXPECT_NEAR(Vector3::Distance(a->position(), b->position()), 3.0f, 0.01f) << "held together";
    World().DestroyJoint(joint);
    // The joint has spread A's speed over both bodies, so both are set anew. Parting at 2 m/s for
    // 1 s then adds 2 m to the 3 m between them.
    a->SetVelocity({-1, 0, 0});
    b->SetVelocity({1, 0, 0});
    Frames(50);
    EXPECT_NEAR(Vector3::Distance(a->position(), b->position()), 5.0f, 0.05f);
}

// A joint ends with either of its bodies, however the body leaves.
struct BodyExit {
    const char* name;
    bool bodyA;
    void (*leave)(Rigidbody&);
};

class JointEndsWithItsBody : public JointTest, public ::testing::WithParamInterface<BodyExit> {};

TEST_P(JointEndsWithItsBody, AndItsIdStaysDeadWhenTheSlotIsReused) {
    Rigidbody* a = DynamicBox("A", {0, 5, 0}, {1, 1, 1});
    Rigidbody* b = DynamicBox("B", {2, 5, 0}, {1, 1, 1});
    joint = World().CreateJoint(JointDef::FromWorldPivot(JointType::Ball, a, b, {1, 5, 0}));
    Frames(2);
    GetParam().leave(GetParam().bodyA ? *a : *b);
    Frames(2);  // a destroy takes effect at the end of the frame
    EXPECT_FALSE(World().IsJointValid(joint));
    // Asking for the separation of a dead joint is allowed and gives 0, so a caller has to check
    // validity to tell it from a joint that holds perfectly.
    EXPECT_EQ(World().JointSeparation(joint), 0.0f);
    Rigidbody* c = DynamicBox("C", {5, 5, 0}, {1, 1, 1});
    Rigidbody* d = DynamicBox("D", {7, 5, 0}, {1, 1, 1});
    const JointId next = World().CreateJoint(JointDef::FromWorldPivot(JointType::Ball, c, d, {6, 5, 0}));
    EXPECT_TRUE(World().IsJointValid(next));
    // The new joint may take the place of the old one. An id that was only an index would then
    // come alive again and the destroy below would remove the wrong joint.
    EXPECT_FALSE(World().IsJointValid(joint));
    World().DestroyJoint(joint);  // a stale id touches nothing
    EXPECT_TRUE(World().IsJointValid(next));
    Frames(5);
}

// The cases cover either end of the joint and three ways to go. Deactivating ends the joint
// although the object lives on, and destroying only the Rigidbody is enough as well.
INSTANTIATE_TEST_SUITE_P(Table, JointEndsWithItsBody,
                         ::testing::Values(
                             BodyExit{"ADisabled", true, [](Rigidbody& r) { r.gameObject()->SetActive(false); }},
                             BodyExit{"BDestroyed", false, [](Rigidbody& r) { Object::Destroy(r.gameObject()); }},
                             BodyExit{"BodyComponentDestroyed", true, [](Rigidbody& r) { Object::Destroy(&r); }}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadJoint {
    const char* name;
    const char* warning;
};

class JointRefused : public JointTest, public ::testing::WithParamInterface<BadJoint> {};

TEST_P(JointRefused, WithAWarningNamingTheBodies) {
    Rigidbody* a = DynamicBox("Truck", {0, 5, 0}, {1, 1, 1});
    Rigidbody* b = DynamicBox("Trailer", {2, 5, 0}, {1, 1, 1});
    JointDef def = JointDef::FromWorldPivot(JointType::Ball, a, b, {1, 5, 0});
    // The case name selects the change to an otherwise valid definition. A renamed row that
    // matches none of these would create a working joint and fail the test.
    const std::string which = GetParam().name;
    if (which == "SameBody") def.bodyB = a;
    if (which == "NoBodyA") def.bodyA = nullptr;
    // The body is switched off after the definition was built, so the check has to happen in
    // CreateJoint.
    if (which == "InactiveBody") b->gameObject()->SetActive(false);
    if (which == "NotFinite") def.anchorA.x = std::nanf("");
    if (which == "ZeroHingeAxis") {
        def.type = JointType::Hinge;
        def.axis = Vector3::zero;
    }
    EXPECT_TRUE(World().CreateJoint(def).IsNull());
    EXPECT_EQ(logs.Count(LogLevel::Warning, GetParam().warning), 1u);
    EXPECT_EQ(World().jointCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, JointRefused,
                         ::testing::Values(BadJoint{"SameBody", "both ends are the same body"},
                                           BadJoint{"NoBodyA", "body A is missing"},
                                           BadJoint{"InactiveBody", "not in the physics world"},
                                           BadJoint{"NotFinite", "not finite"},
                                           BadJoint{"ZeroHingeAxis", "hinge axis is zero"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JointTest, AJointFollowsItsBodyWhenTheCentreOfMassMoves) {
    Rigidbody* box = Hanging(JointType::Ball);
    Frames(50);
    // The box's origin stays where it is while its centre of mass drops 0.4 m. If the joint kept
    // its anchor relative to the old centre, it would be pulled apart by that much, far above the
    // allowed 0.01.
    box->SetCenterOfMass({0, -0.4f, 0});
    Frames(50);
    EXPECT_LT(World().JointSeparation(joint), 0.01f);
}

TEST_F(JointTest, StepsWithJointsAllocateNothingOnceWarm) {
    Hanging(JointType::Ball);
    Rigidbody* a = DynamicBox("A", {4, 5, 0}, {1, 1, 1});
    Rigidbody* b = DynamicBox("B", {6, 5, 0}, {1, 1, 1});
    JointDef def = JointDef::FromWorldPivot(JointType::Ball, a, b, {5, 5, 0});
    // The limit makes the measured frames run that part of the joint too, next to a plain joint
    // tied to the world. The 20 frames that follow let storage grow before counting starts.
    def.yawLimit = 40.0f;
    World().CreateJoint(def);
    Frames(20);
    AllocationStats::Enable();
    const auto before = AllocationStats::allocations();
    Frames(50);
    EXPECT_EQ(AllocationStats::allocations() - before, 0u);
}

}  // namespace
}  // namespace fc::test
