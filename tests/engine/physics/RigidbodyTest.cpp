/*
 * Checks how rigid bodies respond to forces, settings and scene changes, by comparing velocities
 * and poses with values worked out by hand. Tests of impulses and velocity changes can read some
 * results straight after the call, while forces, drag, contacts and falls need Frames to run the
 * simulation first. Many tests switch gravity off so that the effect under test is the only one
 * moving the body. Tables drive the explosion, force mode and thin wall suites.
 */
#include "PhysicsTestSupport.h"

#include <cmath>

namespace fc::test {
namespace {

class RigidbodyTest : public PhysicsTest {};

// ---- explosion falloff ----

struct ExplosionCase {
    const char* name;
    float distance;  // from the body's centre, along -X
    float upwards;
    float expectedSpeed;  // force 10, mass 1, impulse: speed = 10 * (1 - d / r)
};

class ExplosionFalloff : public RigidbodyTest, public ::testing::WithParamInterface<ExplosionCase> {};

// No frame is run: the impulse has to show in the velocity as soon as the call returns. At half
// the radius, for example, the speed is 10 * (1 - 2 / 4) = 5.
TEST_P(ExplosionFalloff, ScalesLinearlyWithDistanceAndStopsAtTheRadius) {
    const ExplosionCase& c = GetParam();
    Rigidbody* body = DynamicSphere("Crate", Vector3(0, 10, 0), 0.5f);
    body->SetUseGravity(false);
    // Explosion to the -X side of the body, radius 4.
    body->AddExplosionForce(10.0f, Vector3(-c.distance, 10, 0), 4.0f, c.upwards, ForceMode::Impulse);
    const Vector3 v = body->velocity();
    EXPECT_NEAR(v.magnitude(), c.expectedSpeed, 1e-4f);
    // Direction is checked only where it is plain: a zero velocity has none, and an upwards
    // modifier turns the push away from the X axis.
    if (c.expectedSpeed > 0 && c.upwards == 0) {
        EXPECT_GT(v.x, 0) << "pushed away from the explosion";
        EXPECT_NEAR(v.y, 0, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ExplosionFalloff,
                         ::testing::Values(
                             // At the centre the push needs a direction: the upwards modifier gives it.
                             ExplosionCase{"AtCentre", 0.0f, 1.0f, 10.0f},
                             ExplosionCase{"HalfRadius", 2.0f, 0.0f, 5.0f},
                             ExplosionCase{"QuarterRadius", 1.0f, 0.0f, 7.5f},
                             ExplosionCase{"AtRadius", 4.0f, 0.0f, 0.0f},
                             ExplosionCase{"BeyondRadius", 6.0f, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, ExplosionUpwardsModifierTiltsThePushUp) {
    Rigidbody* body = DynamicSphere("Crate", Vector3(0, 10, 0), 0.5f);
    body->SetUseGravity(false);
    // The modifier of 2 lowers the centre used for the direction but not the one used for falloff.
    // The true distance 2 gives 10 * (1 - 2 / 4) = 5, whereas the lowered centre, about 2.83 away,
    // would give only about 2.9.
    body->AddExplosionForce(10.0f, Vector3(-2, 10, 0), 4.0f, 2.0f, ForceMode::Impulse);
    const Vector3 v = body->velocity();
    // Direction from (-2, 8, 0) to (0, 10, 0): 45 degrees up; magnitude still from the true distance.
    EXPECT_NEAR(v.magnitude(), 5.0f, 1e-4f);
    EXPECT_NEAR(v.x, v.y, 1e-4f);
}

TEST_F(RigidbodyTest, ExplosionWithZeroRadiusPushesAtFullForceAnywhere) {
    Rigidbody* body = DynamicSphere("Crate", Vector3(0, 10, 0), 0.5f);
    body->SetUseGravity(false);
    // A radius of 0 means neither falloff nor cutoff, so a body 100 away still gets the whole 10.
    // The usual 1 - d / r could not be used here, as it would divide by zero.
    body->AddExplosionForce(10.0f, Vector3(-100, 10, 0), 0.0f, 0.0f, ForceMode::Impulse);
    EXPECT_NEAR(body->velocity().x, 10.0f, 1e-4f);
}

// ---- force modes ----

struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedSpeedAfterOneStep;  // 4 N / m/s applied to a 2 kg body, 0.02 s step
};

class ForceModes : public RigidbodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, MassAndStepCountAsTheModeSays) {
    // A mass other than 1 is needed to tell the modes that divide by mass from those that do not.
    Rigidbody* body = DynamicSphere("Ball", Vector3(0, 10, 0), 0.5f, 2.0f);
    body->SetUseGravity(false);
    body->SetAngularDrag(0);
    body->AddForce(Vector3(4, 0, 0), GetParam().mode);
    // Force and Acceleration build up speed over the length of a step, so their effect can only be
    // read once one has run.
    Frames(1);
    EXPECT_NEAR(body->velocity().x, GetParam().expectedSpeedAfterOneStep, 1e-4f);
}

// The four results are 0.04, 0.08, 2 and 4 m/s. No two are equal, so mixing up any pair of modes
// fails the test.
INSTANTIATE_TEST_SUITE_P(Table, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 4.0f / 2.0f * fixedStep},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 4.0f * fixedStep},
                                           ForceCase{"Impulse", ForceMode::Impulse, 4.0f / 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 4.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, ForceAtAnOffCentrePointAlsoSpins) {
    Rigidbody* body = DynamicBox("Crate", Vector3(0, 10, 0), Vector3::one);
    body->SetUseGravity(false);
    // The point lies 1 m to the +X side of the centre and the push is along +Z, so it both moves
    // the box and turns it about the vertical axis.
    body->AddForceAtPosition(Vector3(0, 0, 1), Vector3(1, 10, 0), ForceMode::Impulse);
    EXPECT_GT(body->velocity().z, 0);
    EXPECT_GT(body->angularVelocity().magnitude(), 0.1f);
}

// ---- simulation ----

TEST_F(RigidbodyTest, FallingSphereLandsOnABoxAndRestsWithItsPoseWrittenBack) {
    // The top face is at y = 0, so a ball of radius 0.5 comes to rest with its centre at 0.5.
    StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 3, 0), 0.5f);
    Frames(150);  // 3 s: falls ~2.5 m in 0.7 s, then settles
    const Vector3 p = ball->transform()->position();
    EXPECT_NEAR(p.y, 0.5f, 0.05f) << "resting on the top face";
    EXPECT_NEAR(p.x, 0, 0.01f);
    EXPECT_NEAR(p.z, 0, 0.01f);
    EXPECT_LT(ball->velocity().magnitude(), 0.05f);
}

TEST_F(RigidbodyTest, RestingBodyFallsAsleepAndWakesWhenPushed) {
    StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    // Starts with its bottom face exactly on the ground, so there is no fall to wait for and the
    // frames only let it settle.
    Rigidbody* box = DynamicBox("Crate", Vector3(0, 0.5f, 0), Vector3::one);
    Frames(200);
    EXPECT_TRUE(box->IsSleeping());
    box->AddForce(Vector3(0, 5, 0), ForceMode::VelocityChange);
    // Checked before any frame, because the push itself has to wake the body.
    EXPECT_FALSE(box->IsSleeping());
    // At 5 m/s for 0.1 s the box climbs almost 0.5 from its resting height of 0.5, well past the
    // 0.6 asked for.
    Frames(5);
    EXPECT_GT(box->transform()->position().y, 0.6f);
}

TEST_F(RigidbodyTest, ABodyWhoseOnlyColliderWasSwitchedOffTakesNewSettings) {
    Rigidbody* ball = DynamicSphere("Missile", Vector3(0, 2, 0), 0.2f);
    Frames(2);
    // From here on the body has no enabled collider, yet the setters below must still work on it.
    ball->GetComponent<SphereCollider>()->SetEnabled(false);
    ball->SetIsKinematic(true);  // before the next step has rebuilt the body's shape
    ball->SetVelocity(Vector3::zero);
    Frames(2);
    EXPECT_TRUE(ball->isKinematic());
}

TEST_F(RigidbodyTest, SettingTheTransformTeleportsADynamicBody) {
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 0, 0), 0.5f);
    ball->SetUseGravity(false);
    ball->SetVelocity(Vector3(1, 0, 0));
    // Takes the ball to x = 0.1, so the jump that follows starts from a body already in motion.
    Frames(5);
    ball->transform()->SetPosition(Vector3(50, 5, 0));
    Frames(1);
    const Vector3 p = ball->transform()->position();
    // One step at 1 m/s adds 0.02 to the new place. The jump must not be read as movement, which
    // over one step would mean a huge velocity.
    EXPECT_NEAR(p.x, 50 + 1 * fixedStep, 1e-3f) << "moved from the new place, velocity kept";
    EXPECT_NEAR(p.y, 5, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesADynamicOne) {
    StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
    GameObject* pusher = Object("Pusher", Vector3(-3, 0.5f, 0));
    pusher->AddComponent<BoxCollider>()->SetSize(Vector3(1, 1, 3));
    auto* kinematic = pusher->AddComponent<Rigidbody>();
    kinematic->SetIsKinematic(true);
    Rigidbody* crate = DynamicBox("Crate", Vector3(0, 0.5f, 0), Vector3::one);
    Frames(5);
    for (int i = 0; i < 100; ++i) {
        // Moves the pusher 100 * 0.05 = 5 in all, from x = -3 to 2. Each move is small against the
        // 1 m boxes, so the pusher meets the crate instead of jumping past it.
        pusher->transform()->SetPosition(pusher->transform()->position() + Vector3(0.05f, 0, 0));
        Frames(1);
    }
    EXPECT_NEAR(kinematic->position().x, 2.0f, 1e-3f) << "the body is where the transform put it";
    EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-5f) << "gravity and contacts leave it alone";
    // The crate began at x = 0 with nothing else to move it sideways. The pusher's front face ends
    // at 2.5, so a crate still touching it upright would have its centre near 3.
    EXPECT_GT(crate->transform()->position().x, 2.4f) << "pushed ahead of the pusher";
}

