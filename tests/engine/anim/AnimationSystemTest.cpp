/*
 * Checks how the animation subsystem advances animators and timeline directors as engine frames
 * pass. The fixture starts one of each, and the tests change the time scale, the update mode or
 * the enabled state, then compare both clocks. With frames of 0.1 s and a time scale of 1, both
 * clocks gain 0.1 per frame. The last tests also watch how many components the subsystem counts as
 * they are disabled or destroyed.
 */
#include "engine/anim/PlayableDirector.h"
#include "tests/engine/anim/AnimTestSupport.h"

namespace fc {
namespace {

using animtest::AnimTest;

class AnimationSystemTest : public AnimTest {
protected:
    AnimationSystemTest() {
        controller->AddState("Idle", 1.0f, true);
        animator = MakeAnimator(controller);
        // Far longer than any test here runs, so the director does not reach its end.
        timeline->SetDuration(10.0);
        director = GameObject::Create("Cutscene")->AddComponent<PlayableDirector>();
        director->Play(timeline);
    }

    // The state lasts 1 s, so normalized time equals seconds played and can be compared directly
    // with the director's clock.
    float AnimatorTime() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }

    // Created before the constructor body runs, which needs both assets.
    std::shared_ptr<AnimatorController> controller = AnimatorController::Create("Soldier");
    std::shared_ptr<TimelineAsset> timeline = TimelineAsset::Create("Cutscene");
    Animator* animator = nullptr;
    PlayableDirector* director = nullptr;
};

// Three frames reach 0.3, ten paused frames add nothing, and the next one continues to 0.4 without
// catching up.
TEST_F(AnimationSystemTest, TimeScaleZeroFreezesAnimatorsAndDirectors) {
    Frames(3);
    Time::timeScale = 0.0f;
    Frames(10);
    EXPECT_NEAR(AnimatorTime(), 0.3f, 1e-4f);
    EXPECT_NEAR(director->time(), 0.3, 1e-6);
    Time::timeScale = 1.0f;
    Frames(1);
    EXPECT_NEAR(AnimatorTime(), 0.4f, 1e-4f);
    EXPECT_NEAR(director->time(), 0.4, 1e-6);
}

// 3 frames of 0.1 s at double speed give 0.6.
TEST_F(AnimationSystemTest, TimeScaleSpeedsBothUp) {
    Time::timeScale = 2.0f;
    Frames(3);
    EXPECT_NEAR(AnimatorTime(), 0.6f, 1e-4f);
    EXPECT_NEAR(director->time(), 0.6, 1e-6);
}

TEST_F(AnimationSystemTest, UnscaledModesKeepMovingWhileTheGameIsPaused) {
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    director->timeUpdateMode = DirectorUpdateMode::UnscaledGameTime;
    Time::timeScale = 0.0f;
    Frames(4);
    EXPECT_NEAR(AnimatorTime(), 0.4f, 1e-4f);
    EXPECT_NEAR(director->time(), 0.4, 1e-6);
}

TEST_F(AnimationSystemTest, ManualDirectorMovesOnlyWhenAdvanced) {
    director->timeUpdateMode = DirectorUpdateMode::Manual;
    Frames(5);
    EXPECT_DOUBLE_EQ(director->time(), 0.0);
    director->Advance(0.5f);
    EXPECT_NEAR(director->time(), 0.5, 1e-6);
}

// Disabling takes the animator off the subsystem's count but keeps its state time, so it stands at
// 0.2 and goes on to 0.3 once enabled again.
TEST_F(AnimationSystemTest, DisabledAndDestroyedComponentsAreNotStepped) {
    EXPECT_EQ(animation()->animatorCount(), 1);
    EXPECT_EQ(animation()->directorCount(), 1);
    Frames(2);
    animator->SetEnabled(false);
    Frames(5);
    EXPECT_NEAR(AnimatorTime(), 0.2f, 1e-4f);
    EXPECT_EQ(animation()->animatorCount(), 0);
    animator->SetEnabled(true);
    Frames(1);
    EXPECT_NEAR(AnimatorTime(), 0.3f, 1e-4f) << "picks up where it was";
    Object::Destroy(animator->gameObject());
    Object::Destroy(director->gameObject());
    Frames(2);
    EXPECT_EQ(animation()->animatorCount(), 0);
    EXPECT_EQ(animation()->directorCount(), 0);
}

// The event at 0.05 fires in the first frame, while the subsystem is still stepping its animators,
// and takes away another one.
TEST_F(AnimationSystemTest, ACallbackMayDisableAnotherAnimatorMidStep) {
    auto eventful = AnimatorController::Create("Eventful");
    eventful->AddState("Act", 1.0f, true).AddEvent(0.05f, "StopOther");
    Animator* first = MakeAnimator(eventful, "First");
    auto* receiver = first->gameObject()->AddComponent<animtest::Receiver>();
    Animator* second = MakeAnimator(controller, "Second");
    receiver->On("StopOther", [second] {
        Object::Destroy(second->gameObject());
        // Still uses the object after Destroy, so the test relies on Destroy not freeing it at
        // once.
        second->SetEnabled(false);
    });
    Frames(3);
    EXPECT_EQ(receiver->Count("StopOther"), 1);
    // The two left are the fixture's own animator and First.
    EXPECT_EQ(animation()->animatorCount(), 2);
}

}  // namespace
}  // namespace fc
