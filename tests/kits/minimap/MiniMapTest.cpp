/*
 * Covers the minimap from road graph to screen: RoadNetwork joins roads into nodes and finds the
 * shortest way along them, MiniMapRoute keeps a planned route between two transforms, and
 * MiniMapRenderer maps world positions into the panel as seen by a chosen camera. The network
 * tests need no engine; they add roads, call Bake, then ask for routes. MiniMapTest wires the
 * components together over the same square loop and checks when routes are planned again and where
 * items land on the map.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenSubsystems.h"
#include "kits/joystick/HudLayout.h"
#include "kits/minimap/MiniMapItem.h"
#include "kits/minimap/MiniMapRenderer.h"
#include "kits/minimap/MiniMapRoads.h"
#include "kits/minimap/MiniMapRoute.h"
#include "kits/minimap/RoadNetwork.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fc::test {
namespace {

// A square loop road 100 m a side (corners every 10 m), and a spur off its
// south-west corner; the lake in the middle has no road.
std::vector<Vector3> Loop() {
    // Each side leaves out its last corner because the next side begins with it, giving 4 x 10 =
    // 40 points without a repeat. The last point is (0, 0, 10), so the final 10 m back to the
    // start exist only if the road is added as closed.
    std::vector<Vector3> points;
    for (int i = 0; i < 10; ++i) points.push_back({i * 10.0f, 0, 0});
    for (int i = 0; i < 10; ++i) points.push_back({100, 0, i * 10.0f});
    for (int i = 0; i < 10; ++i) points.push_back({100.0f - i * 10.0f, 0, 100});
    for (int i = 0; i < 10; ++i) points.push_back({0, 0, 100.0f - i * 10.0f});
    return points;
}

TEST(RoadNetworkTest, TheRouteRunsAlongTheRoadTheShorterWayRound) {
    RoadNetwork roads;
    const auto loop = Loop();
    roads.AddRoad(loop, true);
    const std::vector<Vector3> spur{{0, 0, 0}, {-40, 0, 0}};
    roads.AddRoad(spur, false);
    roads.Bake();
    // 40 loop points plus 2 spur points, less the shared corner at the origin, make 41. Were the
    // corner stored twice, the spur would not be connected to the loop.
    EXPECT_EQ(roads.nodeCount(), 41) << "the spur joins the loop at its corner";
    // The start is 1 m off the spur's end in both x and z, a leg of about 1.41 m that the sum
    // below counts as 1. The real total is near 183.4 against 183, inside the 0.5 tolerance.
    std::vector<Vector3> route;
    // From the far end of the spur to the middle of the east side.
    const float length = roads.FindRoute({-41, 0, 1}, {102, 0, 40}, route);
    ASSERT_GE(route.size(), 4u);
    // The first and last points are the given positions, which lie off the road, so only the
    // points between them must be on it.
    for (std::size_t i = 1; i + 1 < route.size(); ++i) EXPECT_LT(roads.DistanceToRoad(route[i]), 1e-3f) << i;
    // Spur 40, south side 100, up the east side 40 (not 100 + 60 round the north).
    EXPECT_NEAR(length, 1.0f + 40.0f + 100.0f + 40.0f + 2.0f, 0.5f);
    for (const Vector3& p : route) EXPECT_LT(p.z, 41.0f) << "never round the north side";
    EXPECT_EQ(route.front(), Vector3(-41, 0, 1));
    EXPECT_EQ(route.back(), Vector3(102, 0, 40));
}

TEST(RoadNetworkTest, BothEndsOnOneSegmentGoStraightAlongIt) {
    RoadNetwork roads;
    const auto loop = Loop();
    roads.AddRoad(loop, true);
    roads.Bake();
    std::vector<Vector3> route;
    // Both points are on the segment from x = 40 to x = 50. Going through either of its end nodes
    // would cost 2 + 8 = 10 m instead of 6.
    const float length = roads.FindRoute({42, 0, 0}, {48, 0, 0}, route);
    EXPECT_NEAR(length, 6.0f, 1e-3f);
}

TEST(RoadNetworkTest, WithoutRoadsTheRouteIsStraight) {
    RoadNetwork roads;
    roads.Bake();
    std::vector<Vector3> route;
    // An empty network still gives a usable route, just the two ends: sqrt(30 x 30 + 40 x 40) =
    // 50.
    EXPECT_NEAR(roads.FindRoute({0, 0, 0}, {30, 0, 40}, route), 50.0f, 1e-3f);
    EXPECT_EQ(route.size(), 2u);
}

class MiniMapTest : public ::testing::Test {
protected:
    MiniMapTest() {
        Screen::SetSize(1280, 720);
        InstallScreenSubsystems(engine, nullptr);
        Scene& scene = SceneManager::GetActiveScene();
        GameObject* roadsObject = scene.CreateGameObject("Roads");
        // The object stays inactive until the loop is in the list, so the component finds its
        // roads in place when it becomes active.
        roadsObject->SetActive(false);
        roads = roadsObject->AddComponent<MiniMapRoads>();
        roads->roads.push_back({Loop(), true});
        roadsObject->SetActive(true);
        truck = scene.CreateGameObject("Truck");
        truck->transform()->SetPosition({5, 0, 1});
        ring = scene.CreateGameObject("Ring");
        ring->transform()->SetPosition({99, 0, 60});
        route = roadsObject->AddComponent<MiniMapRoute>();
        route->roads = roads;
        route->SetStart(truck->transform());
        // Roads and start are set before the destination. No frame runs in the fixture, so these
        // calls alone must produce the route that the first test expects.
        route->SetDestination(ring->transform());
        GameObject* canvas = HudLayout::Canvas(scene, "Hud");
        RectTransform* panel = HudLayout::Box(scene, "MiniMap", canvas, {1, 1}, {-20, -20}, {240, 240});
        // Same order as for the roads: the panel becomes active only after its roads, route and
        // map camera are set.
        panel->gameObject()->SetActive(false);
        renderer = panel->gameObject()->AddComponent<MiniMapRenderer>();
        renderer->roads = roads;
        renderer->route = route;
        GameObject* cam = scene.CreateGameObject("RccMapCamera");
        mapCamera = cam->AddComponent<Camera>();
        mapCamera->orthographic = true;
        mapCamera->orthographicSize = 60.0f;
        mapCamera->SetEnabled(false);  // shown as UI, never rendered
        renderer->SetMapCamera(mapCamera);
        panel->gameObject()->SetActive(true);
    }
    ~MiniMapTest() override { Screen::Reset(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02f);
    }

    Engine engine;
    MiniMapRoads* roads = nullptr;
    MiniMapRoute* route = nullptr;
    MiniMapRenderer* renderer = nullptr;
    Camera* mapCamera = nullptr;
    GameObject* truck = nullptr;
    GameObject* ring = nullptr;
};

TEST_F(MiniMapTest, RouteFollowsTheRoadAndReplansOnlyWhenAnEndMovesFar) {
    ASSERT_TRUE(route->hasRoute());
    // The truck is 1 m off the south side, 95 m from the corner; the ring is 60 m up the east side
    // and 1 m off it. That makes 157 m, against about 247 m the other way round.
    EXPECT_NEAR(route->length(), 95.0f + 60.0f + 2.0f, 1.0f);
    const int plans = route->planCount();
    // One metre is too little to plan again, however many frames pass; the later move to x = 30 is
    // enough within a single frame.
    truck->transform()->SetPosition({6, 0, 1});
    Frames(3);
    EXPECT_EQ(route->planCount(), plans);
    truck->transform()->SetPosition({30, 0, 1});
    Frames(1);
    EXPECT_EQ(route->planCount(), plans + 1);
    // A new destination plans at once, without waiting for a frame.
    route->SetDestination(truck->transform());  // e.g. the trailer hitched: now to the ring
    EXPECT_EQ(route->planCount(), plans + 2);
}

TEST_F(MiniMapTest, ItemsShowWhereTheyAreSeenFromTheChosenCamera) {
    GameObject* item = SceneManager::GetActiveScene().CreateGameObject("Flag");
    item->transform()->SetPosition({0, 0, 30});
    item->AddComponent<MiniMapItem>();
    mapCamera->transform()->SetPositionAndRotation({0, 50, 0}, Quaternion::Euler(90, 0, 0));  // top-down, north up
    Frames(2);
    // The panel is 240 units wide, so 120 units cover the 60 m from the map's centre to its edge:
    // 2 units per metre. An item 30 m north lands 60 units up.
    const float scale = 120.0f / 60.0f;  // half the panel over the orthographic size
    Vector2 p = renderer->ToMap(item->transform()->position());
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 30.0f * scale, 1e-3f);
    // Another minimap camera, facing east: north is now to the left.
    GameObject* other = SceneManager::GetActiveScene().CreateGameObject("TpsMapCamera");
    auto* cam = other->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 60.0f;
    cam->SetEnabled(false);
    other->transform()->SetPositionAndRotation({0, 50, 0}, Quaternion::Euler(90, 90, 0));
    // The item has not moved; only the camera's yaw of 90 degrees turns its 60 units from up to
    // left.
    renderer->SetMapCamera(cam);
    Frames(1);
    p = renderer->ToMap(item->transform()->position());
    EXPECT_NEAR(p.x, -30.0f * scale, 1e-2f);
    EXPECT_NEAR(p.y, 0.0f, 1e-2f);
    item->GetComponent<MiniMapItem>()->SetEnabled(false);
    EXPECT_EQ(MiniMapItem::all().size(), 0u);
}

}  // namespace
}  // namespace fc::test
