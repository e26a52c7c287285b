/*
 * Drives the kit's truck through the running engine and checks what its body then does: the speed
 * it settles at, how far it takes to stop, whether it stays put on a slope, how it turns, reverses
 * and recovers. A driving test lays the ground, places the truck, lets it settle for a moment,
 * then writes the truck's inputs and steps frames. Inputs keep their value until they are written
 * again, so one pedal setting lasts through the frames that follow.
 */
#include "VehicleTestSupport.h"

#include "engine/physics/WheelCollider.h"

#include <cmath>

namespace fc::test {
namespace {

// In m/s², used in the braking bounds below. They hold only while the physics world pulls with the
// same figure.
constexpr float gravity = 9.81f;

// ---- top speed: every speed setting of the campaign's trucks ----

struct SpeedSetting {
    const char* name;
    float torque;
    float topSpeed;
};

// Runs the fixture once for each row of the table below, with a new engine each time.
class TopSpeed : public VehicleTest, public ::testing::WithParamInterface<SpeedSetting> {};

TEST_P(TopSpeed, SettlesWithinThreePercentOfTheTopSpeed) {
    // Centred at z 2900 and 6000 long, the ground reaches from z -100 to 5900, so a truck starting
    // at the origin has the whole run ahead of it.
    Ground({0, -0.5f, 2900}, {400, 1, 6000});  // 90 s at 105 km/h is 2.6 km
    VehicleController* truck = Truck();
    truck->maxEngineTorque = GetParam().torque;
    truck->topSpeed = GetParam().topSpeed;
    Seconds(1.0f);
    truck->inputs.throttle = 1.0f;
    float fastest = 0.0f;
    for (int s = 0; s < 90; ++s) {
        Seconds(1.0f);
        // Sampled once a second. With a topSpeed of 105, the samples may not pass 108.15 and the
        // last speed must lie within 3.15 of 105.
        fastest = std::max(fastest, SpeedKmh(*truck));
    }
    const float settled = SpeedKmh(*truck);
    EXPECT_NEAR(settled, GetParam().topSpeed, GetParam().topSpeed * 0.03f);
    EXPECT_LE(fastest, GetParam().topSpeed * 1.03f) << "no overshoot past the limit either";
    // Yaw is folded at 360 because a slight turn to the left can read as 359.8, which is 0.2
    // degrees off straight and not 359.8.
    const float yaw = truck->transform()->eulerAngles().y;
    EXPECT_LT(std::min(yaw, 360.0f - yaw), 0.5f) << "it drives straight";
}

INSTANTIATE_TEST_SUITE_P(Table, TopSpeed,
                         ::testing::Values(SpeedSetting{"Early0", 260, 65}, SpeedSetting{"Early1", 280, 75},
                                           SpeedSetting{"Early2", 320, 90}, SpeedSetting{"Late0", 240, 85},
                                           SpeedSetting{"Late1", 260, 90}, SpeedSetting{"Late2", 300, 105},
                                           SpeedSetting{"Pulling", 850, 55}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- braking ----

TEST_F(VehicleTest, BrakingFrom50StopsWithinTheDistanceTheFrictionAllows) {
    Ground();
    VehicleController* truck = Truck();
    // Set above the 50 the test brakes from, so the limiter does not hold the truck short of it.
    truck->topSpeed = 60.0f;
    Seconds(0.5f);
    truck->inputs.throttle = 1.0f;
    while (SpeedKmh(*truck) < 50.0f && Time::time < 60.0f) Frames(1);
    // The loop above also ends when the clock reaches 60 s, so this tells a truck that got to
    // speed from one that never did.
    ASSERT_GE(SpeedKmh(*truck), 50.0f);
    const float v = SpeedKmh(*truck) / 3.6f;
    truck->inputs.throttle = 0.0f;
    truck->inputs.brake = 1.0f;
    const Vector3 start = truck->transform()->position();
    int steps = 0;
    // The cap of 2000 steps, 40 s of driving, ends the loop for a truck that never stops; the
    // distance check then fails instead of the test hanging.
    while (SpeedKmh(*truck) > 0.1f && steps < 2000) {
        Frames(1);
        ++steps;
    }
    const float distance = Vector3::Distance(start, truck->transform()->position());
    // Default friction values, so the bounds assume the truck's wheels use them too. From 50 km/h,
    // v is 13.9 m/s and v * v / (2 * gravity) about 9.8 m, which each bound divides by its
    // friction value.
    const WheelFriction tyre;
    // No shorter than the tyres' best grip allows, no longer than sliding on locked wheels.
    EXPECT_GE(distance, v * v / (2.0f * tyre.peak * gravity) * 0.95f);
    EXPECT_LE(distance, v * v / (2.0f * tyre.sliding * gravity) * 1.05f);
    EXPECT_NEAR(truck->transform()->position().x, 0.0f, 0.5f) << "it stops straight";
}

// ---- holding ----

TEST_F(VehicleTest, AHeldTruckHoldsOnTheSlope) {
    // A 12 % grade; the truck stands on it pointing uphill, held with drag
    // as the level controller holds it, no pedal pressed.
    Ground({0, -0.5f, 0}, {200, 1, 400}, -7.0f);
    VehicleController* truck = Truck({0, 0.4f, 0});
    // Pitched like the ground, so that all the wheels meet the slope evenly.
    truck->transform()->SetEulerAngles({-7.0f, 0, 0});
    truck->rigidbody()->SetDrag(50.0f);
    Seconds(2.0f);
    // Measured after two seconds, so the drop onto the wheels does not count as creeping.
    const Vector3 start = truck->transform()->position();
    Seconds(10.0f);
    EXPECT_LT(Vector3::Distance(start, truck->transform()->position()), 0.02f);
}

// Goes through two states on one slope: with the controller running and no input the truck must
// stay, and with the controller off and the wheels freed it must roll.
TEST_F(VehicleTest, ReleasedTruckOnTheSlopeWithTheEngineOffRollsBackOnlyWithoutItsBrakes) {
    Ground({0, -0.5f, 0}, {200, 1, 400}, -7.0f);
    VehicleController* truck = Truck({0, 0.4f, 0});
    truck->transform()->SetEulerAngles({-7.0f, 0, 0});
    Seconds(2.0f);
    const Vector3 start = truck->transform()->position();
    Seconds(3.0f);
    EXPECT_LT(Vector3::Distance(start, truck->transform()->position()), 0.02f) << "the parking brake holds";
    // Disabled before the brakes are cleared, so that the controller cannot put the brake torque
    // back on the next frame.
    truck->SetEnabled(false);
    for (const VehicleWheel& w : truck->wheels) w.collider->SetBrakeTorque(0.0f);
    Seconds(2.0f);
    // Uphill is +z, so rolling back lowers z.
    EXPECT_LT(truck->transform()->position().z, start.z - 1.0f);
}

// ---- steering and reverse ----

TEST_F(VehicleTest, FullLockTurnsAndTheBrakePedalReversesFromAStand) {
    Ground();
    VehicleController* truck = Truck();
    Seconds(0.5f);
    truck->inputs.throttle = 0.6f;
    truck->inputs.steer = 1.0f;
    Seconds(6.0f);
    const float yaw = truck->transform()->eulerAngles().y;
    EXPECT_GT(yaw, 60.0f) << "turned right";
    // Clears steering and throttle together, leaving the brake pedal as the sole input.
    truck->inputs = VehicleInputs{};
    truck->inputs.brake = 1.0f;
    Seconds(3.0f);
    // The first press brings the truck to a stand. Letting go for 0.2 s makes the second a new
    // press from standstill, and that one has to select gear -1 and drive backwards.
    truck->inputs.brake = 0.0f;
    Seconds(0.2f);
    truck->inputs.brake = 1.0f;
    Seconds(3.0f);
    EXPECT_EQ(truck->currentGear(), -1);
    EXPECT_LT(SpeedKmh(*truck), -2.0f);
}

TEST_F(VehicleTest, KilledEngineDoesNotPull) {
    Ground();
    VehicleController* truck = Truck();
    Seconds(0.5f);
    truck->KillEngine();
    truck->inputs.throttle = 1.0f;
    Seconds(2.0f);
    EXPECT_FALSE(truck->engineRunning());
    EXPECT_LT(std::fabs(SpeedKmh(*truck)), 0.5f);
    // The throttle is still fully down from before, so starting the engine is all it takes to move
    // off.
    truck->StartEngine();
    Seconds(2.0f);
    EXPECT_GT(SpeedKmh(*truck), 5.0f);
    EXPECT_GT(truck->engineRpm(), truck->def.idleRpm);
}

TEST_F(VehicleTest, HeadLightsFollowTheirSwitches) {
    Ground();
    VehicleController* truck = Truck();
    // The lamps take over their switches during a frame, so a frame has to run before each check.
    Frames(1);
    EXPECT_FALSE(truck->lowBeamHeadLights->activeSelf());
    truck->lowBeamHeadLightsOn = true;
    truck->highBeamHeadLightsOn = true;
    Frames(1);
    EXPECT_TRUE(truck->lowBeamHeadLights->activeSelf());
    EXPECT_TRUE(truck->highBeamHeadLights->activeSelf());
}

TEST_F(VehicleTest, ATruckShovedBelowItsWheelMountsSpringsBackUp) {
    // A crash can push the body down until the wheel mounts are in the road
    // and the chassis rests on it; the wheels must still find the road.
    Ground();
    VehicleController* truck = Truck();
    Seconds(3.0f);
    const float rest = truck->transform()->position().y;
    // The whole state is read and written back with just the height changed, which leaves position
    // and motion otherwise as they were at rest.
    RigidbodyState state = truck->rigidbody()->GetState();
    state.position.y = rest - 0.85f;
    truck->rigidbody()->SetState(state);
    // Lower than any height the truck can have, so the first frame replaces it.
    float highest = -1e9f;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        highest = std::max(highest, truck->transform()->position().y);
    }
    EXPECT_LT(highest, rest + 0.5f) << "pushed back up, not flung";
    EXPECT_NEAR(truck->transform()->position().y, rest, 0.03f);
}

TEST_F(VehicleTest, AVehicleWithoutWheelsWarnsOnce) {
    GameObject* go = scene().CreateGameObject("Cart");
    go->AddComponent<BoxCollider>();
    go->AddComponent<Rigidbody>();
    go->AddComponent<VehicleController>();
    Frames(3);
    // Three frames have run, so a warning repeated on each frame would count 3.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "VehicleController on 'Cart' has no wheels"), 1u);
}

}  // namespace
}  // namespace fc::test
