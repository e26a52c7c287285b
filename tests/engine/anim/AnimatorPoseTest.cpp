/*
 * Checks the pose an Animator writes to the bones of a soldier model: sampling between keys,
 * cross-fades, rest poses, layer weights, and tracks whose bone is missing or destroyed. Each test
 * builds a controller in code, attaches it to the fixture's model, runs frames of 0.1 s or a
 * zero-length update, and compares bones with values worked out by hand. States and layers are
 * added before the controller is attached. Many states hold a single key at time 0, so the
 * expected angle comes from blending and not from the moment of sampling.
 */
#include "tests/engine/anim/AnimTestSupport.h"
#include "tests/support/CaseName.h"

namespace fc {
namespace {

using animtest::AnimTest;
using animtest::Bone;
using animtest::MakeSoldierModel;

// Degrees between a bone's local rotation and Euler(x, 0, 0).
float PitchError(Transform* bone, float x) {
    // The angle has no sign and covers the whole rotation, so a bone turned about a wrong axis
    // counts as error too, not just one with the wrong pitch.
    return Quaternion::Angle(bone->localRotation(), Quaternion::Euler(x, 0.0f, 0.0f));
}

class AnimatorPoseTest : public AnimTest {
protected:
    // Adds a new Animator on each call, so a test calls it once and makes later controller changes
    // through the returned pointer.
    Animator* Attach(const std::shared_ptr<AnimatorController>& controller) {
        Animator* animator = model->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(controller);
        return animator;
    }
    // A state that holds the right upper arm at a pitch.
    static void HoldArm(AnimatorState& state, float pitch) {
        // With one key the track has the same value at any time, so callers can ignore how far the
        // state has played.
        state.Track("RightUpperArm", PoseProperty::LocalRotation).Key(0.0f, {pitch, 0.0f, 0.0f});
    }

