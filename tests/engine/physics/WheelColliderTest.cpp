/*
 * Builds whole cars, steps the physics and compares suspension, drive, braking, steering and
 * replay with hand-calculated mechanics. A test lays the ground, adds a car, sets torques or steer
 * angles, lets frames pass and reads back body and wheel state. MakeCar collects the wheels in one
 * shared list, which ForEachWheel and the indexed steering calls rely on. One frame is 0.02 s, so
 * 50 frames make a second.
 */
#include "PhysicsTestSupport.h"

#include "engine/core/AllocationStats.h"
#include "engine/physics/WheelCollider.h"

#include <array>
#include <cmath>

namespace fc::test {
namespace {

constexpr float gravity = 9.81f;

// A box chassis of `mass` kg on four wheels at (±1, 0, ±1.5) of its centre,
// standing on a long flat ground (or one tilted by `slopeDegrees` about X,
// uphill towards +Z).
class WheelTest : public PhysicsTest {
protected:
    // Appends four wheels to the shared list, front pair first, so after one call indexes 0 and 1
    // are the wheels at z = +1.5 that the steering tests turn. A second car adds four more, and
    // ForEachWheel then reaches both.
    Rigidbody* MakeCar(const Vector3& position, float mass = 1200.0f, const WheelDef& def = CarWheel()) {
        GameObject* car = Object("Car", position);
        car->AddComponent<BoxCollider>()->SetSize({2.0f, 0.5f, 4.0f});
        Rigidbody* body = car->AddComponent<Rigidbody>();
        body->SetMass(mass);
        body->SetCenterOfMass({0, -0.2f, 0});
        const std::array<Vector3, 4> mounts = {{{-1, 0, 1.5f}, {1, 0, 1.5f}, {-1, 0, -1.5f}, {1, 0, -1.5f}}};
        for (const Vector3& m : mounts) {
            GameObject* go = GameObject::Create("Wheel");
            go->transform()->SetParent(car->transform(), false);
            go->transform()->SetLocalPosition(m);
            auto* wheel = go->AddComponent<WheelCollider>();
            wheel->SetDefinition(def);
            wheels.push_back(wheel);
        }
        return body;
    }

    // At rest each wheel carries 1200 * 9.81 / 4 = 2943 N, which presses this spring in by about
    // 0.074 m, well inside the 0.3 m of travel.
    static WheelDef CarWheel() {
        WheelDef def;
        def.radius = 0.4f;
        def.mass = 20.0f;
        def.suspension.spring = 40000.0f;
        def.suspension.damper = 4000.0f;
        def.suspension.travel = 0.3f;
        return def;
    }

    void Ground(float slopeDegrees = 0.0f, float friction = 1.0f) {
        BoxCollider* ground = StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(200, 1, 400));
        ground->transform()->SetEulerAngles({-slopeDegrees, 0, 0});
        PhysicMaterial m;
        m.dynamicFriction = friction;
        ground->SetMaterial(m);
    }

    void ForEachWheel(const std::function<void(WheelCollider&)>& fn) {
        for (WheelCollider* w : wheels) fn(*w);
    }

