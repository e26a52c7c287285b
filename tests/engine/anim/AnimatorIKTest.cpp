/*
 * Checks where a soldier's hands, elbow, head and spine end up once the animator has applied its
 * IK goals and look-at. The fixture plays an idle state without tracks, so the pose before IK is
 * the rest pose and expected positions can be worked out by hand. A test places its goals in a
 * hook that the animator calls during the frame; the bones are bent afterwards, and the test reads
 * world positions when the frame is over. Goals count only when set inside that hook and have to
 * be set again each frame.
 */
#include "tests/engine/anim/AnimTestSupport.h"
#include "tests/support/CaseName.h"

#include <gmock/gmock.h>

namespace fc {
namespace {

using animtest::AnimTest;
using animtest::Bone;
using animtest::MakeSoldierModel;
using ::testing::ElementsAre;

// Notes its callbacks and runs the test's hook inside OnAnimatorIK.
class IKUser : public Behaviour {
public:
    Animator* animator = nullptr;
    // Keeps the callbacks in the order they came, so tests can check the order within a frame as
    // well as the number of calls.
    std::vector<std::string> journal;
    std::function<void(Animator&, int)> onIK;
    std::function<void(Animator&)> onUpdate;

    void Update() override {
        journal.push_back("Update");
        if (onUpdate) onUpdate(*animator);
    }
    void LateUpdate() override { journal.push_back("LateUpdate"); }
    void OnAnimatorIK(int layer) override {
        journal.push_back("IK(" + std::to_string(layer) + ")");
        if (onIK) onIK(*animator, layer);
    }
};

const Vector3 rightShoulder{0.3f, 1.5f, 0.0f};
// Two bones of 0.3 m hang straight down from the shoulder: 1.5 - 0.3 - 0.3 = 0.9.
const Vector3 restRightHand{0.3f, 0.9f, 0.0f};

class AnimatorIKTest : public AnimTest {
protected:
    AnimatorIKTest() {
        controller->AddState("Idle", 1.0f, true);
        // Layer 0 needs the IK pass switched on, or OnAnimatorIK is not called and no goal takes
        // effect.
        controller->SetIKPass(0, true);
        animator = model->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(controller);
        user = model->AddComponent<IKUser>();
        user->animator = animator;
    }

    // The right hand pinned to `target` with full weight.
    void PinRightHand(const Vector3& target) {
        // The target is captured by value because the hook runs later, after this method has
        // returned.
        user->onIK = [target](Animator& a, int) {
            a.SetIKPosition(AvatarIKGoal::RightHand, target);
            a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        };
    }

    // World position, to be read after a frame, when IK has already moved the bones.
    Vector3 At(const char* bone) { return Bone(model, bone)->position(); }

