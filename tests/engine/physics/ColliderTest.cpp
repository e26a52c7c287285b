/*
 * Checks how colliders react when their shape, place, trigger flag, material or mesh is set, and
 * which triangles the world hands out for navigation. A test builds a small scene with the helpers
 * of the shared fixture, advances it with Frames where simulation is needed, then reads the
 * outcome through rays, bounds, transforms or counted log lines. The timing differs by change: a
 * new capsule size shows in queries at once, while a moved static collider shows only after the
 * next step. Fifty frames make one simulated second.
 */
#include "PhysicsTestSupport.h"
#include "tests/support/TestExpectations.h"

#include <algorithm>

namespace fc::test {
namespace {

class ColliderTest : public PhysicsTest {
protected:
    // Height where a ray straight down from above first meets something at (x, z).
    static float SurfaceHeight(float x, float z) {
        // The ray starts at y = 50, so anything higher goes unseen. A miss returns -1000, far
        // outside the tolerance of the height checks, so an absent collider cannot pass for a low
        // one.
        RaycastHit hit;
        return Physics::Raycast(Vector3(x, 50, z), Vector3::down, hit) ? hit.point.y : -1000.0f;
    }
};

// Colliders have no per-frame callback: a field of crates adds nothing to the
// engine's Update walk.
TEST_F(ColliderTest, CollidersTakeNoPartInTheUpdateWalk) {
    // The baseline is taken before the crates exist, so behaviours the engine already runs do not
    // count. The live count checked at the end, 100 crates with two colliders each, shows that the
    // colliders were really created.
    const int before = engine.updatingBehaviourCount();
    for (int i = 0; i < 100; ++i) {
        GameObject* crate = Object("Crate", Vector3(static_cast<float>(i), 0, 0));
        crate->AddComponent<BoxCollider>();
        crate->AddComponent<SphereCollider>();
    }
    Frames(2);
    EXPECT_EQ(engine.updatingBehaviourCount(), before);
    EXPECT_GE(engine.liveBehaviourCount(), 200);
}

TEST_F(ColliderTest, CapsuleHeightAndCentreChangeAtRunTime) {
    StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    GameObject* soldier = Object("Soldier", Vector3(0, 0.05f, 0));
    auto* capsule = soldier->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.9f);
    // The centre is half the height, so the capsule spans y 0 to 1.9 in local space. Its foot is
    // at the object's origin: at rest the position is about 0 and the top about 1.9.
    capsule->SetCenter(Vector3(0, 0.95f, 0));
    auto* body = soldier->AddComponent<Rigidbody>();
    // Without this the narrow capsule could tip over, and the height measured from above would no
    // longer be its length.
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Frames(50);
    EXPECT_NEAR(SurfaceHeight(0, 0), 1.9f, 0.05f);

    // Prone: a short capsule low down; the body keeps resting on the ground.
    capsule->SetHeight(0.6f);
    capsule->SetCenter(Vector3(0, 0.3f, 0));
    EXPECT_NEAR(SurfaceHeight(0, 0), 0.6f, 0.05f) << "queries see the new shape at once";
    Frames(50);
    EXPECT_NEAR(soldier->transform()->position().y, 0.0f, 0.05f);
    EXPECT_NEAR(SurfaceHeight(0, 0), 0.6f, 0.05f);

    // Between these two calls the capsule reaches down to 0.3 - 0.95 = -0.65, inside the ground.
    // No step runs until the centre is raised too, so that overlap is never simulated.
    capsule->SetHeight(1.9f);
    capsule->SetCenter(Vector3(0, 0.95f, 0));
    Frames(50);
    EXPECT_NEAR(SurfaceHeight(0, 0), 1.9f, 0.05f) << "and back up";
}

TEST_F(ColliderTest, CapsuleAxisFollowsDirection) {
    auto* capsule = Object("Log", Vector3::zero)->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(4.0f);
    // Direction 0 lays the capsule along x: its x extent is the full height of 4, its y extent
    // twice the radius, 1. Direction 5 is refused below with one warning, and the earlier value
    // stays.
    capsule->SetDirection(0);
    EXPECT_NEAR(capsule->bounds().size().x, 4.0f, 1e-3f);
    EXPECT_NEAR(capsule->bounds().size().y, 1.0f, 1e-3f);
    capsule->SetDirection(5);
    EXPECT_EQ(capsule->direction(), 0);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "direction"), 1u);
}

TEST_F(ColliderTest, BoundsOfABodysChildFollowTheBody) {
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 10, 0), 0.5f);
    Frames(20);
    // After 20 frames of falling, bounds left at the starting height of 10 would be well off the
    // body's position, so the tight tolerance catches a stale copy.
    const Bounds b = ball->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(b.center.y, ball->transform()->position().y, 1e-4f);
    EXPECT_NEAR(b.size().x, 1.0f, 1e-3f);
}