TEST_F(RigidbodyTest, MovePositionOfAKinematicBodyArrivesAfterTheStep) {
    GameObject* lift = Object("Lift", Vector3(0, 0, 0));
    lift->AddComponent<BoxCollider>();
    auto* body = lift->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    Frames(1);
    // Only sets a target for the next step, so the transform still reads 0 until a frame has run.
    body->MovePosition(Vector3(0, 2, 0));
    EXPECT_NEAR(lift->transform()->position().y, 0, 1e-6f) << "not before the step";
    Frames(1);
    EXPECT_NEAR(lift->transform()->position().y, 2, 1e-5f);
}

TEST_F(RigidbodyTest, FreezeRotationKeepsAToppledBoxUpright) {
    StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Rigidbody* free = DynamicBox("Free", Vector3(-3, 1.0f, 0), Vector3(0.5f, 2, 0.5f));
    Rigidbody* frozen = DynamicBox("Frozen", Vector3(3, 1.0f, 0), Vector3(0.5f, 2, 0.5f));
    // Leaves rotation about Y free. The box may turn on the spot but cannot tip over.
    frozen->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    for (Rigidbody* body : {free, frozen}) {
        // Pushes sideways at the top of a 2 m tall, 0.5 m wide box, which makes it tip about Z.
        // Both boxes get the same impulse, so the constraints are the only difference between
        // them.
        body->AddForceAtPosition(Vector3(3, 0, 0), body->transform()->position() + Vector3(0, 1, 0),
                                 ForceMode::Impulse);
    }
    Frames(100);
    const float upright = Vector3::Angle(frozen->transform()->up(), Vector3::up);
    EXPECT_LT(upright, 0.5f);
    EXPECT_GT(Vector3::Angle(free->transform()->up(), Vector3::up), 45.0f) << "the same push topples a free one";
}