    std::shared_ptr<AnimatorController> controller = AnimatorController::Create("Soldier");
    // Built after the base class has set up the engine, and before the constructor body adds
    // components to it.
    GameObject* model = MakeSoldierModel();
    Animator* animator = nullptr;
    IKUser* user = nullptr;
};

// The base layer is 0, so Face becomes 1 and Hands 2. Only 0 and 2 have an IK pass, which is why
// the journal skips IK(1).
TEST_F(AnimatorIKTest, OnAnimatorIKRunsAfterUpdateOncePerFramePerIKLayer) {
    controller->AddLayer("Face");  // no IK pass
    const int hands = controller->AddLayer("Hands", 1.0f, true);
    ASSERT_EQ(hands, 2);
    // Assigned again because two layers were added after the constructor first handed the
    // controller over.
    animator->SetRuntimeAnimatorController(controller);
    Frames(2);
    EXPECT_THAT(user->journal,
                ElementsAre("Update", "IK(0)", "IK(2)", "LateUpdate", "Update", "IK(0)", "IK(2)", "LateUpdate"));
}

TEST_F(AnimatorIKTest, GoalsAreAppliedAfterThePassFromTheAnimatedPose) {
    const Vector3 target{0.5f, 1.2f, 0.3f};
    std::vector<Vector3> seenInPass;
    user->onIK = [&](Animator& a, int) {
        seenInPass.push_back(Bone(model, "RightHand")->position());
        // Has to be read before SetIKPosition below, while the goal is still unset in this pass.
        EXPECT_LT(Vector3::Distance(a.GetIKPosition(AvatarIKGoal::RightHand), seenInPass.back()), 1e-4f)
            << "an unset goal reads the animated hand";
        a.SetIKPosition(AvatarIKGoal::RightHand, target);
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    };
    Frames(2);
    ASSERT_EQ(seenInPass.size(), 2u);
    // Each frame starts from the animated pose, not from last frame's IK.
    EXPECT_LT(Vector3::Distance(seenInPass[0], restRightHand), 1e-4f);
    EXPECT_LT(Vector3::Distance(seenInPass[1], restRightHand), 1e-4f);
    // Inside the pass the hand was still at rest, so the goal was applied only after the hook
    // returned.
    EXPECT_LT(Vector3::Distance(At("RightHand"), target), 1e-3f);
}

// The hook sets a goal in the first frame only. In the second the hand is back at rest and the
// weight reads 0, so a caller that wants to hold a pose must repeat its goal every frame.
TEST_F(AnimatorIKTest, GoalsLastOneFrame) {
    int frame = 0;
    user->onIK = [&](Animator& a, int) {
        if (frame++ > 0) return;
        a.SetIKPosition(AvatarIKGoal::RightHand, {0.6f, 1.5f, 0.2f});
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    };
    Frames(1);
    EXPECT_GT(Vector3::Distance(At("RightHand"), restRightHand), 0.1f);
    Frames(1);
    EXPECT_LT(Vector3::Distance(At("RightHand"), restRightHand), 1e-4f);
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
}

// Three calls per frame over three frames make nine misplaced calls, which must change nothing and
// share a single warning.
TEST_F(AnimatorIKTest, CallsOutsideTheIKPassAreIgnoredWithOneWarning) {
    user->onUpdate = [](Animator& a) {
        a.SetIKPosition(AvatarIKGoal::RightHand, {0.6f, 1.5f, 0.2f});
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        a.SetLookAtWeight(1.0f);
    };
    Frames(3);
    EXPECT_LT(Vector3::Distance(At("RightHand"), restRightHand), 1e-4f);
    EXPECT_FLOAT_EQ(animator->lookAtWeight(), 0.0f);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "outside OnAnimatorIK"), 1u);
}

TEST_F(AnimatorIKTest, WithoutAnIKPassNoCallbackRuns) {
    auto plain = AnimatorController::Create("Plain");
    plain->AddState("Idle", 1.0f, true);
    animator->SetRuntimeAnimatorController(plain);
    Frames(2);
    EXPECT_THAT(user->journal, ElementsAre("Update", "LateUpdate", "Update", "LateUpdate"));
}

struct ReachCase {
    const char* name;
    Vector3 target;
};

class TwoBoneReachTest : public AnimatorIKTest, public ::testing::WithParamInterface<ReachCase> {};

// The solver may only rotate the bones. Both are checked to be still 0.3 m long and the shoulder
// to be in place, since a hand on the target could also come from stretching or shifting the arm.
TEST_P(TwoBoneReachTest, HandReachesAReachableTargetAndBonesKeepTheirLengths) {
    const Vector3 target = GetParam().target;
    PinRightHand(target);
    Frames(1);
    EXPECT_LT(Vector3::Distance(At("RightHand"), target), 1e-3f);
    EXPECT_NEAR(Vector3::Distance(At("RightUpperArm"), At("RightForearm")), 0.3f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(At("RightForearm"), At("RightHand")), 0.3f, 1e-4f);
    EXPECT_LT(Vector3::Distance(At("RightUpperArm"), rightShoulder), 1e-5f) << "IK turns bones, never moves them";
}

