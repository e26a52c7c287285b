/*
 * Checks when animation events reach methods on the animator's object: how often, in which order,
 * with which arguments, and what happens when a state changes or nobody listens. A test builds a
 * one-second state with events, registers methods on the receiver, advances time and then compares
 * the recorded calls. Most tests run engine frames of a chosen length, while some call the
 * animator's Update directly to cover a long span in a single step. Methods have to be registered
 * before time advances, or the event finds no listener.
 */
#include "tests/engine/anim/AnimTestSupport.h"

#include <gmock/gmock.h>

namespace fc {
namespace {

using animtest::AnimTest;
using animtest::Receiver;
using ::testing::ElementsAre;

class AnimationEventTest : public AnimTest {
protected:
    // `state` on the base layer (1 s) with the given events, on an object with a Receiver.
    Animator* MakeWithEvents(bool loop, std::function<void(AnimatorState&)> events) {
        auto controller = AnimatorController::Create("Events");
        events(controller->AddState("Act", 1.0f, loop));
        // A second state for tests that leave the first one halfway through.
        controller->AddState("Other", 1.0f, true);
        Animator* animator = MakeAnimator(controller);
        // Events call methods on the animator's own object, so the receiver has to sit there too.
        receiver = animator->gameObject()->AddComponent<Receiver>();
        return animator;
    }