TEST_F(RigidbodyTest, FreezePositionStopsMotionAlongThatAxis) {
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 10, 0), 0.5f);
    ball->SetConstraints(RigidbodyConstraints::FreezePositionY);
    // The upward speed of 5 and gravity both act along the frozen axis and must have no effect,
    // while x should reach about 1 * 20 * 0.02 = 0.4.
    ball->SetVelocity(Vector3(1, 5, 0));
    Frames(20);
    EXPECT_NEAR(ball->transform()->position().y, 10, 1e-4f);
    EXPECT_GT(ball->transform()->position().x, 0.3f);
}

TEST_F(RigidbodyTest, DragDividesVelocityEachStep) {
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 10, 0), 0.5f);
    ball->SetUseGravity(false);
    ball->SetDrag(50);
    ball->SetVelocity(Vector3(10, 0, 0));
    Frames(1);
    // The divisor is 1 + 50 * 0.02 = 2, which leaves 5 m/s. Scaling by 1 - drag * step would leave
    // 0 here, so the large drag tells the two formulas apart.
    EXPECT_NEAR(ball->velocity().x, 10.0f / (1 + 50 * fixedStep), 1e-3f);
}

// ---- continuous collision ----

struct TunnelCase {
    const char* name;
    CollisionDetectionMode mode;
    bool passesThrough;
};

