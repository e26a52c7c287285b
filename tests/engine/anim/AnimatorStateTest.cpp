/*
 * Checks how an Animator moves between states and what it reports about them: conditions,
 * triggers, exit times, cross-fades, normalised time, and bad names or builder mistakes. Tests
 * build a controller, make an Animator from it and mostly run frames of 0.1 s. A layer starts in
 * the first state added to it, and many tests rely on that order. Play and the cross-fade calls
 * take effect at once, while conditions and exit times are weighed when a frame runs, so a frame
 * must follow a parameter change before the state can move.
 */
#include "tests/engine/anim/AnimTestSupport.h"

#include <string>

namespace fc {
namespace {

using animtest::AnimTest;

// ---- transitions driven by each kind of parameter ----

struct ConditionCase {
    // Also becomes the test's name, so it must be unique in the list and use only letters, digits
    // and underscores, as GoogleTest requires.
    const char* label;
    // Runs before the states and the transition are added, so the parameter exists by the time the
    // condition names it.
    std::function<void(AnimatorController&)> declare;   // the parameter, with its default
    std::function<void(AnimatorStateTransition&)> condition;
    std::function<void(Animator&)> notEnough;            // a change that must not move the state
    std::function<void(Animator&)> enough;               // a change that must
};

// Holds nothing of its own; it joins the animation fixture to the case list, so each case gets a
// new fixture.
class ConditionTest : public AnimTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTest, TransitionWaitsForItsCondition) {
    const ConditionCase& c = GetParam();
    auto controller = AnimatorController::Create("Cases");
    c.declare(*controller);
    controller->AddState("Idle", 1.0f, true);
    controller->AddState("Target", 1.0f, true);
    // Zero duration completes the change in the frame that takes it. With a fade, Idle would still
    // be the current state when the last check is made.
    c.condition(controller->AddTransition("Idle", "Target").WithDuration(0.0f));
    Animator* animator = MakeAnimator(controller);

    // The default values must not meet the condition. Otherwise the state would move here and the
    // later stages would prove nothing.
    Frames(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "moved on the default values";
    c.notEnough(*animator);
    Frames(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "moved on a value that does not meet it";
    c.enough(*animator);
    Frames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Target"));
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, ConditionTest,
    ::testing::Values(
        ConditionCase{"BoolIf", [](AnimatorController& c) { c.AddBool("Flag"); },
                      [](AnimatorStateTransition& t) { t.If("Flag"); },
                      [](Animator& a) { a.SetBool("Flag", false); }, [](Animator& a) { a.SetBool("Flag", true); }},
        ConditionCase{"BoolIfNot", [](AnimatorController& c) { c.AddBool("Flag", true); },
                      [](AnimatorStateTransition& t) { t.IfNot("Flag"); },
                      [](Animator& a) { a.SetBool("Flag", true); }, [](Animator& a) { a.SetBool("Flag", false); }},
        ConditionCase{"FloatGreater", [](AnimatorController& c) { c.AddFloat("Speed"); },
                      [](AnimatorStateTransition& t) { t.Greater("Speed", 0.5f); },
                      [](Animator& a) { a.SetFloat("Speed", 0.5f); }, [](Animator& a) { a.SetFloat("Speed", 0.6f); }},
        ConditionCase{"FloatLess", [](AnimatorController& c) { c.AddFloat("Speed", 1.0f); },
                      [](AnimatorStateTransition& t) { t.Less("Speed", 0.5f); },
                      [](Animator& a) { a.SetFloat("Speed", 0.5f); }, [](Animator& a) { a.SetFloat("Speed", 0.4f); }},
        ConditionCase{"IntEquals", [](AnimatorController& c) { c.AddInt("Gear"); },
                      [](AnimatorStateTransition& t) { t.Equals("Gear", 3); },
                      [](Animator& a) { a.SetInteger("Gear", 2); }, [](Animator& a) { a.SetInteger("Gear", 3); }},
        ConditionCase{"IntNotEqual", [](AnimatorController& c) { c.AddInt("Gear", 3); },
                      [](AnimatorStateTransition& t) { t.NotEqual("Gear", 3); },
                      [](Animator& a) { a.SetInteger("Gear", 3); }, [](Animator& a) { a.SetInteger("Gear", 4); }},
        ConditionCase{"IntGreater", [](AnimatorController& c) { c.AddInt("Gear"); },
                      [](AnimatorStateTransition& t) { t.Greater("Gear", 2.0f); },
                      [](Animator& a) { a.SetInteger("Gear", 2); }, [](Animator& a) { a.SetInteger("Gear", 3); }},
        ConditionCase{"IntLess", [](AnimatorController& c) { c.AddInt("Gear", 5); },
                      [](AnimatorStateTransition& t) { t.Less("Gear", 2.0f); },
                      [](Animator& a) { a.SetInteger("Gear", 2); }, [](Animator& a) { a.SetInteger("Gear", 1); }},
        ConditionCase{"Trigger", [](AnimatorController& c) { c.AddTrigger("Fire"); },
                      [](AnimatorStateTransition& t) { t.If("Fire"); },
                      [](Animator& a) { a.ResetTrigger("Fire"); }, [](Animator& a) { a.SetTrigger("Fire"); }},
        ConditionCase{"AllConditions",
                      [](AnimatorController& c) {
                          // Both conditions must hold together. notEnough sets Moving and leaves
                          // it set, so enough has only to raise Speed to 2, above the limit of 1.
                          c.AddBool("Moving");
                          c.AddFloat("Speed");
                      },
                      [](AnimatorStateTransition& t) { t.If("Moving").Greater("Speed", 1.0f); },
                      [](Animator& a) { a.SetBool("Moving", true); },
                      [](Animator& a) { a.SetFloat("Speed", 2.0f); }}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.label); });

// ---- triggers ----

class TriggerTest : public AnimTest {
protected:
    // Idle -> Shot on "Fire"; Shot (0.5 s) back to Idle at its end.
    TriggerTest() {
        controller->AddTrigger("Fire");
        controller->AddState("Idle", 1.0f, true);
        controller->AddState("Shot", 0.5f);
        controller->AddTransition("Idle", "Shot").If("Fire").WithDuration(0.0f);
        // Has an exit time and no condition, so Shot goes back by itself after 0.5 s, and entries
        // to Shot can be counted as uses of the trigger.
        controller->AddTransition("Shot", "Idle").WithExitTime(1.0f).WithDuration(0.0f);
        animator = MakeAnimator(controller);
    }

