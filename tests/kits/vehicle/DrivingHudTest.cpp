/*
 * Drives a truck through its on-screen controls from end to end: injected touches, keys or tilt
 * reach the HUD, the HUD writes the truck's inputs, and the physics moves it. The fixture adds a
 * driving HUD to the ground and truck of VehicleTest, and the tests press controls by object name,
 * run frames and read the inputs, speed or gear. The autopilot drives through the same HUD, so
 * switching the HUD off stops fingers, keys and autopilot alike. Input and the control type are
 * static and are reset around each test.
 */
#include "VehicleTestSupport.h"

#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/Text.h"
#include "kits/vehicle/ChaseCamera.h"
#include "kits/minimap/RoadNetwork.h"
#include "kits/vehicle/DrivingHud.h"
#include "kits/vehicle/HoldButton.h"
#include "kits/vehicle/SteeringWheelControl.h"
#include "kits/vehicle/VehicleAutopilot.h"
#include "kits/vehicle/VehicleHudControls.h"
#include "kits/vehicle/VehicleInputSettings.h"

#include <cmath>

namespace fc::test {
namespace {

class DrivingHudTest : public VehicleTest {
protected:
    DrivingHudTest() {
        Screen::SetSize(1280, 720);
        InputSystem::Reset();
        // The control type is shared by the whole process, so a test that picks the wheel or tilt
        // would otherwise change the controls of the next one.
        VehicleInputSettings::Reset();
        InstallScreenSubsystems(engine, nullptr);
        Ground();
        truck = Truck();
        hud = MakeDrivingHud(scene(), truck);
        controls = hud->GetComponent<VehicleHudControls>();
        Frames(5);
    }
    ~DrivingHudTest() override {
        InputSystem::Reset();
        VehicleInputSettings::Reset();
        Screen::Reset();
    }

    Vector2 Centre(const char* name) {
        // Find returns null for a hidden object, and that is not checked here. A steering control
        // can only be pressed after its control type has been chosen and frames have run to show
        // it.
        return static_cast<RectTransform*>(GameObject::Find(name)->transform())->screenCenter();
    }
    void Press(const char* name, int finger) {
        const Vector2 p = Centre(name);
        InputSystem::InjectTouch(finger, TouchPhase::Began, p.x, p.y);
    }
    void Release(const char* name, int finger) {
        // The finger id must be the one given to Press, as it ties the end of the touch to its
        // start.
        const Vector2 p = Centre(name);
        InputSystem::InjectTouch(finger, TouchPhase::Ended, p.x, p.y);
    }

