/*
 * Moves a capsule controller over and against boxes and checks where it ends up, which sides it
 * touched and which hits it reports. The fixture lays ground with its top at y = 0, Soldier adds a
 * capsule standing on its origin, and Walk turns a velocity into one displacement per fixed step.
 * Walk does not advance the engine, so tests that depend on triggers or on the frame time also run
 * frames. Steps and slopes are tables with one case below the limit and one above.
 */
#include "PhysicsTestSupport.h"

#include "engine/physics/CharacterController.h"

namespace fc::test {
namespace {

class CharacterControllerTest : public PhysicsTest {
protected:
    CharacterControllerTest() { StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(40, 1, 40)); }

    // Origin at the feet, like the soldiers: a 2 m capsule centred 1 m up.
    CharacterController* Soldier(const Vector3& feet) {
        auto* cc = Object("Soldier", feet)->AddComponent<CharacterController>();
        cc->SetCenter(Vector3(0, 1, 0));
        cc->SetRadius(0.4f);
        cc->SetHeight(2.0f);
        return cc;
    }

    // `frames` moves of `velocity` (m/s) plus a constant fall, as walking code does.
    static void Walk(CharacterController* cc, const Vector3& velocity, int frames) {
        // The fall adds 5 * 0.02 = 0.1 m downwards to each move, which keeps the capsule pressed
        // to the ground so that it stays grounded while walking.
        for (int i = 0; i < frames; ++i) cc->Move((velocity + Vector3(0, -5, 0)) * fixedStep);
    }

    static float Feet(CharacterController* cc) { return cc->transform()->position().y; }
};

TEST_F(CharacterControllerTest, FallsAndStandsOnTheGroundASkinAbove) {
    CharacterController* cc = Soldier(Vector3(0, 1, 0));
    // Thirty moves could fall 3 m, more than enough for the drop of 1 m.
    Walk(cc, Vector3::zero, 30);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Below));
    EXPECT_NEAR(Feet(cc), cc->skinWidth, 0.02f);
    // Repeats the push into the ground, since a small error per move would only show after many of
    // them.
    Walk(cc, Vector3::zero, 30);
    EXPECT_NEAR(Feet(cc), cc->skinWidth, 0.02f) << "does not sink";
}

TEST_F(CharacterControllerTest, SlidesAlongAWallInsteadOfStopping) {
    StaticBox("Wall", Vector3(2, 1, 0), Vector3(1, 2, 40));
    CharacterController* cc = Soldier(Vector3(0, 0.1f, 0));
    Walk(cc, Vector3(3, 0, 3), 50);  // 1 s diagonally into the wall
    const Vector3 p = cc->transform()->position();
    // The wall's near face is at x = 2 - 0.5 = 1.5, so the capsule's centre may get no further
    // than 1.5 - 0.4 = 1.1.
    EXPECT_LE(p.x, 1.5f - cc->radius() + 1e-3f) << "never inside the wall";
    EXPECT_GT(p.x, 1.5f - cc->radius() - cc->skinWidth - 0.02f) << "pressed up to it";
    // Unhindered, the second would cover 3 m in z.
    EXPECT_GT(p.z, 2.5f) << "kept most of the motion along the wall";
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(cc->isGrounded());
}

struct StepCase {
    const char* name;
    float height;
    bool climbs;
};

class Steps : public CharacterControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, ClimbsUpToTheStepOffset) {
    const float h = GetParam().height;
    StaticBox("Step", Vector3(3, h / 2, 0), Vector3(2, h, 4));
    CharacterController* cc = Soldier(Vector3(0, 0.1f, 0));
    // The soldier starts 0.1 m up; these moves set it on the ground before it walks.
    Walk(cc, Vector3::zero, 5);
    // Sixty moves of 0.06 m make 3.6 m, which ends on top of the step, as it spans x 2 to 4.
    Walk(cc, Vector3(3, 0, 0), 60);
    const Vector3 p = cc->transform()->position();
    if (GetParam().climbs) {
        EXPECT_GT(p.x, 2.5f);
        EXPECT_NEAR(p.y, h + cc->skinWidth, 0.03f);
    } else {
        // Blocked, the centre stays a radius short of the step's face at x = 2, and the feet stay
        // at ground level.
        EXPECT_LT(p.x, 2.0f - cc->radius() + 1e-3f);
        EXPECT_NEAR(p.y, cc->skinWidth, 0.03f);
    }
}