    // Frames run, counting how often Shot was entered.
    int ShotsOver(int frames) {
        // Counts the steps from another state into Shot, looking once after each frame. A shot
        // that ended and began again within one frame would not be counted.
        int shots = 0;
        for (int i = 0; i < frames; ++i) {
            engine.Frame(0.1f);
            const bool isShot = animator->GetCurrentAnimatorStateInfo(0).IsName("Shot");
            shots += isShot && !wasShot ? 1 : 0;
            // Kept in the fixture and not in a local, so that a shot running across two calls is
            // counted just once.
            wasShot = isShot;
        }
        return shots;
    }

    // Created by its member initialiser because the constructor's body already uses it.
    std::shared_ptr<AnimatorController> controller = AnimatorController::Create("Gun");
    Animator* animator = nullptr;
    bool wasShot = false;
};

TEST_F(TriggerTest, OneTriggerTakesOneTransition) {
    animator->SetTrigger("Fire");
    // Thirty frames are 3 s, room for several shots of 0.5 s. A count of 1 therefore shows that
    // the transition used the trigger up.
    EXPECT_EQ(ShotsOver(30), 1);
}

TEST_F(TriggerTest, TriggerWaitsUntilATransitionUsesIt) {
    animator->SetTrigger("Fire");
    // The count is dropped, but the call leaves wasShot true, so the shot under way is not counted
    // again below.
    ShotsOver(1);
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Shot"));
    // Shot has no transition on "Fire": the trigger waits for Idle.
    animator->SetTrigger("Fire");
    EXPECT_EQ(ShotsOver(30), 1) << "the second shot starts once Idle is back";
}

TEST_F(TriggerTest, ResetTriggerCancelsIt) {
    animator->SetTrigger("Fire");
    // No frame runs between the two calls, so no transition gets to see the trigger set.
    animator->ResetTrigger("Fire");
    EXPECT_EQ(ShotsOver(10), 0);
}

TEST_F(AnimTest, AnyStateTransitionFiresOnceAndDoesNotRestartItsState) {
    auto controller = AnimatorController::Create("Enemy");
    controller->AddTrigger("Death");
    controller->AddBool("Dead");
    controller->AddState("Run", 1.0f, true);
    controller->AddState("Death", 1.0f);
    controller->AddAnyStateTransition("Death").If("Death").WithDuration(0.0f);
    // The Bool stays true after the first entry, so this condition still holds while Death is
    // playing. It must not enter Death a second time.
    controller->AddAnyStateTransition("Death").If("Dead").WithDuration(0.0f);
    Animator* animator = MakeAnimator(controller);
    Frames(3);
    animator->SetTrigger("Death");
    animator->SetBool("Dead", true);
    Frames(1);
    ASSERT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Death"));
    // The frame that enters Death adds no time to it, so these five frames alone bring a 1 s state
    // to 0.5.
    Frames(5);
    // A restart would have put the time back near 0.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
}

// ---- exit time ----

TEST_F(AnimTest, ExitTimeLeavesAOneShotStateOnTheFrameItIsReached) {
    auto controller = AnimatorController::Create("Reload");
    controller->AddState("Reload", 1.0f);
    controller->AddState("Idle", 1.0f, true);
    // 0.75 lies between two frames, at 0.7 and 0.8, so rounding in the summed frame times cannot
    // move the result to another frame.
    controller->AddTransition("Reload", "Idle").WithExitTime(0.75f).WithDuration(0.0f);
    Animator* animator = MakeAnimator(controller);
    Frames(7);  // 0.7
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Reload"));
    Frames(1);  // 0.8
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimTest, ExitTimeOnALoopWaitsForTheNextPassWhenTheConditionComesLate) {
    auto controller = AnimatorController::Create("Walk");
    controller->AddBool("Halt");
    controller->AddState("Walk", 1.0f, true);
    controller->AddState("Stand", 1.0f, true);
    // On a loop the exit time is a moment that comes round in each pass, at 0.5, 1.5 and so on. It
    // is not a limit that stays met once passed, so both the condition and the next such moment
    // are needed.
    controller->AddTransition("Walk", "Stand").If("Halt").WithExitTime(0.5f).WithDuration(0.0f);
    Animator* animator = MakeAnimator(controller);
    Frames(6);  // 0.6: the first 0.5 is behind
    animator->SetBool("Halt", true);
    Frames(8);  // 1.4
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    Frames(1);  // 1.5
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Stand"));
}

// ---- cross-fades ----

TEST_F(AnimTest, CrossFadeInFixedTimeProgressesWithTheFrames) {
    auto controller = AnimatorController::Create("Soldier");
    controller->AddState("Idle", 2.0f, true);
    controller->AddState("Run", 0.8f, true);
    Animator* animator = MakeAnimator(controller);
    Frames(1);
    // The fade is under way as soon as this returns, with its progress at 0 until a frame runs.
    animator->CrossFadeInFixedTime("Run", 0.4f);
    EXPECT_TRUE(animator->IsInTransition(0));
    // Each frame is 0.1 of 0.4 s, a quarter of the fade. Until it ends, the source is still the
    // current state and the target is reported as the next one.
    for (float expected : {0.25f, 0.5f, 0.75f}) {
        Frames(1);
        ASSERT_TRUE(animator->IsInTransition(0));
        const AnimatorTransitionInfo info = animator->GetAnimatorTransitionInfo(0);
        EXPECT_NEAR(info.normalizedTime, expected, 1e-4f);
        EXPECT_EQ(info.nameHash, Animator::StringToHash("Run"));
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
        EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Run"));
    }
    Frames(1);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    // A hash of 0 stands for no state, so with the fade over there is no next state.
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).shortNameHash, 0);
    // Run played during the whole fade.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f / 0.8f, 1e-4f);
}