// Each target lies within the arm's 0.6 m of the shoulder: InFront is 0.5 m away, AcrossTheChest
// about 0.57 and CloseToTheShoulder only about 0.12, which needs a sharply folded elbow.
INSTANTIATE_TEST_SUITE_P(Targets, TwoBoneReachTest,
                         ::testing::Values(ReachCase{"InFront", {0.3f, 1.2f, 0.4f}},  // the straight arm bends
                             ReachCase{"ToTheSide", {0.6f, 1.2f, 0.2f}},
                             ReachCase{"Overhead", {0.3f, 1.9f, 0.1f}},
                             ReachCase{"CloseToTheShoulder", {0.35f, 1.45f, 0.1f}},
                             ReachCase{"AcrossTheChest", {-0.1f, 1.3f, 0.35f}}),
                         fc::test::CaseName());

// The target is 1.2 m to the right of the shoulder, twice the arm's length. The hand stops at x =
// 0.3 + 0.6 = 0.9, on the straight line to it.
TEST_F(AnimatorIKTest, OutOfReachTheArmStretchesTowardsTheTarget) {
    PinRightHand({1.5f, 1.5f, 0.0f});
    Frames(1);
    EXPECT_LT(Vector3::Distance(At("RightHand"), {0.9f, 1.5f, 0.0f}), 1e-3f);
}

TEST_F(AnimatorIKTest, StartingFromABentArmTheElbowKeepsItsSide) {
    auto bent = AnimatorController::Create("Bent");
    bent->AddState("Hold", 1.0f, true)
        .Track("RightForearm", PoseProperty::LocalRotation)
        .Key(0.0f, {-60.0f, 0.0f, 0.0f});  // forearm raised forwards: the elbow points back
    bent->SetIKPass(0, true);
    animator->SetRuntimeAnimatorController(bent);
    // About 0.36 m from the shoulder, so the arm has to stay bent. In the plane of the bend the
    // elbow can lie on either side of the line to the hand, at z of about 0.02 or 0.28, and the
    // limit of 0.05 below accepts only the one behind.
    const Vector3 target{0.3f, 1.3f, 0.3f};
    PinRightHand(target);
    Frames(1);
    EXPECT_LT(Vector3::Distance(At("RightHand"), target), 1e-3f);
    EXPECT_LT(At("RightForearm").z, 0.05f) << "the elbow stays behind the line to the hand";
}

// Position and rotation have separate weights. Half weight leaves the hand midway between rest and
// target, at (0.3, 1.05, 0.2), while full rotation weight gives it exactly the grip's rotation.
TEST_F(AnimatorIKTest, WeightsBlendPositionAndRotation) {
    const Vector3 target{0.3f, 1.2f, 0.4f};
    const Quaternion grip = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    user->onIK = [&](Animator& a, int) {
        a.SetIKPosition(AvatarIKGoal::RightHand, target);
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 0.5f);
        a.SetIKRotation(AvatarIKGoal::RightHand, grip);
        a.SetIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
    };
    Frames(1);
    EXPECT_LT(Vector3::Distance(At("RightHand"), Vector3::Lerp(restRightHand, target, 0.5f)), 1e-3f);
    EXPECT_LT(Quaternion::Angle(Bone(model, "RightHand")->rotation(), grip), 0.05f);
    EXPECT_LT(Vector3::Distance(At("LeftHand"), {-0.3f, 0.9f, 0.0f}), 1e-4f) << "the other hand has no goal";
}

