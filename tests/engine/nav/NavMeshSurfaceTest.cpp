/*
 * Builds surfaces from colliders or supplied triangles and checks which mesh the NavigationSystem
 * serves afterwards. The fixture owns the Engine, and tests compare the subsystem's navMesh() with
 * the surface's own navMeshData(). Some tests call BuildNavMesh or AddData themselves; the scene
 * tests register a builder, load the scene and run a frame before they look for a mesh. Path
 * length serves as the probe for the wall: 16 m means it was ignored, over 25 m that it was walked
 * around.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/LogCapture.h"
#include "tests/support/NavTestGeometry.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

constexpr int coverLayer = 8;

// The box is centred on the object's position, so the floor at y -0.5 with a height of 1 has its
// top at y 0.
GameObject* MakeBox(const char* name, const Vector3& center, const Vector3& size, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(center);
    go->SetLayer(layer);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

// The shared wall level made of colliders: a 40 m floor, and a wall 2 m thick
// and 20 m long across the middle on the cover layer.
void MakeColliderLevel() {
    MakeBox("Floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
    MakeBox("Wall", {0.0f, 1.25f, 0.0f}, {2.0f, 2.5f, 20.0f}, coverLayer);
}

// Returns -1 when there is no path, a value that fails both the "longer than 25" and the "near 16"
// checks.
float PathLength(const NavMesh& mesh, const Vector3& from, const Vector3& to) {
    NavMeshPath path;
    return mesh.CalculatePath(from, to, path) ? path.length() : -1.0f;
}

class NavSurfaceTest : public ::testing::Test {
protected:
    NavigationSystem* navigation() { return engine.GetOrAddSubsystem<NavigationSystem>(); }
    NavMeshSurface* MakeSurface(const char* name = "Ground") {
        return GameObject::Create(name)->AddComponent<NavMeshSurface>();
    }
    Engine engine;
};

TEST_F(NavSurfaceTest, BakesFromTheStaticColliders) {
    MakeColliderLevel();
    NavMeshSurface* surface = MakeSurface();
    ASSERT_TRUE(surface->BuildNavMesh());
    ASSERT_EQ(navigation()->navMesh(), surface->navMeshData());
    const float length = PathLength(*surface->navMeshData(), {-8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f});
    // The wall ends at z = -10 and z = 10, so a detour takes at least 2 * sqrt(64 + 100), about
    // 25.6 m.
    EXPECT_GT(length, 25.0f);
    NavMeshHit hit;
    EXPECT_FALSE(surface->navMeshData()->SamplePosition({0.0f, 0.0f, 0.0f}, hit, 0.5f));  // under the wall
}

TEST_F(NavSurfaceTest, TheLayerMaskLeavesOutOtherLayers) {
    MakeColliderLevel();
    NavMeshSurface* surface = MakeSurface();
    // Clears bit 8 alone: the floor on layer 0 is still collected, the wall is not, and the path
    // runs straight from x -8 to 8.
    surface->layerMask = ~(1 << coverLayer);
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_NEAR(PathLength(*surface->navMeshData(), {-8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}), 16.0f, 0.1f);
}

TEST_F(NavSurfaceTest, NoWalkableGeometryLeavesNoMesh) {
    test::ExpectErrorLog("NavMesh bake: no usable triangles");
    LogCapture log;
    NavMeshSurface* surface = MakeSurface();
    // No object here has a collider. Both the surface and the subsystem must then hold null, not
    // an empty mesh.
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_EQ(surface->navMeshData(), nullptr);
    EXPECT_EQ(navigation()->navMesh(), nullptr);
    EXPECT_TRUE(log.Contains("bake failed"));
}

TEST_F(NavSurfaceTest, AddingDataTwiceCountsOnceAndTheNewestSurfaceWins) {
    navtest::Soup small, large;
    small.AddFloor(0.0f, 0.0f, 10.0f, 10.0f);
    large.AddFloor(-50.0f, -50.0f, 50.0f, 50.0f);
    NavMeshSurface* first = MakeSurface("First");
    first->SetSourceGeometry(small.vertices, small.triangles);
    first->AddData();  // bakes on demand
    // If this second call registered the data again, the single RemoveData at the end would leave
    // a mesh behind and the last check would fail.
    first->AddData();
    ASSERT_NE(first->navMeshData(), nullptr);
    EXPECT_EQ(navigation()->navMesh(), first->navMeshData());

    NavMeshSurface* second = MakeSurface("Second");
    second->SetSourceGeometry(large.vertices, large.triangles);
    ASSERT_TRUE(second->BuildNavMesh());
    EXPECT_EQ(navigation()->navMesh(), second->navMeshData());
    // The first surface's registration was kept underneath, so removing the newest brings its mesh
    // back without another bake call.
    second->RemoveData();
    EXPECT_EQ(navigation()->navMesh(), first->navMeshData());
    first->RemoveData();
    EXPECT_EQ(navigation()->navMesh(), nullptr);
}

TEST_F(NavSurfaceTest, ASceneLoadBakesItsActiveSurfaces) {
    SceneManager::RegisterScene("Battlefield", [](Scene&) {
        MakeColliderLevel();
        GameObject::Create("Ground")->AddComponent<NavMeshSurface>();
        GameObject* soldier = GameObject::Create("Soldier");
        soldier->transform()->SetPosition({-8.0f, 0.0f, 0.0f});
        soldier->AddComponent<NavMeshAgent>()->radius = 0.4f;
    });
    SceneManager::LoadScene("Battlefield");
    // Nothing in this test calls BuildNavMesh, so the mesh must come from the load or from this
    // frame.
    engine.Frame(1.0f / 60.0f);
    ASSERT_NE(navigation()->navMesh(), nullptr);
    NavMeshAgent* agent = GameObject::Find("Soldier")->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({8.0f, 0.0f, 0.0f}));
    // The detour of about 25.6 m has to be finished in 15 s, which needs an average of roughly 1.7
    // m/s.
    engine.RunFor(15.0f, 1.0f / 60.0f);
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), {8.0f, 0.0f, 0.0f}), 0.2f);
}

TEST_F(NavSurfaceTest, AnInactiveSurfaceGivesTheLevelNoMesh) {
    SceneManager::RegisterScene("NoGround", [](Scene&) {
        MakeColliderLevel();
        GameObject* ground = GameObject::Create("Ground");
        ground->AddComponent<NavMeshSurface>();
        // Switched off after the component is added but before the builder returns, so the surface
        // is already inactive when the first frame runs.
        ground->SetActive(false);
        GameObject::Create("Soldier")->AddComponent<NavMeshAgent>();
    });
    SceneManager::LoadScene("NoGround");
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(navigation()->navMesh(), nullptr);
}

}  // namespace
}  // namespace fc