    GameObject* model = MakeSoldierModel();
    // Must stay below model: members are initialised in declaration order, and this lookup needs
    // the model to exist.
    Transform* arm = Bone(model, "RightUpperArm");
};

struct KeyCase {
    const char* name;
    KeyInterpolation interpolation;
    float time;      // normalised
    float expected;  // degrees of pitch
};

class KeyInterpolationTest : public AnimatorPoseTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyInterpolationTest, RotationTrackSamplesBetweenItsKeys) {
    const KeyCase c = GetParam();
    auto controller = AnimatorController::Create("Wave");
    controller->AddState("Raise", 1.0f)
        .Track("RightUpperArm", PoseProperty::LocalRotation, c.interpolation)
        .Key(0.0f, {0.0f, 0.0f, 0.0f})
        .Key(1.0f, {-90.0f, 0.0f, 0.0f});
    Animator* animator = Attach(controller);
    // Play sets the normalised time itself, and the zero-length update then writes the pose
    // without moving that time on.
    animator->Play("Raise", 0, c.time);
    animator->Update(0.0f);
    EXPECT_LT(PitchError(arm, c.expected), 0.05f);
}

// Smooth follows 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625, so the pitch is about
// -14.06 degrees, while at 0.5 it meets the linear value. At 1.7 the state is past its end and
// does not loop, so the last key holds.
INSTANTIATE_TEST_SUITE_P(Keys, KeyInterpolationTest,
                         ::testing::Values(KeyCase{"LinearHalfway", KeyInterpolation::Linear, 0.5f, -45.0f},
                                           KeyCase{"LinearQuarter", KeyInterpolation::Linear, 0.25f, -22.5f},
                                           KeyCase{"SmoothQuarter", KeyInterpolation::Smooth, 0.25f, -90.0f * 0.15625f},
                                           KeyCase{"SmoothHalfway", KeyInterpolation::Smooth, 0.5f, -45.0f},
                                           KeyCase{"ConstantHoldsTheKey", KeyInterpolation::Constant, 0.9f, 0.0f},
                                           KeyCase{"LinearPastTheEnd", KeyInterpolation::Linear, 1.7f, -90.0f}),
                         fc::test::CaseName());

TEST_F(AnimatorPoseTest, PositionTrackMovesABoneAndALoopWraps) {
    auto controller = AnimatorController::Create("Crouch");
    controller->AddState("Bob", 1.0f, true)
        .Track("Spine", PoseProperty::LocalPosition)
        .Key(0.0f, {0.0f, 1.0f, 0.0f})
        .Key(0.5f, {0.0f, 0.5f, 0.0f})
        .Key(1.0f, {0.0f, 1.0f, 0.0f});
    Attach(controller);
    Frames(15);  // 1.5 passes: the bottom of the bob
    EXPECT_NEAR(Bone(model, "Spine")->localPosition().y, 0.5f, 1e-3f);
    // The track writes the spine alone. The head is read in world space, so it shows the drop only
    // if the parent's move carries through to it.
    EXPECT_NEAR(Bone(model, "Head")->position().y, 1.1f, 1e-3f) << "children ride along";
}

TEST_F(AnimatorPoseTest, CrossFadeBlendsThePosesByItsProgress) {
    auto controller = AnimatorController::Create("Soldier");
    HoldArm(controller->AddState("Idle", 1.0f, true), 0.0f);
    HoldArm(controller->AddState("Aim", 1.0f, true), -80.0f);
    Animator* animator = Attach(controller);
    Frames(1);
    // Each frame is a quarter of the 0.4 s fade from 0 to -80 degrees: one frame gives -20, two
    // give -40, and four complete it at -80.
    animator->CrossFadeInFixedTime("Aim", 0.4f);
    Frames(1);
    EXPECT_LT(PitchError(arm, -20.0f), 0.05f);
    Frames(1);
    EXPECT_LT(PitchError(arm, -40.0f), 0.05f);
    Frames(2);
    EXPECT_LT(PitchError(arm, -80.0f), 0.05f);
}

TEST_F(AnimatorPoseTest, ABoneTheCurrentStateDoesNotDriveReturnsToRest) {
    auto controller = AnimatorController::Create("Soldier");
    controller->AddState("Nod", 1.0f, true).Track("Head", PoseProperty::LocalRotation).Key(0.0f, {30.0f, 0.0f, 0.0f});
    // Still has no tracks, so nothing in it writes the head. The head gets back to identity only
    // if the animator restores the rest pose of bones that the current state leaves out.
    controller->AddState("Still", 1.0f, true);
    Animator* animator = Attach(controller);
    Transform* head = Bone(model, "Head");
    Frames(1);
    // Proves that the nod took hold; without it the last check would also pass for a head that had
    // never moved.
    EXPECT_GT(Quaternion::Angle(head->localRotation(), Quaternion::identity), 29.0f);
    animator->Play("Still");
    Frames(1);
    EXPECT_LT(Quaternion::Angle(head->localRotation(), Quaternion::identity), 0.05f);
}

TEST_F(AnimatorPoseTest, ANewControllerStartsFromTheTrueRestPose) {
    auto nodding = AnimatorController::Create("Nodding");
    nodding->AddState("Nod", 1.0f, true).Track("Head", PoseProperty::LocalRotation).Key(0.0f, {30.0f, 0.0f, 0.0f});
    Animator* animator = Attach(nodding);
    Frames(2);
    auto looking = AnimatorController::Create("Looking");
    looking->AddState("Still", 1.0f, true);
    looking->AddState("Look", 1.0f, true).Track("Head", PoseProperty::LocalRotation).Key(0.0f, {10.0f, 0.0f, 0.0f});
    // The head stands at 30 degrees at this moment. An animator that took the current pose as the
    // new rest pose would leave it there under Still, the state that Looking starts in.
    animator->SetRuntimeAnimatorController(looking);
    Frames(2);
    EXPECT_LT(PitchError(Bone(model, "Head"), 0.0f), 0.05f) << "Still leaves the head at rest, not where Nod left it";
}

TEST_F(AnimatorPoseTest, UpperLayerBlendsOverTheBaseByItsWeight) {
    auto controller = AnimatorController::Create("Soldier");
    AnimatorState& run = controller->AddState("Run", 1.0f, true);
    HoldArm(run, -80.0f);
    run.Track("Head", PoseProperty::LocalRotation).Key(0.0f, {20.0f, 0.0f, 0.0f});
    // At weight 0.5 the arm lies halfway between the base's -80 and this layer's 0, which is -40.
    // At weight 1 the upper pose replaces the base's on the bones it drives.
    const int upper = controller->AddLayer("Upper", 0.5f);
    HoldArm(controller->AddState("Lower", 1.0f, true, upper), 0.0f);
    Animator* animator = Attach(controller);
    Frames(1);
    EXPECT_LT(PitchError(arm, -40.0f), 0.05f);
    EXPECT_LT(PitchError(Bone(model, "Head"), 20.0f), 0.05f) << "the upper layer does not drive the head";
    animator->SetLayerWeight(upper, 1.0f);
    Frames(1);
    EXPECT_LT(PitchError(arm, 0.0f), 0.05f);
}

TEST_F(AnimatorPoseTest, MissingBoneIsLoggedOnceAndTheOtherTracksStillWork) {
    auto controller = AnimatorController::Create("Soldier");
    AnimatorState& wave = controller->AddState("Wave", 1.0f, true);
    wave.Track("Tail", PoseProperty::LocalRotation).Key(0.0f, {10.0f, 0.0f, 0.0f});
    HoldArm(wave, -30.0f);
    Attach(controller);
    // Five frames with one warning mean that a failed lookup is remembered and not reported again
    // on each frame.
    Frames(5);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "'Tail'"), 1u);
    EXPECT_LT(PitchError(arm, -30.0f), 0.05f);
}

TEST_F(AnimatorPoseTest, BonesFoundByPathAndDestroyedBonesAreSkipped) {
    auto controller = AnimatorController::Create("Soldier");
    AnimatorState& state = controller->AddState("Pose", 1.0f, true);
    // A track may name its bone by a path from the model, as here, or by the bare name, as in the
    // other tests.
    state.Track("Spine/RightUpperArm", PoseProperty::LocalRotation).Key(0.0f, {-50.0f, 0.0f, 0.0f});
    state.Track("Head", PoseProperty::LocalScale).Key(0.0f, {2.0f, 2.0f, 2.0f});
    Attach(controller);
    Frames(1);
    EXPECT_LT(PitchError(arm, -50.0f), 0.05f);
    EXPECT_NEAR(Bone(model, "Head")->localScale().x, 2.0f, 1e-4f);
    // The head's track stays in the playing state after its bone has gone, and the arm's track
    // beside it must go on working.
    Object::Destroy(Bone(model, "Head")->gameObject());
    Frames(3);  // no crash writing to a bone that has gone
    EXPECT_LT(PitchError(arm, -50.0f), 0.05f);
}

}  // namespace
}  // namespace fc