TEST_F(AnimatorIKTest, MissingChainIsLoggedOnceAndSkipped) {
    // The model has no legs, so none of these bone names can be found.
    animator->ikBones[static_cast<int>(AvatarIKGoal::LeftFoot)] = {"LeftThigh", "LeftShin", "LeftFoot"};
    // Makes the animator look its bones up again, now with the changed names.
    animator->Rebind();
    user->onIK = [](Animator& a, int) {
        a.SetIKPosition(AvatarIKGoal::LeftFoot, {0.0f, 0.0f, 1.0f});
        a.SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1.0f);
    };
    // The goal is asked for in each of the four frames, but the missing bone is reported once.
    Frames(4);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "LeftThigh"), 1u);
}

// ---- look-at ----

struct LookCase {
    const char* name;
    // The head's turn is weight times head times the full angle, limited by clamp: 0 leaves it
    // free, 1 holds it still.
    float weight, head, clamp;
    float expectedDegrees;  // how far the head turns towards a target 90 degrees to its right
};

class LookAtTest : public AnimatorIKTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAtTest, HeadTurnsByTheWeightsWithinTheClamp) {
    const LookCase c = GetParam();
    user->onIK = [c](Animator& a, int) {
        // The head is at height 1.0 + 0.6 = 1.6, so this point lies level with it and exactly 90
        // degrees to the right of forward.
        a.SetLookAtPosition({5.0f, 1.6f, 0.0f});
        // The arguments are overall, body, head, eyes and clamp. Body stays 0 so that the spine
        // cannot add to the head's turn.
        a.SetLookAtWeight(c.weight, 0.0f, c.head, 0.7f, c.clamp);
    };
    Frames(1);
    Transform* head = Bone(model, "Head");
    EXPECT_NEAR(Vector3::Angle(head->forward(), Vector3::forward), c.expectedDegrees, 0.1f);
    // Vector3::Angle has no sign, so a turn to the left would pass the check above. Cases that
    // expect no turn have no side to check.
    if (c.expectedDegrees > 0.0f) {
        EXPECT_GT(head->forward().x, 0.0f) << "turned towards the target";
    }
    EXPECT_LT(Quaternion::Angle(Bone(model, "Spine")->rotation(), Quaternion::identity), 0.05f) << "no body weight";
    EXPECT_FLOAT_EQ(animator->lookAtEyesWeight(), 0.7f);
}

// WeightTimesHead gives 0.7 * 0.7 * 90 = 44.1 degrees. With clamp 0.75 a quarter of the half
// circle is left, 180 * 0.25 = 45, which cuts the 90 degree turn short.
INSTANTIATE_TEST_SUITE_P(Weights, LookAtTest,
                         ::testing::Values(LookCase{"Full", 1.0f, 1.0f, 0.0f, 90.0f},
                                           LookCase{"HalfWeight", 0.5f, 1.0f, 0.0f, 45.0f},
                                           LookCase{"HalfHead", 1.0f, 0.5f, 0.0f, 45.0f},
                                           LookCase{"WeightTimesHead", 0.7f, 0.7f, 0.0f, 44.1f},
                                           LookCase{"ClampedByAQuarter", 1.0f, 1.0f, 0.75f, 45.0f},
                                           LookCase{"FullyClamped", 1.0f, 1.0f, 1.0f, 0.0f},
                                           LookCase{"NoWeight", 0.0f, 1.0f, 0.0f, 0.0f}),
                         fc::test::CaseName());

// The target is level with the spine at height 1.0 and 90 degrees to its right, so a body weight
// of 0.5 turns it by 45 degrees. The head weight is 0, leaving the turn to the spine alone.
TEST_F(AnimatorIKTest, BodyWeightTurnsTheSpine) {
    user->onIK = [](Animator& a, int) {
        a.SetLookAtPosition({5.0f, 1.0f, 0.0f});
        a.SetLookAtWeight(1.0f, 0.5f, 0.0f, 0.0f, 0.0f);
    };
    Frames(1);
    EXPECT_NEAR(Vector3::Angle(Bone(model, "Spine")->forward(), Vector3::forward), 45.0f, 0.1f);
}

}  // namespace
}  // namespace fc