TEST_F(AnimTest, CrossFadeDurationIsAFractionOfTheCurrentStatesLength) {
    auto controller = AnimatorController::Create("Soldier");
    controller->AddState("Idle", 2.0f, true);
    controller->AddState("Run", 0.8f, true);
    Animator* animator = MakeAnimator(controller);
    // That gives a fade of 1 s, half done after five frames. Measured against Run's 0.8 s it would
    // last 0.4 s and be over by then.
    animator->CrossFade("Run", 0.5f);  // half of Idle's 2 s
    Frames(5);
    EXPECT_NEAR(animator->GetAnimatorTransitionInfo(0).normalizedTime, 0.5f, 1e-4f);
    EXPECT_EQ(animator->GetAnimatorTransitionInfo(0).durationUnit, DurationUnit::Normalized);
    Frames(5);
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimTest, ControllerTransitionWithNormalizedDurationFadesOverPartOfTheSource) {
    auto controller = AnimatorController::Create("Soldier");
    controller->AddBool("Go");
    controller->AddState("Idle", 2.0f, true);
    controller->AddState("Run", 1.0f, true);
    // The fade lasts 0.25 of Idle's 2 s, which is 0.5 s, and the offset makes Run start at
    // normalised time 0.5 instead of 0.
    controller->AddTransition("Idle", "Run").If("Go").WithNormalizedDuration(0.25f).WithOffset(0.5f);
    Animator* animator = MakeAnimator(controller);
    animator->SetBool("Go", true);
    Frames(1);
    ASSERT_TRUE(animator->IsInTransition(0));
    // The frame that takes the transition moves neither the fade nor the new state, so the offset
    // can be read back unchanged, and five more frames are needed to finish.
    EXPECT_NEAR(animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f) << "offset";
    Frames(4);  // 0.4 of the 0.5 s fade
    EXPECT_TRUE(animator->IsInTransition(0));
    Frames(1);
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimTest, CrossFadeMidFadeCarriesOnFromTheHeavierState) {
    struct Case {
        int framesIntoFade;  // of a 1 s fade A -> B
        const char* carriedOn;
    };
    // After 3 frames B weighs 0.3 and A 0.7, so A carries on; after 7 frames the weights are the
    // other way round. The even split at 0.5 is not covered.
    for (const Case c : {Case{3, "A"}, Case{7, "B"}}) {
        auto controller = AnimatorController::Create("Soldier");
        controller->AddState("A", 1.0f, true);
        controller->AddState("B", 1.0f, true);
        controller->AddState("C", 1.0f, true);
        Animator* animator = MakeAnimator(controller);
        animator->CrossFadeInFixedTime("B", 1.0f);
        Frames(c.framesIntoFade);
        animator->CrossFadeInFixedTime("C", 0.5f);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(c.carriedOn)) << c.framesIntoFade;
        EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("C"));
        // The new fade counts from its own start and takes over no progress from the one it
        // replaced.
        EXPECT_FLOAT_EQ(animator->GetAnimatorTransitionInfo(0).normalizedTime, 0.0f);
    }
}

