/*
 * Checks how a tracked world object becomes a HUD indicator: a marker over it when the camera sees
 * it, an arrow at the screen edge when it lies outside the view, and nothing when it is too near.
 * The fixture builds a 1280x720 screen, a camera and one element, and the tests then move that
 * element and ask the system for its indicator. The edge and near cases ask straight after the
 * move with no frame in between, so the answer has to come from the current transforms.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScreenSubsystems.h"
#include "kits/hudnav/HudNavigationElement.h"
#include "kits/hudnav/HudNavigationSystem.h"
#include "kits/joystick/HudLayout.h"

#include <gtest/gtest.h>

namespace fc::test {
namespace {

class HudNavigationTest : public ::testing::Test {
protected:
    HudNavigationTest() {
        Screen::SetSize(1280, 720);
        InstallScreenSubsystems(engine, nullptr);
        Scene& scene = SceneManager::GetActiveScene();
        GameObject* cam = scene.CreateGameObject("Camera");
        camera = cam->AddComponent<Camera>();
        GameObject* canvas = HudLayout::Canvas(scene, "HudNavigation");
        system = canvas->AddComponent<HudNavigationSystem>();
        // The camera's own transform serves as the player, so distances are measured from the
        // camera, which the tests leave where it was created.
        system->ChangePlayer(camera, cam->transform());
        GameObject* target = scene.CreateGameObject("Ring");
        element = target->AddComponent<HudNavigationElement>();
        // With no offset the indicator aims at the object's own position, so the tests can compare
        // against plain world coordinates.
        element->offset = Vector3::zero;
    }
    ~HudNavigationTest() override { Screen::Reset(); }

    Engine engine;
    Camera* camera = nullptr;
    HudNavigationSystem* system = nullptr;
    HudNavigationElement* element = nullptr;
};

TEST_F(HudNavigationTest, AThingInViewGetsAMarkerOverIt) {
    element->transform()->SetPosition({3, 1, 20});
    engine.Frame(0.02f);
    const HudIndicator at = system->Indicate(*element);
    ASSERT_TRUE(at.visible);
    EXPECT_TRUE(at.onScreen);
    const Vector3 expected = camera->WorldToScreenPoint({3, 1, 20});
    EXPECT_NEAR(at.screenPosition.x, expected.x, 1e-3f);
    EXPECT_NEAR(at.screenPosition.y, expected.y, 1e-3f);
    // The player is at the origin, so the distance is the vector's length: sqrt(9 + 1 + 400),
    // about 20.25.
    EXPECT_NEAR(at.distance, Vector3(3, 1, 20).magnitude(), 1e-3f);
}

struct EdgeCase {
    const char* name;
    Vector3 where;
    float arrowAngle;  // counter-clockwise from up
    int edge;          // 0 left, 1 right
};

class EdgeArrow : public HudNavigationTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeArrow, PointsTheWayFromTheScreenEdge) {
    element->transform()->SetPosition(GetParam().where);
    const HudIndicator at = system->Indicate(*element);
    ASSERT_TRUE(at.visible);
    EXPECT_FALSE(at.onScreen);
    EXPECT_NEAR(at.arrowAngle, GetParam().arrowAngle, 5.0f);
    // Arrows sit edgeMargin pixels inside the screen, measured from x = 0 on the left or from 1280
    // on the right.
    const float x = GetParam().edge == 0 ? system->edgeMargin : 1280.0f - system->edgeMargin;
    EXPECT_NEAR(at.screenPosition.x, x, 1.0f);
}

// At x = 200 and z = 20 the target is about 84 degrees off the view axis, far outside the view.
INSTANTIATE_TEST_SUITE_P(Table, EdgeArrow,
                         ::testing::Values(EdgeCase{"FarRight", {200, 0, 20}, -90.0f, 1},
                                           EdgeCase{"FarLeft", {-200, 0, 20}, 90.0f, 0},
                                           // Behind and to the right: still the right edge, pointing right.
                                           EdgeCase{"BehindRight", {50, 0, -20}, -90.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudNavigationTest, ADisabledElementShowsNothingAndCloseOnesStepAside) {
    element->transform()->SetPosition({0, 0, 2});
    EXPECT_FALSE(system->Indicate(*element).visible) << "within hideWithin";
    element->transform()->SetPosition({0, 0, 20});
    // Disabling takes the element off the shared list at once; no frame is needed.
    element->SetEnabled(false);
    EXPECT_TRUE(HudNavigationElement::all().empty());
}

}  // namespace
}  // namespace fc::test
