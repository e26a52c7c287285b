/*
 * Tests navigation agents end to end: a fixture bakes a level into a surface component, places
 * agents on game objects and runs engine frames until they have walked. Destinations go in through
 * the agent, and results are read back from its transform, its path state and the navigation
 * system's counters. Joining and leaving the crowd happen at once when a component is added,
 * enabled or disabled, whereas planning and movement need frames. Warnings are captured from the
 * log, because refusals have to be reported once and not on each call.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/AllocationStats.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/platform/LogCapture.h"
#include "tests/support/NavTestGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace fc {
namespace {

using navtest::Soup;
using navtest::WallLevel;

// One fixed step is used for the engine and for targets moved by the tests, so speeds in metres
// per second hold in both.
constexpr float dt = 1.0f / 60.0f;

// Ground distance: the mesh, and so an agent on it, floats up to one cell
// height (0.1 m) above the floor it was baked from.
float Flat(const Vector3& a, const Vector3& b) { return Vector3::Distance({a.x, 0.0f, a.z}, {b.x, 0.0f, b.z}); }

// A new fixture object, and with it a new Engine, is built for each test, so agents and surfaces
// do not carry over.
class NavAgentTest : public ::testing::Test {
protected:
    // The time scale is static and outlives the engine. Resetting it here keeps a test that stops
    // time and then fails early from freezing the tests after it.
    void TearDown() override { Time::timeScale = 1.0f; }

    NavMeshSurface* BakeLevel(const Soup& soup) {
        GameObject* ground = GameObject::Create("Ground");
        NavMeshSurface* surface = ground->AddComponent<NavMeshSurface>();
        surface->SetSourceGeometry(soup.vertices, soup.triangles);
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer, so a failed bake is recorded and the test goes on.
        EXPECT_TRUE(surface->BuildNavMesh());
        return surface;
    }
    NavMeshSurface* BakeWallLevel() { return BakeLevel(WallLevel::Make()); }

    NavMeshAgent* MakeAgent(const char* name, const Vector3& position) {
        GameObject* go = GameObject::Create(name);
        // The position is set before the agent is added, because the agent looks for the mesh
        // under its transform as soon as it joins.
        go->transform()->SetPosition(position);
        NavMeshAgent* agent = go->AddComponent<NavMeshAgent>();
        agent->radius = 0.4f;
        return agent;
    }

    // Frames until `until` holds or `seconds` pass; `each` runs before every frame.
    void Run(float seconds, const std::function<void()>& each = {}, const std::function<bool()>& until = {}) {
        // The cast drops any fraction, so a run can be a frame short of its nominal time. The
        // count does not depend on the time scale, so a run also ends while time is stopped.
        for (int frame = 0; frame < static_cast<int>(seconds / dt); ++frame) {
            if (each) each();
            engine.Frame(dt);
            if (until && until()) return;
        }
    }

    NavigationSystem* navigation() { return engine.GetOrAddSubsystem<NavigationSystem>(); }
    static Vector3 At(const NavMeshAgent* agent) { return agent->transform()->position(); }

    Engine engine;
};

TEST_F(NavAgentTest, ReachesADestinationAroundTheWall) {
    BakeWallLevel();
    NavMeshAgent* agent = MakeAgent("Soldier", {-8.0f, 0.0f, 0.0f});
    agent->stoppingDistance = 0.5f;
    const Vector3 goal{8.0f, 0.0f, 0.0f};
    ASSERT_TRUE(agent->SetDestination(goal));
    // No frame has run yet: the request is accepted but not planned, and the distance reads as
    // infinite instead of 0, which could be mistaken for having arrived.
    EXPECT_TRUE(agent->pathPending());
    EXPECT_TRUE(std::isinf(agent->remainingDistance()));

    float travelled = 0.0f;
    Vector3 last = At(agent);
    bool enteredWall = false;
    // The position is sampled after each frame, so a path cutting through the wall is caught even
    // if the agent ends up in the right place.
    Run(30.0f, {}, [&] {
        travelled += Vector3::Distance(last, At(agent));
        last = At(agent);
        enteredWall = enteredWall || WallLevel::InsideWall(last, 0.2f);
        // Arrival needs all three: a path, a short remaining distance and almost no speed.
        // Distance alone would also hold for an agent still rushing through.
        return agent->hasPath() && agent->remainingDistance() <= agent->stoppingDistance + 0.05f &&
               agent->velocity().magnitude() < 0.05f;
    });
    EXPECT_LE(Flat(At(agent), goal), agent->stoppingDistance + 0.1f);
    EXPECT_GT(travelled, 25.0f);  // the straight line is 16 m; round the wall's end it is ~25.6 m
    EXPECT_FALSE(enteredWall);
    // Arriving does not discard the path.
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavAgentTest, StopsAtTheStoppingDistanceAlongThePath) {
    BakeWallLevel();
    // A new agent walks the same 30 m for each distance; at 6 m/s that takes a little over 5
    // seconds, so 12 leave ample time to settle.
    for (float stop : {0.0f, 2.0f, 6.0f}) {
        NavMeshAgent* agent = MakeAgent("Runner", {-15.0f, 0.0f, -15.0f});
        agent->speed = 6.0f;
        agent->stoppingDistance = stop;
        const Vector3 goal{15.0f, 0.0f, -15.0f};
        ASSERT_TRUE(agent->SetDestination(goal));
        float closest = 1e9f;
        // Tracks the closest approach, since an agent that overshoots and walks back would still
        // end at the right distance.
        Run(12.0f, [&] { closest = std::min(closest, Flat(At(agent), goal)); });
        const float final = Flat(At(agent), goal);
        EXPECT_NEAR(final, stop, 0.25f) << "stoppingDistance " << stop;
        EXPECT_GT(closest, stop - 0.25f) << "overshot, stoppingDistance " << stop;
        EXPECT_LT(agent->velocity().magnitude(), 0.05f) << "stoppingDistance " << stop;
        EXPECT_NEAR(agent->remainingDistance(), stop, 0.25f) << "stoppingDistance " << stop;
        Object::Destroy(agent->gameObject());
        // Destruction takes effect during a frame. Without this one, the old runner would still be
        // in the crowd when the next is placed.
        engine.Frame(dt);
    }
}

TEST_F(NavAgentTest, IsStoppedHoldsTheAgentAndResumingWalksOn) {
    BakeWallLevel();
    NavMeshAgent* agent = MakeAgent("Soldier", {-15.0f, 0.0f, -15.0f});
    const Vector3 goal{15.0f, 0.0f, -15.0f};
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(1.0f);
    ASSERT_GT(agent->velocity().magnitude(), 1.0f);

    agent->isStopped = true;
    Run(1.5f);  // brakes at `acceleration`
    // Taken only after braking is over, so the next two seconds measure drift and not the stopping
    // distance.
    const Vector3 held = At(agent);
    Run(2.0f);
    EXPECT_LT(Vector3::Distance(At(agent), held), 1e-3f);
    EXPECT_LT(agent->velocity().magnitude(), 1e-3f);
    EXPECT_TRUE(agent->hasPath());
    const int plansBeforeResume = agent->planCount();

    agent->isStopped = false;
    Run(15.0f, {}, [&] { return Flat(At(agent), goal) < 0.1f; });
    EXPECT_LT(Flat(At(agent), goal), 0.1f);
    // An unchanged count means the agent went on along the path it had kept, without planning
    // again.
    EXPECT_EQ(agent->planCount(), plansBeforeResume);
}

TEST_F(NavAgentTest, SettingTheSameDestinationEveryFramePlansOnce) {
    BakeWallLevel();
    NavMeshAgent* still = MakeAgent("Still", {-8.0f, 0.0f, 5.0f});
    NavMeshAgent* jitter = MakeAgent("Jitter", {-8.0f, 0.0f, -5.0f});
    const Vector3 goal{8.0f, 0.0f, 0.0f};
    int frame = 0;
    Run(10.0f, [&] {
        ++frame;
        EXPECT_TRUE(still->SetDestination(goal));
        // The goal wobbles by up to 0.04 m on two axes, at most about 0.057 m in all, which has to
        // count as the same destination.
        const float wobble = 0.04f * std::sin(frame * 0.7f);
        EXPECT_TRUE(jitter->SetDestination(goal + Vector3{wobble, 0.0f, -wobble}));
    });
    EXPECT_EQ(still->planCount(), 1);
    EXPECT_EQ(jitter->planCount(), 1);
    // Both agents want the same spot and each has a radius of 0.4 m, so neither is required to
    // stand exactly on it.
    EXPECT_LT(Flat(At(still), goal), 1.5f);
}

TEST_F(NavAgentTest, AMovingDestinationReplansNowAndThen) {
    BakeWallLevel();
    // A slow chaser keeps ~20 m behind, so a re-plan waits for ~1 m of drift.
    NavMeshAgent* chaser = MakeAgent("Chaser", {-15.0f, 0.0f, -18.0f});
    chaser->speed = 1.5f;
    Vector3 target{10.0f, 0.0f, -18.0f};
    int frames = 0;
    Run(12.0f, [&] {
        ++frames;
        target.z += 1.5f * dt;
        EXPECT_TRUE(chaser->SetDestination(target));
    });
    // The target drifts 18 m in about 720 frames. Planning has to keep up with that, yet happen in
    // fewer than one frame in twenty.
    EXPECT_GT(chaser->planCount(), 5);
    EXPECT_LT(chaser->planCount(), frames / 20);
    // It still follows the drifting target, not the first one.
    EXPECT_LT(Flat(chaser->destination(), target), 0.05f * chaser->remainingDistance() + 0.2f);
}

TEST_F(NavAgentTest, AgentsCrossingHeadOnBothArriveWithoutOverlapping) {
    BakeWallLevel();
    NavMeshAgent* a = MakeAgent("A", {-12.0f, 0.0f, -15.0f});
    NavMeshAgent* b = MakeAgent("B", {12.0f, 0.0f, -15.0f});
    // Read back from the agents, so each goal is the other's start as already snapped to the mesh.
    const Vector3 goalA = At(b), goalB = At(a);
    ASSERT_TRUE(a->SetDestination(goalA));
    ASSERT_TRUE(b->SetDestination(goalB));
    float nearest = 1e9f;
    Run(15.0f, [&] { nearest = std::min(nearest, Vector3::Distance(At(a), At(b))); });
    EXPECT_LT(Flat(At(a), goalA), 0.3f);
    EXPECT_LT(Flat(At(b), goalB), 0.3f);
    // The radii add up to 0.8 m, so the centres have to stay more than 0.64 m apart; a fifth of
    // overlap is tolerated.
    EXPECT_GT(nearest, (a->radius + b->radius) * 0.8f);
}

TEST_F(NavAgentTest, TheLessImportantAgentGivesWay) {
    BakeWallLevel();
    NavMeshAgent* officer = MakeAgent("Officer", {-12.0f, 0.0f, -15.0f});
    NavMeshAgent* private_ = MakeAgent("Private", {12.0f, 0.0f, -15.0f});
    // A lower number means more important: 0 holds its line and 99 makes way.
    officer->avoidancePriority = 0;
    private_->avoidancePriority = 99;
    ASSERT_TRUE(officer->SetDestination({12.0f, 0.0f, -15.0f}));
    ASSERT_TRUE(private_->SetDestination({-12.0f, 0.0f, -15.0f}));
    float officerSway = 0.0f, privateSway = 0.0f;
    Run(10.0f, [&] {
        // Both walk along z = -15, so adding 15 leaves the sideways departure from the straight
        // line.
        officerSway = std::max(officerSway, std::fabs(At(officer).z + 15.0f));
        privateSway = std::max(privateSway, std::fabs(At(private_).z + 15.0f));
    });
    EXPECT_GT(privateSway, 1.5f * officerSway);
}

TEST_F(NavAgentTest, StoppingAnInactiveAgentIsAHarmlessNoOp) {
    BakeWallLevel();
    NavMeshAgent* agent = MakeAgent("Dead", {-8.0f, 0.0f, 0.0f});
    ASSERT_TRUE(agent->SetDestination({8.0f, 0.0f, 0.0f}));
    agent->gameObject()->SetActive(false);
    // Deactivating the object frees the crowd slot at once, before another frame runs.
    EXPECT_EQ(navigation()->crowdAgentCount(), 0);
    LogCapture log;
    for (int i = 0; i < 10; ++i) {
        agent->isStopped = true;
        // Stopping and clearing are common clean-up calls on an agent that is already inactive, so
        // ten rounds of them may not log a single line.
        agent->ResetPath();
        engine.Frame(dt);
    }
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({8.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(agent->SetDestination({8.0f, 0.0f, 0.0f}));
    // Both requests are refused, but only the first one warns.
    EXPECT_EQ(log.Count(LogLevel::Warning, "inactive"), 1u);
}

TEST_F(NavAgentTest, ADestinationJustOffTheMeshIsSnappedOntoIt) {
    BakeWallLevel();
    NavMeshAgent* agent = MakeAgent("Soldier", {10.0f, 0.0f, -15.0f});
    // 3 m past the floor's edge at x = 20; the mesh ends an agent radius or so inside it.
    const Vector3 offMesh{23.0f, 0.0f, -15.0f};
    NavMeshHit edge;
    // Asks the mesh directly for the nearest point within 5 m, as a reference for where the agent
    // should end up.
    ASSERT_TRUE(navigation()->navMesh()->SamplePosition(offMesh, edge, 5.0f));
    EXPECT_GT(edge.position.x, 19.0f);
    ASSERT_TRUE(agent->SetDestination(offMesh));
    // The agent reports the snapped point and not the one it was asked for.
    EXPECT_LT(Vector3::Distance(agent->destination(), edge.position), 0.05f);
    Run(10.0f);
    EXPECT_LT(Flat(At(agent), edge.position), 0.1f);
}

TEST_F(NavAgentTest, ADestinationFarOffTheMeshIsRefusedOnceAndTheAgentStays) {
    BakeWallLevel();
    NavMeshAgent* agent = MakeAgent("Soldier", {10.0f, 0.0f, -15.0f});
    const Vector3 start = At(agent);  // already snapped onto the mesh
    LogCapture log;
    int accepted = 0;
    // The same bad request is made before each of about 120 frames. It lies 80 m beyond the
    // floor's edge, too far to be snapped.
    Run(2.0f, [&] { accepted += agent->SetDestination({100.0f, 0.0f, -15.0f}) ? 1 : 0; });
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "off the navigation mesh"), 1u);
    EXPECT_LT(Vector3::Distance(At(agent), start), 1e-3f);
    EXPECT_FALSE(agent->hasPath());
    // The refusal comes before any planning, so repeating it costs no path search.
    EXPECT_EQ(agent->planCount(), 0);
}

TEST_F(NavAgentTest, WithoutASurfaceAgentsStandStillWithOneLogLine) {
    // Capturing starts before the agents exist, so a warning given while they are being added
    // counts too.
    LogCapture log;
    NavMeshAgent* a = MakeAgent("A", {0.0f, 0.0f, 0.0f});
    NavMeshAgent* b = MakeAgent("B", {5.0f, 0.0f, 0.0f});
    Run(2.0f, [&] {
        EXPECT_FALSE(a->SetDestination({10.0f, 0.0f, 0.0f}));
        EXPECT_FALSE(b->SetDestination({-10.0f, 0.0f, 0.0f}));
    });
    EXPECT_EQ(At(a), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(At(b), Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_FALSE(a->isOnNavMesh());
    // The first count rules out any other warning and the second identifies the one allowed,
    // shared by both agents over the whole run.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no navigation mesh"), 1u);
}

TEST_F(NavAgentTest, DisablingTheSurfaceTakesTheMeshAwayAndEnablingBringsItBack) {
    NavMeshSurface* surface = BakeWallLevel();
    NavMeshAgent* agent = MakeAgent("Soldier", {-15.0f, 0.0f, -15.0f});
    surface->SetEnabled(false);
    // No frame has run since the surface was disabled, so the mesh and the agent's place on it
    // have to go immediately.
    EXPECT_EQ(navigation()->navMesh(), nullptr);
    EXPECT_FALSE(agent->isOnNavMesh());
    LogCapture log;
    EXPECT_FALSE(agent->SetDestination({15.0f, 0.0f, -15.0f}));
    const Vector3 start = At(agent);
    Run(1.0f);
    EXPECT_EQ(At(agent), start);
    EXPECT_EQ(log.Count(LogLevel::Warning, "no navigation mesh"), 1u);

    surface->SetEnabled(true);
    EXPECT_NE(navigation()->navMesh(), nullptr);
    // The existing agent is back on the mesh without being recreated or moved.
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({15.0f, 0.0f, -15.0f}));
    Run(10.0f);
    EXPECT_LT(Flat(At(agent), {15.0f, 0.0f, -15.0f}), 0.2f);
}

TEST_F(NavAgentTest, NothingMovesWhileTimeIsStopped) {
    BakeWallLevel();
    NavMeshAgent* agent = MakeAgent("Soldier", {-15.0f, 0.0f, -15.0f});
    ASSERT_TRUE(agent->SetDestination({15.0f, 0.0f, -15.0f}));
    Run(0.5f);
    const Vector3 before = At(agent);
    // Frames still run at a scale of 0, so the system has to treat a zero time step as no
    // movement.
    Time::timeScale = 0.0f;
    Run(2.0f);
    EXPECT_EQ(At(agent), before);
    Time::timeScale = 1.0f;
    Run(0.5f);
    // The walk resumes by itself, with no new destination set.
    EXPECT_GT(Vector3::Distance(At(agent), before), 0.5f);
}

TEST_F(NavAgentTest, DestroyedAndDisabledAgentsFreeTheirCrowdSlots) {
    BakeWallLevel();
    NavMeshAgent* a = MakeAgent("A", {-15.0f, 0.0f, -15.0f});
    NavMeshAgent* b = MakeAgent("B", {-12.0f, 0.0f, -15.0f});
    EXPECT_EQ(navigation()->crowdAgentCount(), 2);
    // Disabling frees the slot at once and enabling takes one again, while destroying, below,
    // needs a frame.
    b->SetEnabled(false);
    EXPECT_EQ(navigation()->crowdAgentCount(), 1);
    b->SetEnabled(true);
    EXPECT_EQ(navigation()->crowdAgentCount(), 2);
    EXPECT_TRUE(b->isOnNavMesh());
    Object::Destroy(a->gameObject());
    engine.Frame(dt);
    EXPECT_EQ(navigation()->crowdAgentCount(), 1);
    EXPECT_EQ(navigation()->agentCount(), 1);
}

TEST_F(NavAgentTest, TheCrowdGrowsForManyAgents) {
    Soup soup;
    soup.AddFloor(-40.0f, -40.0f, 40.0f, 40.0f);
    BakeLevel(soup);
    std::vector<NavMeshAgent*> squad;
    // Seven rows of ten, 3 m apart: the first starts at (-35, -35) in x and z, the last at (-8,
    // -17).
    for (int i = 0; i < 70; ++i) squad.push_back(MakeAgent("Trooper", {-35.0f + (i % 10) * 3.0f, 0.0f, -35.0f + (i / 10) * 3.0f}));
    EXPECT_EQ(navigation()->crowdAgentCount(), 70);
    EXPECT_GE(navigation()->crowdCapacity(), 70);
    for (NavMeshAgent* agent : squad) {
        EXPECT_TRUE(agent->isOnNavMesh());
        EXPECT_TRUE(agent->SetDestination(At(agent) + Vector3{0.0f, 0.0f, 40.0f}));
    }
    Run(12.0f);
    // The rearmost row starts at z = -35, so passing 0 within 12 seconds takes an average of about
    // 2.9 m/s in a dense crowd.
    for (NavMeshAgent* agent : squad) EXPECT_GT(At(agent).z, 0.0f);
}

TEST_F(NavAgentTest, AnAgentPlacedOffTheMeshStandsStillUntilWarped) {
    BakeWallLevel();
    LogCapture log;
    NavMeshAgent* agent = MakeAgent("Lost", {60.0f, 0.0f, 0.0f});
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({0.0f, 0.0f, -15.0f}));
    Run(1.0f);
    // The transform keeps its original position instead of being pulled towards a distant mesh.
    EXPECT_EQ(At(agent), Vector3(60.0f, 0.0f, 0.0f));
    // Being placed off the mesh, the refused request and a second of frames together give one
    // warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "not"), 1u);

    // Warping puts the agent on the mesh, after which it accepts destinations like any other.
    ASSERT_TRUE(agent->Warp({-15.0f, 0.0f, -15.0f}));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_LT(Flat(At(agent), {-15.0f, 0.0f, -15.0f}), 0.05f);
    EXPECT_NEAR(At(agent).y, 0.0f, 0.15f);
    ASSERT_TRUE(agent->SetDestination({-15.0f, 0.0f, 15.0f}));
    Run(10.0f);
    EXPECT_LT(Flat(At(agent), {-15.0f, 0.0f, 15.0f}), 0.2f);
}

TEST_F(NavAgentTest, MovingTheTransformTeleportsTheAgentAndItCarriesOn) {
    BakeWallLevel();
    NavMeshAgent* agent = MakeAgent("Soldier", {-15.0f, 0.0f, -15.0f});
    const Vector3 goal{15.0f, 0.0f, 15.0f};
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(1.0f);
    // Writing the transform from outside counts as a teleport: the next frame has to take over the
    // new position and not overwrite it with the simulated one.
    agent->transform()->SetPosition({10.0f, 0.0f, 15.0f});
    engine.Frame(dt);
    EXPECT_LT(Flat(At(agent), {10.0f, 0.0f, 15.0f}), 0.2f);
    Run(3.0f);
    // The goal is now 5 m away and was not set again, so the agent has to find a path from its new
    // place.
    EXPECT_LT(Flat(At(agent), goal), 0.2f);
}

TEST_F(NavAgentTest, WithUpdatePositionOffTheTransformStaysAndNextPositionMoves) {
    BakeWallLevel();
    NavMeshAgent* agent = MakeAgent("Ghost", {-15.0f, 0.0f, -15.0f});
    // The simulation still runs, but its result is no longer written to the transform. It can be
    // read from nextPosition instead.
    agent->updatePosition = false;
    const Vector3 start = At(agent);
    ASSERT_TRUE(agent->SetDestination({15.0f, 0.0f, -15.0f}));
    Run(1.0f);
    EXPECT_EQ(At(agent), start);
    EXPECT_GT(agent->nextPosition().x, -14.0f);
}

TEST_F(NavAgentTest, TheAgentTurnsTowardsItsVelocityAtAngularSpeed) {
    BakeWallLevel();
    NavMeshAgent* agent = MakeAgent("Soldier", {-15.0f, 0.0f, -15.0f});
    agent->angularSpeed = 90.0f;
    // Starts facing away from the walking direction, so a half turn is needed.
    agent->transform()->SetRotation(Quaternion::LookRotation(Vector3::left));
    ASSERT_TRUE(agent->SetDestination({15.0f, 0.0f, -15.0f}));  // walks along +X
    Run(0.5f);
    const float turned = Quaternion::Angle(agent->transform()->rotation(), Quaternion::LookRotation(Vector3::left));
    EXPECT_GT(turned, 20.0f);
    // At 90 degrees per second, half a second allows 45 degrees; the extra 0.5 covers rounding.
    // The lower bound leaves time to pick up speed.
    EXPECT_LE(turned, 45.0f + 0.5f);
    // Three seconds in all allow 270 degrees, more than the 180 needed.
    Run(2.5f);
    EXPECT_LT(Vector3::Angle(agent->transform()->forward(), Vector3::right), 2.0f);
}

TEST_F(NavAgentTest, GarbageFieldsNeverPoisonTheCrowd) {
    BakeWallLevel();
    const float nan = std::nanf("");
    NavMeshAgent* broken = MakeAgent("Broken", {-15.0f, 0.0f, -15.0f});
    NavMeshAgent* sound = MakeAgent("Sound", {-15.0f, 0.0f, -13.0f});
    broken->speed = nan;
    broken->acceleration = -5.0f;
    broken->radius = nan;
    broken->height = -1.0f;
    broken->angularSpeed = std::numeric_limits<float>::infinity();
    broken->stoppingDistance = nan;
    broken->avoidancePriority = 1000;
    // The result is not checked, because either answer is acceptable as long as the position and
    // rotation stay finite.
    broken->SetDestination({15.0f, 0.0f, -15.0f});
    ASSERT_TRUE(sound->SetDestination({15.0f, 0.0f, -13.0f}));
    Run(10.0f);
    const Vector3 p = At(broken);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    const Quaternion r = broken->transform()->rotation();
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w));
    EXPECT_LT(Flat(At(sound), {15.0f, 0.0f, -13.0f}), 0.2f);
    // A NaN in a position argument is refused outright, even in a single component.
    EXPECT_FALSE(broken->SetDestination({nan, 0.0f, 0.0f}));
    EXPECT_FALSE(broken->Warp({0.0f, nan, 0.0f}));
}

TEST_F(NavAgentTest, ChasingAllocatesNothingInSteadyState) {
    BakeWallLevel();
    std::vector<NavMeshAgent*> squad;
    // Placed 0.9 m apart with a radius of 0.4 m, the agents have only 0.1 m between them, so
    // avoidance is busy from the start.
    for (int i = 0; i < 20; ++i) squad.push_back(MakeAgent("Trooper", {-18.0f + i * 0.9f, 0.0f, -18.0f}));
    Vector3 target{15.0f, 0.0f, 15.0f};
    auto chase = [&] {
        target.x -= 1.0f * dt;  // drifts, so agents re-plan now and then
        for (NavMeshAgent* agent : squad) agent->SetDestination(target);
    };
    // Two seconds of chasing let one-off allocations happen before counting begins.
    Run(2.0f, chase);
    AllocationStats::Enable();
    const auto before = AllocationStats::allocations();
    int plansBefore = 0, plansAfter = 0;
    // Plans are summed because a count of zero allocations would mean little if no agent had
    // planned during the measurement.
    for (NavMeshAgent* agent : squad) plansBefore += agent->planCount();
    for (int frame = 0; frame < 120; ++frame) {
        chase();
        navigation()->OnAfterUpdate(dt);  // the system alone, not the rest of the frame
    }
    EXPECT_EQ(AllocationStats::allocations(), before);
    for (NavMeshAgent* agent : squad) plansAfter += agent->planCount();
    EXPECT_GT(plansAfter, plansBefore);  // the measured frames did re-plan
}

}  // namespace
}  // namespace fc