// ---- time ----

TEST_F(AnimTest, NormalizedTimeCountsPassesAndFollowsEverySpeed) {
    auto controller = AnimatorController::Create("Wipers");
    controller->AddFloat("speed", 1.0f);
    // The state's speed and the parameter are multiplied, and the animator's own speed is
    // multiplied in on top.
    controller->AddState("Wipe", 0.5f, true).WithSpeed(2.0f).WithSpeedParameter("speed");
    Animator* animator = MakeAnimator(controller);
    Frames(6);  // 0.6 s x 2 / 0.5 s
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.4f, 1e-3f);
    animator->SetFloat("speed", 0.5f);
    animator->speed = 2.0f;
    // New speeds count only for time still to run: the 2.4 passes already made stay, and these
    // frames add 2.0.
    Frames(5);  // + 0.5 s x 2 x 0.5 x 2 / 0.5 s
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 4.4f, 1e-3f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).loop);
    // Reports the parameter's value alone, without the state's speed of 2 or the animator's speed
    // of 2.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).speedMultiplier, 0.5f);
}

TEST_F(AnimTest, OneShotStateKeepsCountingAfterItsEnd) {
    auto controller = AnimatorController::Create("Door");
    controller->AddState("Open", 0.5f);
    Animator* animator = MakeAnimator(controller);
    Frames(10);
    // One second in a 0.5 s state gives 2.0, not a value held at 1. The loop flag tells such an
    // overrun from real repeated passes.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.0f, 1e-3f);
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).loop);
}

