/*
 * Tests hitching a trailer to a truck in the physics world: parked on its leg, attached, driven
 * hard, detached, and left behind when the truck goes. Attach brings the kingpin onto the
 * coupling, creates the joint and lifts the landing leg; detaching undoes this. Each test starts
 * with the trailer parked behind the truck after a second of settling. The long drive uses Watch,
 * which steps the world and keeps the worst joint gap seen.
 */
#include "VehicleTestSupport.h"

#include "engine/physics/WheelCollider.h"
#include "kits/vehicle/TrailerHitch.h"

#include <algorithm>
#include <cmath>

namespace fc::test {
namespace {

class TrailerTest : public VehicleTest {
protected:
    void SetUp() override {
        // The order matters: the ground has to be there to stand on, and the trailer is placed
        // relative to the truck.
        Ground();
        truck = Truck();
        trailer = TrailerBehind(*truck);
        Seconds(1.0f);
    }

    PhysicsWorld& World() { return *PhysicsWorld::Current(); }

    // Runs `seconds`, keeping the worst kingpin-to-coupling distance.
    void Watch(float seconds) {
        // Adding 0.5 rounds to the nearest step. Without it a quotient just under a whole number
        // would lose a step, and Watch(step) could run none.
        const int steps = static_cast<int>(seconds / step + 0.5f);
        for (int i = 0; i < steps; ++i) {
            Frames(1);
            // Needs a live joint, so Watch is called only after Attach has succeeded.
            worst = std::max(worst, World().JointSeparation(trailer->joint()));
        }
    }

    float Heading() const { return truck->transform()->eulerAngles().y; }

    VehicleController* truck = nullptr;
    Trailer* trailer = nullptr;
    float worst = 0.0f;
};

TEST_F(TrailerTest, ParkedTrailerStandsOnItsLegAndBrakes) {
    const Vector3 start = trailer->transform()->position();
    Seconds(3.0f);
    EXPECT_FALSE(trailer->attached());
    EXPECT_LT(Vector3::Distance(start, trailer->transform()->position()), 0.2f);
    // Unhitched, every wheel must hold a brake torque, or the trailer could roll away.
    for (const Ref<WheelCollider>& w : trailer->wheels) EXPECT_GT(w->brakeTorque(), 0.0f);
}

TEST_F(TrailerTest, AttachPutsTheKingpinOnTheCoupling) {
    trailer->transform()->SetEulerAngles({0, 25, 0});  // parked askew
    Frames(2);
    TrailerHitchDef hitch;
    ASSERT_TRUE(trailer->Attach(*truck, hitch));
    EXPECT_TRUE(trailer->attached());
    // Checked before any frame, so Attach itself must move the askew trailer into place; the check
    // after the frame shows the joint holding it there.
    EXPECT_LT(Vector3::Distance(trailer->kingpinPosition(), trailer->couplingPosition()), 1e-3f);
    EXPECT_FALSE(trailer->landingLeg->activeSelf());
    Frames(1);
    EXPECT_LT(World().JointSeparation(trailer->joint()), 0.01f);
}

TEST_F(TrailerTest, KingpinStaysOnTheCouplingThroughAFullLockUTurnAndA30Stop) {
    ASSERT_TRUE(trailer->Attach(*truck, TrailerHitchDef{}));
    const float startHeading = Heading();
    truck->inputs.throttle = 0.5f;
    Watch(3.0f);
    truck->inputs.steer = 1.0f;
    // Round until the truck faces back the way it came.
    float turned = 0.0f;
    float last = Heading();
    for (int i = 0; i < 3000 && turned < 180.0f; ++i) {
        Watch(step);
        // Heading wraps at 360: going from 359 to 1 gives -358, which the correction turns into
        // +2. This works as long as one step turns less than 180 degrees.
        float delta = Heading() - last;
        if (delta < -180) delta += 360;
        if (delta > 180) delta -= 360;
        turned += delta;
        last = Heading();
    }
    ASSERT_GE(turned, 180.0f) << "the rig made its U-turn";
    (void)startHeading;
    truck->inputs.steer = 0.0f;
    truck->inputs.throttle = 1.0f;
    for (int i = 0; i < 3000 && truck->speed() < 30.0f; ++i) Watch(step);
    ASSERT_GE(truck->speed(), 30.0f);
    truck->inputs.throttle = 0.0f;
    truck->inputs.brake = 1.0f;
    for (int i = 0; i < 1000 && truck->speed() > 0.1f; ++i) Watch(step);
    EXPECT_LT(truck->speed(), 0.2f) << "it stopped";
    // Covers the whole run, from the first pull through the turn and the speeding up to the stop,
    // not just the end.
    EXPECT_LT(worst, 0.02f);
    EXPECT_TRUE(trailer->attached());
}

TEST_F(TrailerTest, HitchFromLevelDataFindsTheObjectsByName) {
    GameObject* go = scene().CreateGameObject("HitchVolume");
    auto* hitch = go->AddComponent<TrailerHitch>();
    ASSERT_TRUE(hitch->Attach());
    EXPECT_TRUE(trailer->attached());
    hitch->Detach();
    EXPECT_FALSE(trailer->attached());
    EXPECT_TRUE(trailer->landingLeg->activeSelf());
    // An unknown name must make Attach return false and log exactly one warning that contains it.
    hitch->def.trailer = "NoSuchTrailer";
    EXPECT_FALSE(hitch->Attach());
    EXPECT_EQ(logs.Count(LogLevel::Warning, "NoSuchTrailer"), 1u);
}

TEST_F(TrailerTest, TheTrailerParksWhenTheTruckGoesAway) {
    ASSERT_TRUE(trailer->Attach(*truck, TrailerHitchDef{}));
    Frames(5);
    // Nobody calls Detach here; the trailer has to notice the inactive truck, lower its leg and
    // give up the joint.
    truck->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_FALSE(trailer->attached());
    EXPECT_TRUE(trailer->landingLeg->activeSelf());
    EXPECT_FALSE(World().IsJointValid(trailer->joint()));
}

}  // namespace
}  // namespace fc::test