    std::vector<WheelCollider*> wheels;
};

TEST_F(WheelTest, SuspensionSettlesWhereTheSpringsCarryTheLoad) {
    Ground();
    Rigidbody* car = MakeCar({0, 1.0f, 0});
    Frames(150);
    // The even split holds because the mounts are symmetric about the centre of mass in X and Z;
    // lowering it in Y changes nothing at rest.
    const float expected = 1200.0f * gravity / 4.0f / CarWheel().suspension.spring;
    for (WheelCollider* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_NEAR(w->GetState().compression, expected, 0.01f);
    }
    EXPECT_NEAR(car->velocity().magnitude(), 0.0f, 0.01f);
}

TEST_F(WheelTest, MotorTorqueDrivesForwardAndTheWheelsRoll) {
    Ground();
    Rigidbody* car = MakeCar({0, 1.0f, 0});
    Frames(50);
    ForEachWheel([](WheelCollider& w) { w.SetMotorTorque(400.0f); });
    Frames(100);  // 2 s
    const Vector3 v = car->velocity();
    // 1600 N·m over 0.4 m is 4000 N on 1200 kg (+ spin-up of the wheels): ~3.2 m/s².
    EXPECT_GT(v.z, 5.0f);
    EXPECT_LT(v.z, 7.0f);
    EXPECT_NEAR(v.x, 0.0f, 0.05f);
    WheelCollider& w = *wheels[0];
    // At 6.4 m/s a 0.4 m wheel turns at 16 rad/s, about 153 rpm; a spinning wheel would read
    // higher and miss the tolerance.
    EXPECT_NEAR(w.rpm() * 6.2831853f / 60.0f * w.radius(), v.z, 0.1f) << "rolling without slip";
}

TEST_F(WheelTest, LockedWheelsSlideToAStopWithinTheSlidingFriction) {
    Ground();
    Rigidbody* car = MakeCar({0, 1.0f, 0});
    Frames(50);
    const float speed = 50.0f / 3.6f;
    car->SetVelocity({0, 0, speed});
    // Starts the wheels at road speed, 13.9 / 0.4 = 34.7 rad/s, before the brakes lock them.
    // Editing a copy of the current state keeps the settled suspension.
    ForEachWheel([speed](WheelCollider& w) {
        WheelState s = w.GetState();
        s.angularVelocity = speed / w.radius();
        w.SetState(s);
        w.SetBrakeTorque(20000.0f);
    });
    const float start = car->position().z;
    int steps = 0;
    while (car->velocity().z > 0.01f && steps < 1000) {
        Frames(1);
        ++steps;
    }
    const float distance = car->position().z - start;
    const WheelFriction f;
    // Tyres slide at the sliding grip; the ground (friction 1) averages in at the wheel solver's own values.
    const float slidingDistance = speed * speed / (2.0f * f.sliding * gravity);
    // Stopping distance is v²/(2μg), about 9.83 m divided by the grip: sliding grip gives the
    // upper bound, peak grip the lower, each with 5% slack.
    const float grippingDistance = speed * speed / (2.0f * f.peak * gravity);
    EXPECT_LE(distance, slidingDistance * 1.05f);
    EXPECT_GE(distance, grippingDistance * 0.95f);
}

TEST_F(WheelTest, BrakedWheelsHoldTheCarOnASlope) {
    Ground(10.0f);
    Rigidbody* car = MakeCar({0, 1.0f, 0});
    // The brakes are on before the car lands, and the start position is taken 2 s later, so the
    // drop is not counted as creep.
    ForEachWheel([](WheelCollider& w) { w.SetBrakeTorque(5000.0f); });
    Frames(100);
    const Vector3 start = car->position();
    Frames(500);  // 10 s
    EXPECT_LT(Vector3::Distance(car->position(), start), 0.01f);
}

TEST_F(WheelTest, FreeWheelsRollDownASlope) {
    Ground(10.0f);
    Rigidbody* car = MakeCar({0, 1.0f, 0});
    Frames(100);
    // Downhill is -Z; a = g sin 10° less rolling resistance.
    EXPECT_LT(car->velocity().z, -1.0f);
    EXPECT_NEAR(car->velocity().x, 0.0f, 0.05f);
}

TEST_F(WheelTest, SteeredWheelsTurnTheCarRight) {
    Ground();
    Rigidbody* car = MakeCar({0, 1.0f, 0});
    Frames(50);
    ForEachWheel([](WheelCollider& w) { w.SetMotorTorque(150.0f); });
    wheels[0]->SetSteerAngle(20.0f);
    wheels[1]->SetSteerAngle(20.0f);
    Frames(150);
    EXPECT_GT(car->position().x, 1.0f) << "positive steer turns towards +X";
    const float yaw = car->rotation().eulerAngles().y;
    EXPECT_GT(yaw, 10.0f);
    // A left turn fails however yaw wraps: -20° is below 10, and the same heading given as 340° is
    // above 180.
    EXPECT_LT(yaw, 180.0f);
}

TEST_F(WheelTest, AWheelWithoutABodyWarnsOnceAndDoesNothing) {
    Ground();
    GameObject* go = Object("LoneWheel", {0, 1, 0});
    go->AddComponent<WheelCollider>();
    Frames(5);
    // Exactly one warning over five frames, so it must not repeat with each step.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "has no Rigidbody"), 1u);
    EXPECT_FALSE(go->GetComponent<WheelCollider>()->isGrounded());
}

TEST_F(WheelTest, StateRoundTripReplaysTheSameMotion) {
    Ground();
    Rigidbody* car = MakeCar({0, 1.0f, 0});
    ForEachWheel([](WheelCollider& w) { w.SetMotorTorque(300.0f); });
    wheels[0]->SetSteerAngle(10.0f);
    wheels[1]->SetSteerAngle(10.0f);
    Frames(60);
    const RigidbodyState body = car->GetState();
    std::vector<WheelState> saved;
    for (WheelCollider* w : wheels) saved.push_back(w->GetState());
    Frames(40);
    const Vector3 first = car->position();
    // Body and wheels are rewound together: spin and compression left over from frame 100 would
    // push the restored body along another path. Torque and steer angle have not changed since the
    // save.
    car->SetState(body);
    for (size_t i = 0; i < wheels.size(); ++i) wheels[i]->SetState(saved[i]);
    Frames(40);
    EXPECT_NEAR(Vector3::Distance(car->position(), first), 0.0f, 1e-3f);
}

TEST_F(WheelTest, StepsAllocateNothingOnceWarm) {
    Ground();
    MakeCar({0, 1.0f, 0});
    MakeCar({5, 1.0f, 0});
    ForEachWheel([](WheelCollider& w) { w.SetMotorTorque(200.0f); });
    // Buffers may still grow in these 30 frames; only the 60 that follow are counted.
    Frames(30);
    AllocationStats::Enable();
    const auto before = AllocationStats::allocations();
    Frames(60);
    EXPECT_EQ(AllocationStats::allocations() - before, 0u);
}

}  // namespace
}  // namespace fc::test