TEST_F(ColliderTest, MovingAStaticColliderTakesEffectAtTheNextStep) {
    BoxCollider* door = StaticBox("Door", Vector3(0, 0, 5), Vector3(2, 2, 0.2f));
    Frames(1);
    door->transform()->SetPosition(Vector3(10, 0, 5));
    EXPECT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, 20)) << "not before the step";
    Frames(1);
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, 20));
    EXPECT_TRUE(Physics::Raycast(Vector3(10, 0, 0), Vector3::forward, 20));
}

TEST_F(ColliderTest, TurningASolidIntoATriggerAtRunTimeLetsThingsThrough) {
    BoxCollider* floor = StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 0.5f, 0), 0.5f);
    Frames(20);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    floor->SetIsTrigger(true);
    // A ball that has lain still may be asleep, so it is woken to notice that its support is gone.
    // In 30 frames, 0.6 s, it falls about 1.77 m, from 0.5 to about -1.27.
    ball->WakeUp();
    Frames(30);
    EXPECT_LT(ball->transform()->position().y, -1.0f);
    floor->SetIsTrigger(false);
    // The ray goes down at (4, 4), inside the floor's 5 m half width but clear of the ball.
    // Triggers are ignored, so a hit means the floor is solid again.
    EXPECT_TRUE(Physics::Raycast(Vector3(4, 5, 4), Vector3::down, 10, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
}

// ---- materials ----

struct BounceCase {
    const char* name;
    float ballBounce;
    PhysicMaterialCombine combine;
    // Limits for the highest rise of the ball's centre above its resting height of 0.5. Averaging
    // 1 with a ground of 0 gives e = 0.5, so 0.25 · 2 m = 0.5 m, between 0.3 and 0.7; the maximum
    // gives e = 1 and about 2 m.
    float minRebound;
    float maxRebound;
};

class Bounce : public ColliderTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(Bounce, BouncinessOfBothSidesCombines) {
    StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 2.5f, 0), 0.5f);
    PhysicMaterial rubber;
    rubber.bounciness = GetParam().ballBounce;
    rubber.bounceCombine = GetParam().combine;
    ball->GetComponent<Collider>()->SetMaterial(rubber);
    float lowest = 10;
    float rebound = 0;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        const float y = ball->transform()->position().y;
        // Height counts only while the ball rises or after it has been near the ground in an
        // earlier frame. Otherwise the drop height itself, 2.5 - 0.5 = 2, would be taken for a
        // rebound. The second condition keeps measuring a ball that never rises, so NoBounce has a
        // value to test.
        if (ball->velocity().y > 0 || lowest < 0.6f) rebound = std::max(rebound, y - 0.5f);
        lowest = std::min(lowest, y);
    }
    EXPECT_GE(rebound, GetParam().minRebound);
    EXPECT_LE(rebound, GetParam().maxRebound);
}

// Dropped 2 m: a bounce e rises about e² · 2 m.
INSTANTIATE_TEST_SUITE_P(Table, Bounce,
                         ::testing::Values(BounceCase{"NoBounce", 0.0f, PhysicMaterialCombine::Average, 0.0f, 0.05f},
                                           BounceCase{"AveragedWithTheGround", 1.0f, PhysicMaterialCombine::Average,
                                                      0.3f, 0.7f},
                                           BounceCase{"MaximumWins", 1.0f, PhysicMaterialCombine::Maximum, 1.5f,
                                                      2.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- meshes ----

TEST_F(ColliderTest, MeshColliderIsGroundABallRestsOn) {
    auto* ground = Object("Terrain", Vector3(0, 1, 0))->AddComponent<MeshCollider>();
    // The winding 0, 2, 1 gives a normal along +y, so both triangles face up towards the ball. The
    // object sits at y = 1, so a ball of radius 0.5 comes to rest at 1.5.
    ground->SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 4, 0), 0.5f);
    Frames(120);
    EXPECT_NEAR(ball->transform()->position().y, 1.5f, 0.05f);
}

struct BadMeshCase {
    const char* name;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    const char* logged;
};

class BadMesh : public ColliderTest, public ::testing::WithParamInterface<BadMeshCase> {};

TEST_P(BadMesh, IsLoggedAndCollidesWithNothing) {
    // The expected error is announced first, because the calls below provoke it.
    test::ExpectErrorLog(GetParam().logged);
    auto* mesh = Object("Broken", Vector3::zero)->AddComponent<MeshCollider>();
    mesh->SetMesh(GetParam().vertices, GetParam().triangles);
    EXPECT_TRUE(mesh->triangles().empty());
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down));
    EXPECT_GE(logs.Count(LogLevel::Error, GetParam().logged), 1u);
}