    VehicleController* truck = nullptr;
    GameObject* hud = nullptr;
    VehicleHudControls* controls = nullptr;
};

TEST_F(DrivingHudTest, HoldingGasDrivesAndTheSpeedReadOutFollows) {
    Press("GasButton", 3);
    Seconds(3.0f);
    EXPECT_TRUE(controls->gasButton->pressed());
    EXPECT_GT(truck->speed(), 8.0f);
    const std::string shown = controls->speedText->text();
    // The text is compared with the speed after the same last frame, rounded to the nearest whole
    // number.
    EXPECT_EQ(shown, std::to_string(static_cast<int>(std::lround(truck->speed()))) + " km/h");
    Release("GasButton", 3);
    Press("BrakeButton", 4);
    // Held, it stops and then reverses.
    float slowest = truck->speed();
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        // Reversing may make the speed negative, so the absolute value is what shows the moment of
        // standstill between going forward and going back.
        slowest = std::min(slowest, std::fabs(truck->speed()));
    }
    EXPECT_LT(slowest, 0.5f);
    EXPECT_EQ(truck->currentGear(), -1);
}

TEST_F(DrivingHudTest, TheHudSwitchedOffLetsGoOfEverything) {
    Press("GasButton", 3);
    Seconds(1.0f);
    ASSERT_GT(truck->inputs.throttle, 0.0f);
    hud->SetActive(false);
    // The finger is still on the gas; a single frame with the HUD off has to clear the throttle.
    Frames(1);
    EXPECT_EQ(truck->inputs.throttle, 0.0f);
    // Keys do nothing while the HUD is off, either.
    InputSystem::PushKey(KeyCode::W, true);
    Seconds(2.0f);
    EXPECT_EQ(truck->inputs.throttle, 0.0f);
    hud->SetActive(true);
    // W went down while the HUD was off and is not pressed again, so the controls must read the
    // key's held state rather than wait for a new press.
    Frames(2);
    EXPECT_GT(truck->inputs.throttle, 0.0f) << "the held key drives again with the HUD back";
    InputSystem::PushKey(KeyCode::W, false);
}

struct SteerCase {
    const char* name;
    MobileController mode;
};

class SteerByControlType : public DrivingHudTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteerByControlType, TurnsRightAndShowsOnlyItsOwnControls) {
    VehicleInputSettings::SetMobileController(GetParam().mode);
    Frames(2);
    // A null result means hidden. Under tilt both groups must be hidden, since neither comparison
    // is true.
    EXPECT_EQ(GameObject::Find("SteerButtons") != nullptr, GetParam().mode == MobileController::TouchScreen);
    EXPECT_EQ(GameObject::Find("SteeringWheelGroup") != nullptr, GetParam().mode == MobileController::SteeringWheel);
    switch (GetParam().mode) {
        case MobileController::TouchScreen:
            Press("RightButton", 5);
            break;
        case MobileController::Gyro:
            InputSystem::PushAxis("tilt", 1.0f);
            break;
        case MobileController::SteeringWheel: {
            // A quarter turn clockwise from the top of the wheel.
            const Vector2 c = Centre("SteeringWheel");
            InputSystem::InjectTouchDrag(c.x, c.y + 100, c.x + 100, c.y, 1.0f, 5);
            break;
        }
    }
    Frames(40);
    // Positive steer is to the right. The same threshold serves all three ways of steering, so it
    // asks only for a clear turn, not full lock.
    EXPECT_GT(truck->inputs.steer, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Table, SteerByControlType,
                         ::testing::Values(SteerCase{"Buttons", MobileController::TouchScreen},
                                           SteerCase{"Tilt", MobileController::Gyro},
                                           SteerCase{"Wheel", MobileController::SteeringWheel}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrivingHudTest, GasAndSteerWithTwoFingersAtOnce) {
    // The left and right buttons are shown only for this control type, so it must be set before
    // LeftButton can be found.
    VehicleInputSettings::SetMobileController(MobileController::TouchScreen);
    Frames(2);
    Press("GasButton", 3);
    Press("LeftButton", 4);
    Frames(30);
    EXPECT_EQ(truck->inputs.throttle, 1.0f);
    EXPECT_LT(truck->inputs.steer, -0.5f);
    Release("LeftButton", 4);
    Frames(2);
    EXPECT_EQ(truck->inputs.throttle, 1.0f);
    // Steering returns to exactly zero within two frames of letting go, while the other finger
    // holds the throttle at full.
    EXPECT_EQ(truck->inputs.steer, 0.0f);
}

TEST_F(DrivingHudTest, ChaseCameraSitsBehindAndAbove) {
    GameObject* cam = scene().CreateGameObject("RccCamera");
    auto* chase = cam->AddComponent<ChaseCamera>();
    chase->distance = 11.0f;
    chase->height = 2.5f;
    chase->pitch = 5.0f;
    chase->SetTarget(truck->transform());
    truck->transform()->SetEulerAngles({0, 90, 0});  // facing +X
    // Snap places the camera at once; no frame runs between turning the truck and reading the
    // position.
    chase->Snap();
    const Vector3 p = cam->transform()->position();
    EXPECT_NEAR(p.x, truck->transform()->position().x - 11.0f, 0.05f);
    // The 5 degree pitch tilts only the view. If it swung the camera up around the truck, the
    // height would gain about 11 x sin 5 = 0.96 and miss the tolerance.
    EXPECT_NEAR(p.y, truck->transform()->position().y + 2.5f, 0.05f);
    EXPECT_GT(cam->transform()->forward().x, 0.9f) << "looking at the truck";
    EXPECT_LT(cam->transform()->forward().y, 0.0f);
}

TEST_F(DrivingHudTest, AutopilotDrivesToTheTargetThroughTheHud) {
    GameObject* ring = scene().CreateGameObject("Ring");
    ring->transform()->SetPosition({30, 0, 60});
    auto* pilot = truck->gameObject()->AddComponent<VehicleAutopilot>();
    pilot->DriveTo(ring->transform());
    // The frame limit ends the loop if the truck gets stuck, and the state check below then fails
    // instead of the test hanging.
    for (int i = 0; i < 3000 && pilot->state() == AutopilotState::Driving; ++i) Frames(1);
    EXPECT_EQ(pilot->state(), AutopilotState::Arrived);
    EXPECT_LT(pilot->remainingDistance(), pilot->arriveDistance + 0.5f);
    // Arriving means having stopped as well: rolling through the target would fail here.
    EXPECT_LT(std::fabs(truck->speed()), 1.5f);
}

TEST_F(DrivingHudTest, AutopilotFollowsTheRoadRoundACorner) {
    // An L of road: 60 m north, then 60 m east; the target at its end.
    RoadNetwork roads;
    // Cutting straight from the first point to the last would pass (30, 0, 30), 30 m from both
    // legs, so the 6 m limit below tells the two paths clearly apart.
    const std::vector<Vector3> road{{0, 0, 0}, {0, 0, 60}, {60, 0, 60}};
    roads.AddRoad(road, false);
    roads.Bake();
    GameObject* ring = scene().CreateGameObject("Ring");
    ring->transform()->SetPosition({60, 0, 60});
    auto* pilot = truck->gameObject()->AddComponent<VehicleAutopilot>();
    pilot->DriveTo(ring->transform(), &roads);
    float furthestOff = 0.0f;
    for (int i = 0; i < 4000 && pilot->state() == AutopilotState::Driving; ++i) {
        Frames(1);
        // Measured every frame, as the final position alone would not show a cut corner.
        furthestOff = std::max(furthestOff, roads.DistanceToRoad(truck->transform()->position()));
    }
    EXPECT_EQ(pilot->state(), AutopilotState::Arrived);
    EXPECT_LT(furthestOff, 6.0f) << "it kept to the road, not straight across the corner";
}

TEST_F(DrivingHudTest, AutopilotCannotDriveWithTheHudOff) {
    hud->SetActive(false);
    GameObject* ring = scene().CreateGameObject("Ring");
    ring->transform()->SetPosition({0, 0, 60});
    auto* pilot = truck->gameObject()->AddComponent<VehicleAutopilot>();
    pilot->DriveTo(ring->transform());
    Seconds(5.0f);
    EXPECT_LT(std::fabs(truck->speed()), 0.5f);
    // Without the HUD the pilot neither arrives nor gives up; it stays in the driving state while
    // the truck stands still.
    EXPECT_EQ(pilot->state(), AutopilotState::Driving);
}

}  // namespace
}  // namespace fc::test
