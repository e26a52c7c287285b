/*
 * Tests scene effects that run on their own once triggered: a swinging gate, camera shake, a dolly
 * zoom, exploding drums and a thrown model piece. The gate, shake, dolly and drum groups each have
 * a fixture that builds the objects in code at round positions, so expected angles, distances and
 * times can be worked out by hand. Tests then start the effect, run frames and read transforms,
 * flags or timers. The gate tests need BuildGate() after Build(), while the shake and dolly
 * fixtures are ready when the constructor ends.
 */
#include "CampaignTestSupport.h"

#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/campaign/DollyZoomEffect.h"
#include "game/campaign/DrumBlastBulletEffect.h"
#include "game/campaign/ModelExplosionEffect.h"
#include "game/campaign/SmartDoorController.h"
#include "kits/tween/Tween.h"
#include "kits/vehicle/Trailer.h"

#include <cmath>

namespace fc::test {
namespace {

// ---- gates ----

// A gate across the road at z = 30 facing +z: each wing hangs on its hinge at
// one post and reaches 4 m towards the other; the volume spans 10 m each way.
class GateTest : public CampaignTest {
protected:
    void BuildGate() {
        ActivationBatch batch;
        GameObject* root = Obj("Gate");
        root->transform()->SetPosition({0, 0, 30});
        auto* box = root->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({10, 5, 20});
        gate = root->AddComponent<SmartDoorController>();
        gate->leftBaseX = gate->leftBaseY = gate->rightBaseX = gate->rightBaseY = 0.0f;
        GameObject* left = Obj("LeftWing", root);
        // A hinge at x = 4 with its tip 4 m back puts the tip at x = 0, and the right wing mirrors
        // this, so the closed tips meet on the gate line. A quarter turn carries a tip 4 m along
        // z: the tip readings below are 0 when closed and 4 or -4 when fully open, with the sign
        // giving the direction.
        left->transform()->SetLocalPosition({4, 0, 0});
        leftTip = Obj("Tip", left)->transform();
        leftTip->SetLocalPosition({-4, 0, 0});
        GameObject* right = Obj("RightWing", root);
        right->transform()->SetLocalPosition({-4, 0, 0});
        rightTip = Obj("Tip", right)->transform();
        rightTip->SetLocalPosition({4, 0, 0});
        gate->leftDoor = left->transform();
        gate->rightDoor = right->transform();
    }
    // Where the wing tips stand along the road, from the gate.
    float LeftTipZ() const { return leftTip->position().z - 30.0f; }
    float RightTipZ() const { return rightTip->position().z - 30.0f; }

    // Holds a speed roughly, with a gap between the pedals: for 15 it gives throttle below 15,
    // coasts up to 18 and brakes above that, so the two do not fight. It sets the inputs once from
    // the present speed, so it has to be called again each frame.
    void Drive(float kmh) {
        const float now = truck()->speed();
        truck()->inputs.throttle = now < kmh ? 0.6f : 0.0f;
        truck()->inputs.brake = now > kmh + 3.0f ? 0.3f : 0.0f;
    }