TEST_F(AnimTest, PlayJumpsAtOnceAndNamesMayCarryTheLayer) {
    auto controller = AnimatorController::Create("Soldier");
    controller->AddState("Idle", 1.0f, true);
    controller->AddState("Death", 2.0f);
    Animator* animator = MakeAnimator(controller);
    Frames(2);
    // No frame runs before the checks: Play itself has to change what the state info reports.
    animator->Play("Death", 0, 0.25f);
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Death"));
    // The first layer's name for such lookups is "Base Layer", although the test never names it.
    EXPECT_TRUE(info.IsName("Base Layer.Death"));
    EXPECT_FALSE(info.IsName("Idle"));
    EXPECT_EQ(info.name, "Death");
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    // Layer -1 leaves the choice of layer to the animator. The time is in seconds here, so 1 s of
    // the 2 s state reads as 0.5.
    animator->PlayInFixedTime(Animator::StringToHash("Death"), -1, 1.0f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimTest, PlayWithoutALayerFindsTheFirstLayerHavingTheState) {
    auto controller = AnimatorController::Create("Soldier");
    controller->AddState("Idle", 1.0f, true);
    const int upper = controller->AddLayer("Upper");
    controller->AddState("Aim", 1.0f, true, upper);
    // Reload is the layer's second state, so finding it current later proves that Play moved the
    // layer there.
    controller->AddState("Reload", 1.0f, false, upper);
    Animator* animator = MakeAnimator(controller);
    animator->Play("Reload");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(upper).IsName("Reload"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(upper).IsName("Upper.Reload"));
    // The base layer must be left alone when the name is found in another layer.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// ---- bad names ----

TEST_F(AnimTest, UnknownNamesAreLoggedOnceAndChangeNothing) {
    auto controller = AnimatorController::Create("Soldier");
    controller->AddBool("IsRunning");
    controller->AddState("Idle", 1.0f, true);
    Animator* animator = MakeAnimator(controller);
    // Three rounds of the same mistakes must give one warning for each of them, and Play and
    // CrossFade share the warning for the name they both miss.
    for (int i = 0; i < 3; ++i) {
        animator->Play("Flying");
        animator->CrossFade("Flying", 0.2f);
        animator->SetBool("IsFlying", true);
        animator->SetFloat("IsRunning", 1.0f);  // a Bool, not a Float
    }
    EXPECT_EQ(logs.Count(LogLevel::Warning, "'Flying'"), 1u);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "'IsFlying'"), 1u);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "not a Float"), 1u);
    // The value of the wrong type was dropped and not converted: 1.0 did not turn the Bool on.
    EXPECT_FALSE(animator->GetBool("IsRunning"));
    EXPECT_FALSE(animator->GetBool("IsFlying"));
    Frames(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimTest, AnimatorWithoutControllerIgnoresEverything) {
    // The bare component never gets a controller, so the calls below have no parameters and no
    // states to work on.
    Animator* animator = GameObject::Create("Empty")->AddComponent<Animator>();
    animator->SetBool("Walk", true);
    animator->Play("Walk");
    Frames(2);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).shortNameHash, 0);
    EXPECT_FALSE(animator->IsInTransition(0));
    // Setting a parameter, playing a state and running two frames together log this once.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "no controller"), 1u);
}

TEST_F(AnimTest, BuilderMistakesAreLoggedAndHarmless) {
    auto controller = AnimatorController::Create("Broken");
    controller->AddState("Idle", 0.0f, true);   // no length
    controller->AddState("Idle", 1.0f);         // twice
    // The builder must return a transition to chain on even when the target is unknown, yet add
    // nothing to the state.
    controller->AddTransition("Idle", "Nowhere").WithDuration(0.0f);
    controller->AddAnyStateTransition("Nowhere").If("x");
    controller->AddState("Ghost", 1.0f, false, 7);  // no such layer
    EXPECT_EQ(controller->layer(0).states.size(), 1u);
    // The zero length given above was replaced by 1 s, which leaves a usable divisor for
    // normalised time.
    EXPECT_FLOAT_EQ(controller->layer(0).states[0].length, 1.0f);
    EXPECT_TRUE(controller->layer(0).states[0].transitions.empty());
    EXPECT_TRUE(controller->layer(0).anyStateTransitions.empty());
    // There are five bad calls above, so five is the least; further warnings are allowed.
    EXPECT_GE(logs.Count(LogLevel::Warning), 5u);
    Animator* animator = MakeAnimator(controller);
    Frames(3);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimTest, DampedFloatApproachesItsTarget) {
    auto controller = AnimatorController::Create("Soldier");
    controller->AddFloat("Speed");
    controller->AddState("Move", 1.0f, true);
    Animator* animator = MakeAnimator(controller);
    float previous = 0.0f;
    for (int i = 0; i < 10; ++i) {
        // The arguments are target, damping time and time step. The step is passed in, so ten
        // calls stand for 1 s without running a frame.
        animator->SetFloat("Speed", 1.0f, 0.3f, 0.1f);
        const float now = animator->GetFloat("Speed");
        EXPECT_GT(now, previous);
        // Damping must close in from below and never overshoot the target.
        EXPECT_LE(now, 1.0f);
        previous = now;
    }
    EXPECT_GT(previous, 0.9f);
}

}  // namespace
}  // namespace fc