// Three vertices allow indices 0 to 2, so index 3 is out of range. Two indices do not complete a
// triangle. Either way the whole mesh is dropped, not just the bad part.
INSTANTIATE_TEST_SUITE_P(Table, BadMesh,
                         ::testing::Values(BadMeshCase{"IndexOutOfRange", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3},
                                                       "outside"},
                                           BadMeshCase{"NotTriangles", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1},
                                                       "multiple of three"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColliderTest, MeshOnAMovingBodyIsIgnoredWithAWarning) {
    GameObject* go = Object("Wreck", Vector3(0, 5, 0));
    go->AddComponent<MeshCollider>()->SetMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 2, 1});
    go->AddComponent<Rigidbody>();
    // The ray passes through the upward face at y = 5, so it would hit if the mesh still counted.
    // Adding the body after the mesh is enough to take it out, without a step in between.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3::down));
    EXPECT_EQ(logs.Count(LogLevel::Warning, "moving rigidbody"), 1u);
}

// ---- static geometry for navigation ----

TEST_F(ColliderTest, StaticGeometryHasEverySolidStaticColliderFacingOutwards) {
    StaticBox("Block", Vector3(5, 1, 0), Vector3(2, 2, 2));
    StaticSphere("Rock", Vector3(-5, 0, 0), 1.0f);
    Object("Pillar", Vector3(0, 0, 5))->AddComponent<CapsuleCollider>();
    auto* floor = Object("Floor", Vector3(0, -1, 0))->AddComponent<MeshCollider>();
    floor->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
    // None of these belong in a navigation mesh.
    StaticBox("Zone", Vector3(0, 0, 0), Vector3(3, 3, 3))->SetIsTrigger(true);
    DynamicBox("Crate", Vector3(0, 5, 0), Vector3::one);
    StaticBox("Off", Vector3(0, 0, -5), Vector3::one)->SetEnabled(false);
    StaticBox("Unwalkable", Vector3(0, 0, -9), Vector3::one)->gameObject()->SetLayer(8);

    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    // The mask clears only bit 8, which leaves out the unwalkable box. The expected sphere count
    // is two caps of 8 triangles plus 4 bands of 16, so 80; the capsule's second equator adds one
    // more band, so 96.
    World().CollectStaticGeometry(vertices, triangles, ~(1 << 8));
    // Box 12, sphere 80 and capsule 96 (8 slices, 6 stacks; the capsule repeats its equator), mesh 2.
    ASSERT_EQ(triangles.size() / 3, 12u + 80u + 96u + 2u);
    // An assertion that stops the test, since the checks below use these indices to read the
    // vertices.
    for (int index : triangles) ASSERT_TRUE(index >= 0 && index < static_cast<int>(vertices.size()));

    // Takes each triangle's normal from its winding and requires it to point away from the shape's
    // centre. That works because these shapes are convex around the given centre. A triangle
    // without area has a zero normal and is rejected as well.
    auto facesOut = [&](std::size_t first, std::size_t count, const Vector3& centre) {
        for (std::size_t t = first; t < first + count; ++t) {
            const Vector3& a = vertices[triangles[3 * t]];
            const Vector3& b = vertices[triangles[3 * t + 1]];
            const Vector3& c = vertices[triangles[3 * t + 2]];
            const Vector3 normal = Vector3::Cross(b - a, c - a);
            if (Vector3::Dot(normal, (a + b + c) / 3.0f - centre) <= 0) return false;
        }
        return true;
    };
    // Order follows registration: block, rock, pillar, floor.
    EXPECT_TRUE(facesOut(0, 12, Vector3(5, 1, 0)));
    // The ranges follow one another: the box ends at 12, the sphere at 12 + 80 = 92 and the
    // capsule at 92 + 96 = 188, where the two mesh triangles begin.
    EXPECT_TRUE(facesOut(12, 80, Vector3(-5, 0, 0)));
    EXPECT_TRUE(facesOut(92, 96, Vector3(0, 0, 5)));
    float top = -100;
    for (std::size_t i = 0; i < 8; ++i) top = std::max(top, vertices[i].y);
    EXPECT_NEAR(top, 2.0f, 1e-4f) << "boxes in world space";
    EXPECT_NEAR(vertices[triangles[3 * 188]].y, -1.0f, 1e-4f) << "meshes placed by their transform";
}

}  // namespace
}  // namespace fc::test