// GoogleTest builds the test names from these strings, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Table, Steps,
                         ::testing::Values(StepCase{"Kerb", 0.2f, true}, StepCase{"Wall", 0.6f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SlopeCase {
    const char* name;
    float degrees;
    bool climbs;
};

class Slopes : public CharacterControllerTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(Slopes, WalksUpSlopesBelowTheLimitOnly) {
    // A long thin board tilted up towards +X, its low edge buried at x = 2.
    const float a = GetParam().degrees * Mathf::Deg2Rad;
    const float length = 8;
    // The centre lies half the board's length up the slope from x = 2, lowered by half its
    // thickness. At 25 degrees that is about x 5.63, y 1.64.
    GameObject* ramp = Object("Ramp", Vector3(2 + std::cos(a) * length / 2, std::sin(a) * length / 2 - 0.05f, 0));
    ramp->transform()->SetRotation(Quaternion::AngleAxis(GetParam().degrees, Vector3::forward));
    ramp->AddComponent<BoxCollider>()->SetSize(Vector3(length, 0.1f, 6));
    RaycastHit probe;
    // Checks the set-up before the controller: at x = 4 the surface should be 2 * tan(a) high,
    // about 0.93 m at 25 degrees. A board tilted the wrong way fails here.
    ASSERT_TRUE(Physics::Raycast(Vector3(4, 20, 0), Vector3::down, probe));
    ASSERT_NEAR(probe.point.y, 2 * std::tan(a), 0.1f) << "the board rises from x = 2 towards +X";

    CharacterController* cc = Soldier(Vector3(0, 0.1f, 0));
    Walk(cc, Vector3::zero, 5);
    // Covers up to 6 m, of which 4 m are on the ramp; at 25 degrees that would lift the feet by
    // almost 1.9 m.
    Walk(cc, Vector3(2, 0, 0), 150);
    const float climbed = Feet(cc);
    if (GetParam().climbs) {
        EXPECT_GT(climbed, 1.5f);
    } else {
        // On the steep board the soldier may gain about one step in height, but must not go on
        // climbing.
        EXPECT_LT(climbed, cc->stepOffset + 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Slopes,
                         ::testing::Values(SlopeCase{"Gentle", 25.0f, true}, SlopeCase{"Steep", 60.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterControllerTest, HeightChangeAtRunTimeLetsItCrawlUnderABar) {
    StaticBox("Bar", Vector3(3, 1.5f, 0), Vector3(1, 1, 6));  // underside at 1 m
    CharacterController* cc = Soldier(Vector3(0, 0.1f, 0));
    Walk(cc, Vector3::zero, 5);
    Walk(cc, Vector3(3, 0, 0), 40);
    EXPECT_LT(cc->transform()->position().x, 2.5f - cc->radius() + 1e-3f) << "standing, it is blocked";
    // The centre is moved to half the new height, so the feet stay at the origin and the top drops
    // to 0.8 m, under the bar. With a radius of 0.4 m the capsule is now a sphere.
    cc->SetHeight(0.8f);
    cc->SetCenter(Vector3(0, 0.4f, 0));
    Walk(cc, Vector3(3, 0, 0), 60);
    // The bar ends at x = 3.5, so beyond 4 the whole capsule is out from under it.
    EXPECT_GT(cc->transform()->position().x, 4.0f) << "prone, it passes";
}

TEST_F(CharacterControllerTest, BlockedByBodiesAndSeenByTriggersAndRays) {
    Rigidbody* crate = DynamicBox("Crate", Vector3(3, 0.5f, 0), Vector3::one, 50);
    BoxCollider* zone = StaticBox("Zone", Vector3(-3, 1, 0), Vector3(2, 2, 2));
    zone->SetIsTrigger(true);
    Record(zone->gameObject());
    CharacterController* cc = Soldier(Vector3(0, 0.1f, 0));
    Frames(5);
    Walk(cc, Vector3(3, 0, 0), 30);
    EXPECT_LT(cc->transform()->position().x, 2.5f - cc->radius() + 1e-3f);
    EXPECT_NEAR(crate->transform()->position().x, 3.0f, 0.01f) << "a controller does not push bodies";

    for (int i = 0; i < 60; ++i) {
        cc->Move(Vector3(-0.1f, -0.1f, 0));
        // A frame after each move lets the physics step see the overlap with the trigger while it
        // lasts.
        Frames(1);
    }
    const std::vector<std::string> lines = TakeJournal();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Zone:TriggerEnter:Soldier");
    EXPECT_LT(cc->transform()->position().x, -3.0f) << "walked through the trigger";

    RaycastHit hit;
    // Starts 5 m away in +Z at the height of the capsule's middle and looks back along -Z, so it
    // must meet the controller, which counts as a collider itself.
    ASSERT_TRUE(Physics::Raycast(cc->transform()->position() + Vector3(0, 1, 5), Vector3::back, hit));
    EXPECT_EQ(hit.collider, cc);
}

TEST_F(CharacterControllerTest, VelocityIsTheLastMoveOverTheFrameTime) {
    CharacterController* cc = Soldier(Vector3(0, 0.1f, 0));
    // Has to run before the move, because velocity divides by this frame's time: 0.1 m / 0.02 s =
    // 5 m/s.
    engine.Frame(fixedStep);  // Time::deltaTime = 0.02
    cc->Move(Vector3(0.1f, 0, 0));
    EXPECT_NEAR(cc->velocity().x, 5.0f, 1e-3f);
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// Notes what its object's controller ran into, as the drill soldier does.
class HitLog : public Behaviour {
public:
    std::vector<ControllerColliderHit> hits;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override { hits.push_back(hit); }
};

TEST_F(CharacterControllerTest, ReportsTheStaticObstacleItWalksInto) {
    const Collider* wall = StaticBox("Hurdle", Vector3(2, 1, 0), Vector3(1, 2, 4));
    CharacterController* cc = Soldier(Vector3(0, 0.1f, 0));
    // Added before the walk, so that no report is missed.
    auto* log = cc->gameObject()->AddComponent<HitLog>();
    Walk(cc, Vector3(3, 0, 0), 50);
    const ControllerColliderHit* met = nullptr;
    for (const ControllerColliderHit& h : log->hits) {
        // Keeps the last match. The pointer into the vector stays valid because no move follows
        // that could add hits.
        if (h.collider == wall) met = &h;
    }
    ASSERT_NE(met, nullptr) << "the hurdle is reported";
    EXPECT_EQ(met->controller, cc);
    EXPECT_LT(Vector3::Distance(met->normal, Vector3(-1, 0, 0)), 0.05f) << "facing the soldier";
    EXPECT_NEAR(met->point.x, 1.5f, 0.05f) << "on the hurdle's near face";
    // The whole step points along (3, -5), whose normalised x is only about 0.51. More than 0.9
    // therefore requires the sideways motion to be reported apart from the fall.
    EXPECT_GT(met->moveDirection.x, 0.9f);
    bool groundMet = false;
    for (const ControllerColliderHit& h : log->hits) groundMet |= h.collider && h.collider->name() == "Ground";
    EXPECT_TRUE(groundMet) << "the ground it stands on counts too";
    ASSERT_GT(cc->hitCount(), 0);
    EXPECT_EQ(cc->hit(0).controller, cc);
}

TEST_F(CharacterControllerTest, AMoveInTheOpenAirReportsNothing) {
    CharacterController* cc = Soldier(Vector3(0, 10, 0));
    auto* log = cc->gameObject()->AddComponent<HitLog>();
    // Calls Move directly, since Walk would add a fall; 10 m up, the capsule touches nothing on
    // the way.
    cc->Move(Vector3(0.5f, 0, 0));
    EXPECT_TRUE(log->hits.empty());
    EXPECT_EQ(cc->hitCount(), 0);
}

}  // namespace
}  // namespace fc::test