    // Null until MakeWithEvents or the test itself adds the component, so register methods only
    // after that.
    Receiver* receiver = nullptr;
};

// The ten further frames carry the clock to 3.6 s, far past the end of the one-second state, to
// show that a state that does not loop never fires the event again.
TEST_F(AnimationEventTest, FiresOnceOnTheFrameThatStepsOverIt) {
    MakeWithEvents(false, [](AnimatorState& s) { s.AddEvent(0.5f, "Step"); });
    receiver->Listen("Step");
    Frames(1, 0.3f);  // 0.3
    EXPECT_EQ(receiver->Count("Step"), 0);
    Frames(1, 0.3f);  // 0.6: stepped over 0.5
    ASSERT_EQ(receiver->Count("Step"), 1);
    EXPECT_EQ(receiver->calls[0].frame, 2);
    Frames(10, 0.3f);
    EXPECT_EQ(receiver->Count("Step"), 1);
}

// A single step of 5 s spans five lengths of the state, yet the event must not be counted once per
// length as it would be on a loop.
TEST_F(AnimationEventTest, OneLongFrameFiresAOneShotEventOnce) {
    Animator* animator = MakeWithEvents(false, [](AnimatorState& s) { s.AddEvent(0.5f, "Step"); });
    receiver->Listen("Step");
    animator->Update(5.0f);
    animator->Update(5.0f);
    EXPECT_EQ(receiver->Count("Step"), 1);
}

// The event is due at 0.25, 1.25, 2.25 and 3.25 s. With 0.1 s frames it is stepped over on
// reaching 0.3, 1.3, 2.3 and 3.3 s, hence frames 3, 13, 23 and 33.
TEST_F(AnimationEventTest, LoopingStateFiresOnEveryPass) {
    MakeWithEvents(true, [](AnimatorState& s) { s.AddEvent(0.25f, "FootStep"); });
    receiver->Listen("FootStep");
    Frames(35);  // 3.5 passes
    ASSERT_EQ(receiver->Count("FootStep"), 4);
    std::vector<int> frames;
    for (const auto& c : receiver->calls) frames.push_back(c.frame);
    EXPECT_THAT(frames, ElementsAre(3, 13, 23, 33));
}

// One step from 0 to 3 s passes 0.5, 1.5 and 2.5 s, so three calls come out of a single update.
TEST_F(AnimationEventTest, AFrameSpanningSeveralLoopsFiresOncePerPass) {
    Animator* animator = MakeWithEvents(true, [](AnimatorState& s) { s.AddEvent(0.5f, "FootStep"); });
    receiver->Listen("FootStep");
    animator->Update(3.0f);
    EXPECT_EQ(receiver->Count("FootStep"), 3);
}

// A step of 0.25 is exact in binary, so four of them land on 1.0 without rounding and the end
// event is tested right on its edge. The events are added last first, so the order of the calls
// does not come from the order of adding.
TEST_F(AnimationEventTest, EventsAtTheEdgesFireAtEntryAndAtTheEnd) {
    MakeWithEvents(false, [](AnimatorState& s) {
        s.AddEvent(1.0f, "End");
        s.AddEvent(0.0f, "Begin");
    });
    receiver->Listen("Begin");
    receiver->Listen("End");
    Frames(1, 0.25f);
    EXPECT_THAT(receiver->Names(), ElementsAre("Begin"));
    Frames(3, 0.25f);  // exactly 1.0
    EXPECT_THAT(receiver->Names(), ElementsAre("Begin", "End"));
    Frames(4, 0.25f);
    EXPECT_THAT(receiver->Names(), ElementsAre("Begin", "End"));
}

// 25 frames make 2.5 s, which holds three pass starts: 0, 1 and 2 s.
TEST_F(AnimationEventTest, EventAtZeroOnALoopFiresAtTheStartOfEachPass) {
    MakeWithEvents(true, [](AnimatorState& s) { s.AddEvent(0.0f, "Begin"); });
    receiver->Listen("Begin");
    Frames(25);  // entry, 1.0, 2.0
    EXPECT_EQ(receiver->Count("Begin"), 3);
}

// The events are added as 0.6, 0.2, 0.4, 0.5 and crossed in one update, so only sorting by time
// gives the expected order.
TEST_F(AnimationEventTest, EventsFireInTimeOrderWithTheirArguments) {
    Animator* animator = MakeWithEvents(false, [](AnimatorState& s) {
        s.AddEvent(0.6f, "Say", std::string("go"));
        s.AddEvent(0.2f, "Count", 3);
        s.AddEvent(0.4f, "Flag", true);
        s.AddEvent(0.5f, "Volume", 0.5f);
    });
    receiver->ListenString("Say");
    receiver->ListenInt("Count");
    receiver->ListenBool("Flag");
    // Receiver has no helper for float arguments, so the call is recorded by hand. The frame is
    // just 0 because only the names are compared, and std::to_string writes six decimals.
    receiver->RegisterMethod("Volume", [this](float v) {
        receiver->calls.push_back({"Volume(" + std::to_string(v) + ")", 0});
    });
    animator->Update(1.0f);
    EXPECT_THAT(receiver->Names(), ElementsAre("Count(3)", "Flag(true)", "Volume(0.500000)", "Say(go)"));
}

// The 0.5 s frame crosses both 0.2 and 0.3. The first callback switches state while the events are
// being delivered, and the second event must then be dropped.
TEST_F(AnimationEventTest, AnEventThatChangesStateStopsTheRestOfTheOldStatesEvents) {
    Animator* animator = MakeWithEvents(false, [](AnimatorState& s) {
        s.AddEvent(0.2f, "Jump");
        s.AddEvent(0.3f, "Late");
    });
    receiver->On("Jump", [animator] { animator->Play("Other"); });
    receiver->Listen("Late");
    Frames(1, 0.5f);
    EXPECT_THAT(receiver->Names(), ElementsAre("Jump"));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Other"));
}

// Play starts the state at 0.7, already beyond the event at 0.5, and the state does not loop back
// to it.
TEST_F(AnimationEventTest, PlayingOverAnEventDoesNotFireIt) {
    Animator* animator = MakeWithEvents(false, [](AnimatorState& s) { s.AddEvent(0.5f, "Step"); });
    receiver->Listen("Step");
    animator->Play("Act", 0, 0.7f);
    Frames(5);
    EXPECT_EQ(receiver->Count("Step"), 0);
}

TEST_F(AnimationEventTest, EventsOfBothStatesFireDuringACrossFade) {
    auto controller = AnimatorController::Create("Fade");
    controller->AddState("A", 1.0f, true).AddEvent(0.5f, "FromA");
    controller->AddState("B", 1.0f, true).AddEvent(0.1f, "FromB");
    Animator* animator = MakeAnimator(controller);
    receiver = animator->gameObject()->AddComponent<Receiver>();
    receiver->Listen("FromA");
    receiver->Listen("FromB");
    Frames(4);  // A at 0.4
    animator->CrossFadeInFixedTime("B", 0.5f);
    // After one frame both events would lie right on the step's edge, where rounding could decide;
    // the second frame takes both states clearly past them, still inside the 0.5 s fade.
    Frames(2);  // A passes 0.5, B passes 0.1
    EXPECT_EQ(receiver->Count("FromA"), 1);
    EXPECT_EQ(receiver->Count("FromB"), 1);
}

// Four seconds of looping reach the event four times, but the warning may appear only once.
TEST_F(AnimationEventTest, EventWithoutAReceiverIsLoggedOnce) {
    MakeWithEvents(true, [](AnimatorState& s) { s.AddEvent(0.5f, "NobodyListens"); });
    Frames(40);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "NobodyListens"), 1u);
}

}  // namespace
}  // namespace fc