class ThinWall : public RigidbodyTest, public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(ThinWall, FastSmallSphereTunnelsOnlyWithoutContinuousDetection) {
    StaticBox("Wall", Vector3(5, 0, 0), Vector3(0.1f, 4, 4));
    // At 3 m per step the ball stands at x = 0, 3 and 6, while the wall spans only 4.95 to 5.05.
    // No step ends in contact, so a check made only at step ends misses the wall, and the discrete
    // ball finishes near x = 30.
    Rigidbody* bullet = DynamicSphere("Bullet", Vector3(0, 0, 0), 0.05f, 0.05f);
    bullet->SetUseGravity(false);
    bullet->SetCollisionDetectionMode(GetParam().mode);
    bullet->SetVelocity(Vector3(150, 0, 0));  // 3 m per step against a 0.1 m wall
    Frames(10);
    const float x = bullet->transform()->position().x;
    if (GetParam().passesThrough) {
        EXPECT_GT(x, 5.05f);
    } else {
        EXPECT_LT(x, 5.0f) << "stopped on the near side";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ThinWall,
                         ::testing::Values(TunnelCase{"Discrete", CollisionDetectionMode::Discrete, true},
                                           TunnelCase{"Continuous", CollisionDetectionMode::Continuous, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- shape and mass ----

TEST_F(RigidbodyTest, CentreOfMassComesFromTheColliders) {
    GameObject* hammer = Object("Hammer", Vector3(0, 5, 0));
    // The head is offset through the collider's own centre and the other two boxes through child
    // transforms, so both kinds of offset have to count towards the result.
    auto* head = hammer->AddComponent<BoxCollider>();
    head->SetCenter(Vector3(2, 0, 0));
    head->SetSize(Vector3(1, 1, 1));
    GameObject* handle = GameObject::Create("Handle", hammer);
    handle->transform()->SetLocalPosition(Vector3(-2, 0, 0));
    handle->AddComponent<BoxCollider>()->SetSize(Vector3(1, 1, 1));
    GameObject* bigHandle = GameObject::Create("Grip", hammer);
    bigHandle->transform()->SetLocalPosition(Vector3(-2, 0, 0));
    bigHandle->AddComponent<BoxCollider>()->SetSize(Vector3(1, 1, 2));
    auto* body = hammer->AddComponent<Rigidbody>();
    // Volumes 1 at +2 and 1 + 2 at -2: centre at (2 - 6) / 4 = -1.
    EXPECT_NEAR(body->centerOfMass().x, -1.0f, 1e-4f);
    EXPECT_NEAR(body->worldCenterOfMass().y, 5.0f, 1e-4f);
    body->SetCenterOfMass(Vector3(0.5f, 0, 0));
    EXPECT_NEAR(body->worldCenterOfMass().x, 0.5f, 1e-4f);
    // Drops the value set by hand and goes back to the one worked out from the colliders.
    body->ResetCenterOfMass();
    EXPECT_NEAR(body->centerOfMass().x, -1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ChildCollidersFallAsOneBody) {
    StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    GameObject* cart = Object("Cart", Vector3(0, 2, 0));
    // The body is added before any collider exists and the cart has none of its own, so colliders
    // that children gain later must still join it.
    cart->AddComponent<Rigidbody>();
    for (float x : {-1.0f, 1.0f}) {
        GameObject* wheel = GameObject::Create("Wheel", cart);
        wheel->transform()->SetLocalPosition(Vector3(x, 0, 0));
        wheel->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
    }
    Frames(120);
    // The wheels are level with the cart's origin and have a half height of 0.25, so that is where
    // the cart rests.
    EXPECT_NEAR(cart->transform()->position().y, 0.25f, 0.05f) << "both children rest on the ground";
    EXPECT_LT(Vector3::Angle(cart->transform()->up(), Vector3::up), 2.0f);
}

TEST_F(RigidbodyTest, RemovingTheRigidbodyLeavesAStaticCollider) {
    StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 5, 0), 0.5f);
    // Must be fetched now, because ball may not be used once it has been destroyed.
    GameObject* go = ball->gameObject();
    Frames(10);
    const float y = go->transform()->position().y;
    // Before :: name lookup skips functions, so this does not refer to the fixture helper called
    // Object.
    Object::DestroyImmediate(ball);
    Frames(20);
    EXPECT_NEAR(go->transform()->position().y, y, 1e-6f) << "no longer falls";
    RaycastHit hit;
    // Cast from above, the ray meets the ball before the ground, provided the collider outlived
    // its body.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 20, 0), Vector3::down, hit));
    EXPECT_EQ(hit.collider->gameObject(), go) << "still collides, as a static";
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(RigidbodyTest, AddingARigidbodyToAStaticColliderMakesItFall) {
    SphereCollider* rock = StaticSphere("Rock", Vector3(0, 5, 0), 0.5f);
    // The rock hangs in the air for 0.1 s without moving, which shows that it is static before the
    // body is added.
    Frames(5);
    EXPECT_NEAR(rock->transform()->position().y, 5, 1e-6f);
    Rigidbody* body = rock->gameObject()->AddComponent<Rigidbody>();
    // Free fall for 0.2 s covers about 0.2 m, which takes the rock below 4.9.
    Frames(10);
    EXPECT_LT(rock->transform()->position().y, 4.9f);
    EXPECT_EQ(rock->attachedRigidbody(), body);
}

TEST_F(RigidbodyTest, AKinematicBodyMadeDynamicTakesAnImpulseAtOnce) {
    GameObject* piece = Object("Piece", Vector3(0, 5, 0));
    piece->AddComponent<BoxCollider>();
    auto* body = piece->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    Frames(3);
    body->AddForce(Vector3(0, 0, 100), ForceMode::Impulse);
    EXPECT_EQ(body->velocity(), Vector3::zero) << "kinematic bodies ignore forces";
    body->SetIsKinematic(false);
    // The centre is 1 away with radius 3, so the impulse is 50 * (1 - 1 / 3), about 33, mostly
    // along +Z with some lift from the modifier. The velocity is read before any frame, so the
    // switch to dynamic must take effect at once.
    body->AddExplosionForce(50, Vector3(0, 5, -1), 3, 0.5f, ForceMode::Impulse);
    EXPECT_GT(body->velocity().z, 1.0f);
    Frames(10);
    EXPECT_GT(piece->transform()->position().z, 0.2f);
}

TEST_F(RigidbodyTest, InterpolationShowsAPoseBetweenTheLastTwoSteps) {
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 10, 0), 0.5f);
    ball->SetUseGravity(false);
    ball->SetInterpolation(RigidbodyInterpolation::Interpolate);
    ball->SetVelocity(Vector3(1, 0, 0));
    engine.Frame(fixedStep);  // one step: body at 0.02
    engine.Frame(fixedStep * 0.5f);  // no step; halfway between the two steps
    // The body's own position is the simulated one and is not interpolated. The transform shows
    // the blended pose, halfway between 0 and 0.02, and so trails the body.
    EXPECT_NEAR(ball->position().x, 0.02f, 1e-4f);
    EXPECT_NEAR(ball->transform()->position().x, 0.01f, 1e-4f);
}

TEST_F(RigidbodyTest, BadNumbersAreLoggedAndIgnored) {
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 10, 0), 0.5f);
    // Each of the three calls below passes a value that must be refused with a warning of its own,
    // hence the count of at least 3 at the end.
    ball->SetVelocity(Vector3(std::nanf(""), 0, 0));
    ball->AddForce(Vector3(INFINITY, 0, 0));
    ball->SetMass(-1);
    // A step is run so that a bad value that had slipped through would spread into the position
    // checked next.
    Frames(1);
    EXPECT_TRUE(std::isfinite(ball->transform()->position().x));
    EXPECT_GT(ball->mass(), 0);
    EXPECT_GE(logs.Count(LogLevel::Warning, "Rigidbody"), 3u);
}

}  // namespace
}  // namespace fc::test