    SmartDoorController* gate = nullptr;
    Transform* leftTip = nullptr;
    Transform* rightTip = nullptr;
};

TEST_F(GateTest, TheWingsSwingAwayFromTheTruckAndStayThatWayWhileTheTrailerPasses) {
    Build(0);
    BuildGate();
    Seconds(0.3f);
    gm->InsPanelOkFn();
    GameObject* trailerObject = MakeTrailer(scene());
    trailerObject->transform()->SetPosition({0, 0.2f, -8});
    Frames(2);
    ASSERT_TRUE(trailerObject->GetComponent<Trailer>()->Attach(*truck(), TrailerHitchDef{}));
    int sideSeen = 0;
    bool flipped = false;
    bool trailerWasInside = false;
    // The frame count is a cap: a rig that gets stuck ends in the assertion after the loop and not
    // in an endless run.
    for (int i = 0; i < 1500 && trailerObject->transform()->position().z < 60.0f; ++i) {
        Drive(15.0f);
        Frames(1);
        // Side 0 means closed and is left out, so flipped records a change from one open side to
        // the other.
        if (gate->openSide() != 0) {
            if (sideSeen == 0) sideSeen = gate->openSide();
            flipped |= gate->openSide() != sideSeen;
        }
        const float trailerZ = trailerObject->transform()->position().z;
        const float truckZ = truckObject->transform()->position().z;
        // The volume ends at z = 40, so a truck past 42 is beyond it while the trailer still
        // stands around the gate at 30. Tips more than 3 m out mean that each wing is open by more
        // than about 49 degrees.
        if (trailerZ > 22.0f && trailerZ < 36.0f && truckZ > 42.0f) {
            trailerWasInside = true;
            // The truck is out beyond the gate: the wings still stand on the far side.
            EXPECT_GT(LeftTipZ(), 3.0f);
            EXPECT_GT(RightTipZ(), 3.0f);
        }
    }
    ASSERT_TRUE(trailerWasInside) << "the rig never stood across the gate";
    EXPECT_EQ(sideSeen, -1) << "the truck came from behind the gate";
    EXPECT_FALSE(flipped);
    Seconds(1.0f);
    EXPECT_EQ(gate->openSide(), 0) << "closed once the trailer has left";
    EXPECT_NEAR(LeftTipZ(), 0.0f, 0.05f);
    EXPECT_NEAR(RightTipZ(), 0.0f, 0.05f);
}

TEST_F(GateTest, FromTheFrontTheWingsSwingBackAndOpenInTheirDurationWhileTheTruckWaits) {
    Build(0);
    BuildGate();
    Seconds(0.3f);
    GameObject* spot = Obj("Spot");
    // This spot is in front of the gate, inside the volume that ends at z = 40, and the truck is
    // turned to face the wings. Side 1 therefore means they swing towards negative z.
    spot->transform()->SetPosition({0, 0.2f, 36});
    spot->transform()->SetEulerAngles({0, 180, 0});
    gm->PlaceTruck(*spot->transform());
    Frames(2);
    ASSERT_EQ(gate->openSide(), 1);
    Seconds(gate->duration);
    // Every step of the stay asks the gate to open: the running tween is kept.
    EXPECT_NEAR(LeftTipZ(), -4.0f, 0.05f);
    EXPECT_NEAR(RightTipZ(), -4.0f, 0.05f);
    EXPECT_FALSE(Tween::IsTweening(gate->leftDoor.get()));
    Frames(10);
    EXPECT_EQ(Tween::activeCount(), 0) << "no tween per step while the truck waits";
    EXPECT_GE(gate->occupants(), 1);
}

TEST_F(GateTest, ATruckSwitchedOffInsideLeavesTheGateToClose) {
    Build(0);
    BuildGate();
    Seconds(0.3f);
    GameObject* spot = Obj("Spot");
    spot->transform()->SetPosition({0, 0.2f, 25});
    gm->PlaceTruck(*spot->transform());
    Frames(2);
    ASSERT_NE(gate->openSide(), 0);
    // The truck disappears without driving out, so the gate has to drop an occupant that did not
    // leave by moving; one kept by mistake would hold the wings open.
    truckObject->SetActive(false);
    Frames(2);
    EXPECT_EQ(gate->openSide(), 0);
}

// ---- camera shake ----

class ShakeTest : public CampaignTest {
protected:
    ShakeTest() {
        GameObject* rig = Obj("Rig");
        GameObject* camera = Obj("Camera", rig);
        camera->transform()->SetLocalPosition(rest);
        shake = camera->AddComponent<CameraShake>();
        shake->duration = 0.3f;
        shake->intensity = 0.2f;
        Frames(1);
    }
    Vector3 Local() const { return shake->transform()->localPosition(); }
    const Vector3 rest{0.0f, 1.6f, -0.5f};
    CameraShake* shake = nullptr;
};

TEST_F(ShakeTest, ARestartedShakeComesBackToTheFirstRest) {
    shake->Shake();
    Frames(5);
    ASSERT_GT(Vector3::Distance(Local(), rest), 1e-4f);
    // The assertion above makes sure the camera is off its rest when this restart comes. If a
    // restart took the shifted position as the new rest, the camera would stay displaced after the
    // last 0.3 s shake.
    shake->Shake();
    Frames(3);
    shake->Shake();
    Seconds(0.5f);
    EXPECT_LT(Vector3::Distance(Local(), rest), 1e-5f);
}

TEST_F(ShakeTest, AShakeOfNoDurationNeverMovesTheCamera) {
    shake->duration = 0.0f;
    shake->Shake();
    EXPECT_EQ(Local(), rest);
    Frames(2);
    EXPECT_EQ(Local(), rest);
}

TEST_F(ShakeTest, TheContinuousShakeJittersAroundItsRestAndPutsItBackWhenOff) {
    shake->shakeInUpdate = true;
    shake->ChangeUpdateBool(true);
    // The limits inside the loop would also hold for a camera that stands still, so the largest
    // offset is kept to show that it moved.
    float widest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        const Vector3 d = Local() - rest;
        EXPECT_LE(std::fabs(d.x), shake->intensity + 1e-5f);
        EXPECT_LE(std::fabs(d.y), shake->intensity + 1e-5f);
        EXPECT_FLOAT_EQ(d.z, 0.0f);
        widest = std::max(widest, d.magnitude());
    }
    EXPECT_GT(widest, 0.01f);
    shake->ChangeUpdateBool(false);
    Frames(2);
    EXPECT_LT(Vector3::Distance(Local(), rest), 1e-5f);
}

// ---- dolly zoom ----

class DollyTest : public CampaignTest {
protected:
    DollyTest() {
        GameObject* target = Obj("Target");
        GameObject* cameraObject = Obj("DollyCamera");
        cameraObject->transform()->SetPosition({0, 0, -10});
        camera = cameraObject->AddComponent<Camera>();
        camera->fieldOfView = 60.0f;
        dolly = cameraObject->AddComponent<DollyZoomEffect>();
        dolly->target = target->transform();
        dolly->dollySpeed = 1.0f;
        dolly->maxMoveValue = 2.5f;  // 2.5 m a second
        Frames(1);
    }
    float Distance() const { return std::fabs(dolly->transform()->position().z); }
    Camera* camera = nullptr;
    DollyZoomEffect* dolly = nullptr;
};

TEST_F(DollyTest, TheFirstFrameNarrowsTheViewAndMovingInWidensIt) {
    // 11.547 is 2 * 10 * tan(30), the height a 60 degree view covers at 10 m. The expected angles
    // fit 2 * atan(0.3 * height / distance): 38.21 degrees at 10 m and 69.4 at 5 m. The factor
    // 0.3, where plain geometry has 0.5, is why the first frame already narrows the view.
    EXPECT_NEAR(dolly->initialFrustumHeight, 11.547f, 0.01f);
    EXPECT_NEAR(camera->fieldOfView, 38.21f, 0.05f);
    dolly->ToogleForWardBool(true);
    Seconds(2.0f);
    dolly->ToogleForWardBool(false);
    EXPECT_NEAR(Distance(), 5.0f, 0.01f);
    EXPECT_NEAR(camera->fieldOfView, 69.4f, 0.1f);
    EXPECT_NEAR(DollyZoomEffect::ComputeFieldOfView(dolly->initialFrustumHeight, 5.0f), 69.4f, 0.1f);
}

TEST_F(DollyTest, TheCameraStopsWhereTheViewIsAHundredAndTwentyDegrees) {
    dolly->ToogleForWardBool(true);
    dolly->ToogleBackWardBool(true);  // forward wins
    // Eight seconds at 2.5 m a second would be 20 m, far past a target 10 m away. The camera stops
    // at 2 m, where 0.3 * 11.547 / 2 equals tan(60), half of the 120 degree limit.
    Seconds(8.0f);
    EXPECT_NEAR(Distance(), dolly->minimumDistance(), 0.01f);
    EXPECT_NEAR(dolly->minimumDistance(), 2.0f, 0.01f);
    EXPECT_NEAR(camera->fieldOfView, 120.0f, 0.05f);
    // Distance() drops the sign, so it cannot tell 2 m short of the target from 2 m beyond it;
    // these two checks can.
    EXPECT_GT(dolly->transform()->position().z, -10.0f) << "moved forward, not back";
    EXPECT_LT(dolly->transform()->position().z, 0.0f) << "never through the target";
    // The backward flag set earlier still holds and takes over once forward is off: 2 m plus one
    // second at 2.5 m a second gives 4.5 m.
    dolly->ToogleForWardBool(false);
    Seconds(1.0f);
    EXPECT_NEAR(Distance(), dolly->minimumDistance() + 2.5f, 0.02f) << "and back out again";
}

// ---- blasts ----

class BlastTest : public CampaignTest {
protected:
    DrumBlastBulletEffect* Drum(const char* name, const Vector3& at) {
        ActivationBatch batch;
        GameObject* drum = CreatePrimitive(scene(), PrimitiveType::Cylinder, name);
        drum->transform()->SetPosition(at);
        drum->AddComponent<BoxCollider>()->SetSize({1, 1.2f, 1});
        auto* effect = drum->AddComponent<DrumBlastBulletEffect>();
        effect->Gm = gm;
        // The blast is a child of the drum, so the drum object stays active while it plays and
        // just its mesh is hidden. That is why Shown() reads the renderer and not activeSelf().
        effect->blastParticle = Obj("Blast", drum, false);
        return effect;
    }
    // The second point gives a direction and not an end. At 80 m a second a bullet covers 1.6 m in
    // a fiftieth of a second, more than the depth of a drum, so without continuous detection it
    // could pass through between two steps.
    void Bullet(const Vector3& from, const Vector3& to) {
        GameObject* bullet = Obj("Bullet");
        bullet->SetTag("Bullet");
        bullet->transform()->SetPosition(from);
        bullet->AddComponent<SphereCollider>()->SetRadius(0.05f);
        auto* body = bullet->AddComponent<Rigidbody>();
        body->SetMass(0.02f);
        body->SetUseGravity(false);
        body->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        body->SetVelocity((to - from).normalized() * 80.0f);
    }
    static bool Shown(DrumBlastBulletEffect* d) { return d->GetComponent<MeshRenderer>()->enabled(); }
};

TEST_F(BlastTest, ADrumAndItsNeighbourBlowInTurnAndAreGoneTwoPointOneSecondsAfterTheHit) {
    Start(2);
    DrumBlastBulletEffect* a = Drum("DrumA", {0, 0.6f, 20});
    // Boxes 1 m wide with centres 1.5 m apart leave a gap of half a metre, so the bullets at x = 0
    // and x = 0.1 strike the first drum and the second goes up through the link alone.
    DrumBlastBulletEffect* b = Drum("DrumB", {1.5f, 0.6f, 20});
    a->isNearToOther = true;
    a->otherDrumBlastBulletEffect = b;
    Frames(1);
    Bullet({0, 0.6f, 15}, {0, 0.6f, 20});
    Bullet({0.1f, 0.6f, 15}, {0.1f, 0.6f, 20});  // a second bullet in the same step
    for (int i = 0; i < 20 && a->collisionCount == 0; ++i) Frames(1);
    ASSERT_EQ(a->collisionCount, 1);
    EXPECT_TRUE(a->blastParticle->activeSelf());
    EXPECT_FALSE(Shown(a));
    EXPECT_TRUE(Shown(b));
    Seconds(0.3f);
    EXPECT_TRUE(b->blastParticle->activeSelf());
    EXPECT_FALSE(Shown(b));
    EXPECT_EQ(b->collisionCount, 0) << "the neighbour's own count is left alone";
    // Counted from the hit, the drum is still there at 2.0 s and gone by 2.15 s. A drum without a
    // neighbour goes sooner, between 1.4 and 1.55 s in the next test.
    Seconds(1.7f);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    Seconds(0.15f);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(BlastTest, ALoneDrumIsGoneAfterOneAndAHalfSeconds) {
    Start(2);
    DrumBlastBulletEffect* a = Drum("DrumA", {0, 0.6f, 20});
    Frames(1);
    Bullet({0, 0.6f, 15}, {0, 0.6f, 20});
    for (int i = 0; i < 20 && a->collisionCount == 0; ++i) Frames(1);
    ASSERT_EQ(a->collisionCount, 1);
    Seconds(1.4f);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    Seconds(0.15f);
    EXPECT_FALSE(a->gameObject()->activeSelf());
}

TEST_F(BlastTest, APieceThrownByItsBlastFliesOffOnce) {
    Rigidbody* body = nullptr;
    ModelExplosionEffect* effect = nullptr;
    {
        ActivationBatch batch;
        GameObject* piece = CreatePrimitive(scene(), PrimitiveType::Box, "Piece");
        piece->transform()->SetPosition({0, 0.5f, 0});
        piece->AddComponent<BoxCollider>();
        body = piece->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        body->SetMass(2.0f);
        effect = piece->AddComponent<ModelExplosionEffect>();
    }
    Frames(1);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(effect->enabled());
    // Gravity alone would give a downward speed, so this upward one has to come from the blast. A
    // kinematic body does not react to forces, hence the release checked above, and the effect
    // being disabled keeps later updates from throwing the piece again.
    EXPECT_GT(body->velocity().y, 1.0f);
}

}  // namespace
}  // namespace fc::test
