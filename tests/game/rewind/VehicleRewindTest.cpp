#include "RewindTestSupport.h"

#include "engine/core/SceneManager.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Random.h"
#include "game/rewind/RewindByKeyPress.h"
#include "game/rewind/VehicleRewind.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/VehicleController.h"
#include "kits/vehicle/VehiclePrefabs.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace fc::test {
namespace {

constexpr float step = 0.02f;

// The driver's hands at each physics step: away, a long left bend, a right
// one, then braking.
VehicleInputs InputsAt(int stepIndex) {
    VehicleInputs in;
    if (stepIndex < 100) {
        in.throttle = 1.0f;
    } else if (stepIndex < 250) {
        in.throttle = 0.7f;
        in.steer = -0.5f;
    } else if (stepIndex < 400) {
        in.throttle = 1.0f;
        in.steer = 0.35f;
    } else {
        in.brake = 0.6f;
        in.steer = 0.1f;
    }
    return in;
}

struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 velocity;
};

struct Outcome {
    Pose truck;
    Pose trailer;
};

Pose PoseOf(const Rigidbody& body) { return {body.position(), body.rotation(), body.velocity()}; }

bool BitEqual(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool BitEqual(const Quaternion& a, const Quaternion& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
bool BitEqual(const Pose& a, const Pose& b) {
    return BitEqual(a.position, b.position) && BitEqual(a.rotation, b.rotation) && BitEqual(a.velocity, b.velocity);
}

// A flat ground, the kit's truck with the trailer hitched, each tracked by a
// VehicleRewind, and the manager; then 10 s of scripted driving. With
// `rewindAt`, the manager rewinds 4 s there (a rewind over one step, as the
// slider or button do) and the inputs of 6..10 s are played again.
class Drive {
public:
    explicit Drive(std::uint32_t seed) {
        Random::InitState(seed);
        Time::fixedDeltaTime = step;
        Scene& scene = SceneManager::GetActiveScene();
        ActivationBatch batch;
        GameObject* ground = scene.CreateGameObject("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({2000, 1, 2000});
        truckObject = MakeTruck(scene);
        truckObject->transform()->SetPosition({0, 0.2f, 0});
        truckObject->AddComponent<VehicleRewind>();
        trailerObject = MakeTrailer(scene);
        trailerObject->transform()->SetPosition({0, 0.2f, -8});
        trailerObject->AddComponent<VehicleRewind>();
        manager = scene.CreateGameObject("RewindManager")->AddComponent<RewindManager>();
    }

    enum class Rewind { None, OverOneStep, Instant };

    Outcome Run(Rewind rewind) {
        engine.Frame(step);
        auto* truck = truckObject->GetComponent<VehicleController>();
        trailerObject->GetComponent<Trailer>()->Attach(*truck, TrailerHitchDef{});
        for (int i = 0; i < 500; ++i) StepWith(InputsAt(i));
        if (rewind != Rewind::None) {
            // 4 s is 199 records back: the state after the inputs of step 300.
            if (rewind == Rewind::Instant) {
                manager->InstantRewindTimeBySeconds(4.0f);
            } else {
                manager->StartRewindTimeBySeconds(4.0f);
                engine.Frame(step);
                manager->StopRewindTimeBySeconds();
            }
            for (int i = 301; i < 500; ++i) StepWith(InputsAt(i));
        }
        return {PoseOf(*truck->rigidbody()), PoseOf(*trailerObject->GetComponent<Rigidbody>())};
    }

private:
    void StepWith(const VehicleInputs& in) {
        truckObject->GetComponent<VehicleController>()->inputs = in;
        engine.Frame(step);
    }

    LogCapture logs{true, LogLevel::Warning};
    Engine engine;
    GameObject* truckObject = nullptr;
    GameObject* trailerObject = nullptr;
    RewindManager* manager = nullptr;
};

// Run B rewinds 4 s after 10 s of driving and plays the inputs of 6..10 s
// again. Two such runs are equal bit for bit. Against the run that never
// rewound, the truck and the trailer end where that run ended within float
// round-off, not bit for bit: the pose is recorded as the transform's float
// position and rotation, and the body's centre-of-mass frame rebuilt from
// them differs from the original in the last bits; 4 s of tyre friction
// carry that to some hundredths of a millimetre.
TEST(VehicleRewindDeterminism, ARewindAndReplayDrivesOnAsTheRunDid) {
    const Outcome a = Drive(7).Run(Drive::Rewind::None);
    for (const Drive::Rewind kind : {Drive::Rewind::OverOneStep, Drive::Rewind::Instant}) {
        SCOPED_TRACE(kind == Drive::Rewind::Instant ? "instant" : "over one step");
        const Outcome b1 = Drive(7).Run(kind);
        const Outcome b2 = Drive(7).Run(kind);
        EXPECT_TRUE(BitEqual(b1.truck, b2.truck));
        EXPECT_TRUE(BitEqual(b1.trailer, b2.trailer));

        const float truckOff = Vector3::Distance(a.truck.position, b1.truck.position);
        const float trailerOff = Vector3::Distance(a.trailer.position, b1.trailer.position);
        const float truckTurn = Quaternion::Angle(a.truck.rotation, b1.truck.rotation);
        const float trailerTurn = Quaternion::Angle(a.trailer.rotation, b1.trailer.rotation);
        std::printf("rewound and replayed: truck %.3g m and %.3g deg, trailer %.3g m and %.3g deg from the plain run\n",
                    truckOff, truckTurn, trailerOff, trailerTurn);
        EXPECT_LE(truckOff, 0.01f);
        EXPECT_LE(trailerOff, 0.01f);
        EXPECT_LE(truckTurn, 0.1f);
        EXPECT_LE(trailerTurn, 0.1f);
    }
    // It really drove: the bends took it far from the start.
    EXPECT_GT(a.truck.position.magnitude(), 30.0f);
}

// ---------------------------------------------------------------- with the fixture

class VehicleRewindTest : public RewindTest {
protected:
    VehicleRewindTest() {
        Scene& scene = SceneManager::GetActiveScene();
        ActivationBatch batch;
        GameObject* ground = scene.CreateGameObject("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({2000, 1, 2000});
        GameObject* go = MakeTruck(scene);
        go->transform()->SetPosition({0, 0.2f, 0});
        truck = go->GetComponent<VehicleController>();
        tracked = go->AddComponent<VehicleRewind>();
        tracked->trackAudio = true;
    }

    VehicleController* truck = nullptr;
    VehicleRewind* tracked = nullptr;
};

// Rewound, the truck's wheels, gear and rpm are those of the moment shown,
// not of the present.
TEST_F(VehicleRewindTest, TheDriveTrainAndWheelsAreThoseOfTheMomentShown) {
    RewindManager* manager = MakeManager();
    EXPECT_EQ(tracked->trackedWheelCount(), 6);
    truck->inputs.throttle = 1.0f;
    truck->inputs.steer = 0.6f;
    Seconds(3.0f);
    const VehicleControllerState before = truck->GetState();
    const WheelState frontBefore = truck->wheels[0].collider->GetState();
    const float speedBefore = truck->speed();
    truck->inputs = {};
    truck->inputs.brake = 1.0f;
    Seconds(3.0f);
    ASSERT_NE(truck->GetState().gear, before.gear);

    manager->StartRewindTimeBySeconds(3.02f);  // 150 records back: the moment the brake came on
    Steps(2);
    EXPECT_TRUE(truck->rigidbody()->isKinematic());
    const VehicleControllerState shown = truck->GetState();
    EXPECT_EQ(shown.gear, before.gear);
    EXPECT_EQ(shown.rpm, before.rpm);
    EXPECT_EQ(shown.steerAngle, before.steerAngle);
    EXPECT_EQ(shown.inputs.throttle, 1.0f);
    EXPECT_EQ(truck->wheels[0].collider->GetState().steerAngle, frontBefore.steerAngle);
    EXPECT_EQ(truck->wheels[0].collider->GetState().angularVelocity, frontBefore.angularVelocity);
    EXPECT_EQ(truck->wheels[0].collider->GetState().compression, frontBefore.compression);
    manager->StopRewindTimeBySeconds();
    EXPECT_FALSE(truck->rigidbody()->isKinematic());
    EXPECT_NEAR(truck->speed(), speedBefore, 0.05f);  // going on at the speed it had then
    ExpectNoProblems();
}

// After a rewind by the hold button the truck is settled: 0.2 s after the
// release it stands, near the pose it was rewound to.
TEST_F(VehicleRewindTest, AfterTheHoldButtonTheTruckStandsNearTheRewoundPose) {
    RewindManager* manager = MakeManager();
    RewindByKeyPress* button = nullptr;
    {
        ActivationBatch batch;
        button = GameObject::Create("RewindButton")->AddComponent<RewindByKeyPress>();
        button->playerVehicle = truck->rigidbody();
    }
    truck->inputs.throttle = 1.0f;
    Seconds(6.0f);
    const Vector3 then = tracked->transformBuffer()->ReadFromBuffer(3.0f).position;
    button->Startrewind();
    Seconds(3.0f);
    truck->inputs = {};  // the driver's hands are on the rewind button
    button->Stoprewind();
    Seconds(RewindByKeyPress::settlingSeconds + step);
    EXPECT_FALSE(manager->IsBeingRewinded());
    EXPECT_LT(truck->rigidbody()->velocity().magnitude(), 0.05f);
    EXPECT_LT(Vector3::Distance(truck->transform()->position(), then), 0.5f);
    ExpectNoProblems();
}

}  // namespace
}  // namespace fc::test
