/*
 * Feeds a scripted gamepad into the input system and checks what polling code reads back. Each
 * test queues pad state through ScriptedGamepad or InputSystem::PushRecorded, calls Frame() to
 * take a snapshot, and then queries Input, so a change shows only after the next Frame(). The
 * input state is static and outlives a test, which is why the fixture resets it on both sides.
 */
#include "engine/core/AllocationStats.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedGamepad.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

constexpr float dt = 0.02f;

class GamepadInputTest : public ::testing::Test {
protected:
    void SetUp() override { InputSystem::Reset(); }
    void TearDown() override { InputSystem::Reset(); }
    static void Frame() { InputSystem::BeginFrame(dt); }
};

TEST_F(GamepadInputTest, ATapIsDownInOneFrameAndUpInTheNext) {
    ScriptedGamepad::Connect();
    ScriptedGamepad::Tap(GamepadButton::A);
    Frame();
    EXPECT_TRUE(Input::padConnected());
    EXPECT_TRUE(Input::GetPadButtonDown(GamepadButton::A));
    EXPECT_TRUE(Input::GetPadButton(GamepadButton::A));
    // Nothing new is sent to the pad here: the release was part of the tap and shows one frame
    // later, so code that polls once a frame still sees the press.
    Frame();
    EXPECT_FALSE(Input::GetPadButtonDown(GamepadButton::A));
    EXPECT_TRUE(Input::GetPadButtonUp(GamepadButton::A));
    EXPECT_FALSE(Input::GetPadButton(GamepadButton::A));
    Frame();
    EXPECT_FALSE(Input::GetPadButtonUp(GamepadButton::A));
}

TEST_F(GamepadInputTest, ATriggerPastHalfWayHoldsItsButtonWithHysteresis) {
    // The same 0.45 gives two answers: coming from rest it does not press, but after 0.6 it keeps
    // the button held. Only the drop to 0.1 releases it.
    ScriptedGamepad::SetAxis(GamepadAxis::RightTrigger, 0.45f);
    Frame();
    EXPECT_FALSE(Input::GetPadButton(GamepadButton::RightTrigger));
    ScriptedGamepad::SetAxis(GamepadAxis::RightTrigger, 0.6f);
    Frame();
    EXPECT_TRUE(Input::GetPadButtonDown(GamepadButton::RightTrigger));
    ScriptedGamepad::SetAxis(GamepadAxis::RightTrigger, 0.45f);  // between the two thresholds: still held
    Frame();
    EXPECT_TRUE(Input::GetPadButton(GamepadButton::RightTrigger));
    ScriptedGamepad::SetAxis(GamepadAxis::RightTrigger, 0.1f);
    Frame();
    EXPECT_TRUE(Input::GetPadButtonUp(GamepadButton::RightTrigger));
    // The first 0.05 of travel is cut off and the rest is stretched back over 0 to 1, so 0.1 reads
    // as about 0.053.
    EXPECT_NEAR(Input::GetPadAxis(GamepadAxis::RightTrigger), (0.1f - 0.05f) / 0.95f, 1e-5f);
}

TEST_F(GamepadInputTest, SticksHaveARoundDeadZoneAndAreClamped) {
    // The left stick is 0.15 from its centre and reads as zero. The right stick's two 0.17 parts
    // make a length of about 0.24, which is outside the zone.
    ScriptedGamepad::SetAxis(GamepadAxis::LeftX, 0.15f);
    ScriptedGamepad::SetAxis(GamepadAxis::RightX, 0.17f);  // with y, past the round zone
    ScriptedGamepad::SetAxis(GamepadAxis::RightY, 0.17f);
    ScriptedGamepad::SetAxis(GamepadAxis::LeftTrigger, -1.0f);
    Frame();
    EXPECT_EQ(Input::GetPadAxis(GamepadAxis::LeftX), 0.0f);
    EXPECT_EQ(Input::GetPadAxisRaw(GamepadAxis::LeftX), 0.15f);
    EXPECT_GT(Input::GetPadAxis(GamepadAxis::RightX), 0.0f);
    EXPECT_NEAR(Input::GetPadAxis(GamepadAxis::RightX), Input::GetPadAxis(GamepadAxis::RightY), 1e-6f);
    // X goes back to zero so that the push is purely vertical and the clamped value is exactly -1.
    ScriptedGamepad::SetAxis(GamepadAxis::LeftX, 0.0f);
    ScriptedGamepad::SetAxis(GamepadAxis::LeftY, -3.0f);
    Frame();
    EXPECT_EQ(Input::GetPadAxis(GamepadAxis::LeftY), -1.0f);
    EXPECT_EQ(Input::GetPadAxisRaw(GamepadAxis::LeftTrigger), 0.0f);  // triggers rest at 0
}

TEST_F(GamepadInputTest, AControllerThatGoesReleasesEverythingItHeld) {
    ScriptedGamepad::Connect();
    ScriptedGamepad::Press(GamepadButton::X);
    ScriptedGamepad::SetAxis(GamepadAxis::LeftX, -0.9f);
    ScriptedGamepad::SetAxis(GamepadAxis::RightTrigger, 1.0f);
    Frame();
    // These assert because the checks after the disconnect mean nothing unless both buttons were
    // held first.
    ASSERT_TRUE(Input::GetPadButton(GamepadButton::X));
    ASSERT_TRUE(Input::GetPadButton(GamepadButton::RightTrigger));
    // No release is sent for X or the trigger; the up edge has to come from the disconnect itself.
    ScriptedGamepad::Disconnect();
    Frame();
    EXPECT_FALSE(Input::padConnected());
    EXPECT_FALSE(Input::GetPadButton(GamepadButton::X));
    EXPECT_TRUE(Input::GetPadButtonUp(GamepadButton::X));
    EXPECT_FALSE(Input::GetPadButton(GamepadButton::RightTrigger));
    EXPECT_EQ(Input::GetPadAxis(GamepadAxis::LeftX), 0.0f);
    EXPECT_EQ(Input::GetPadAxis(GamepadAxis::RightTrigger), 0.0f);
}

TEST_F(GamepadInputTest, ReplayingShutsTheLiveControllerOutButFeedsRecordedEvents) {
    InputSystem::SetReplaying(true);
    ScriptedGamepad::Press(GamepadButton::B);
    InputEvent recorded;
    recorded.kind = InputEvent::Kind::PadButton;
    recorded.id = static_cast<int>(GamepadButton::Y);
    recorded.down = true;
    InputSystem::PushRecorded(recorded);
    // Differs from the good event only in its id, so the id alone decides that it is dropped.
    InputEvent damaged = recorded;
    damaged.id = 999;  // out of range: dropped, never indexed
    InputSystem::PushRecorded(damaged);
    Frame();
    EXPECT_FALSE(Input::GetPadButton(GamepadButton::B));
    EXPECT_TRUE(Input::GetPadButton(GamepadButton::Y));
    InputSystem::SetReplaying(false);
}

TEST_F(GamepadInputTest, NamesParseBothWays) {
    for (int i = 0; i < gamepadButtonCount; ++i) {
        const auto b = static_cast<GamepadButton>(i);
        EXPECT_EQ(ParseGamepadButton(GamepadButtonName(b)), b);
    }
    // Short forms and lower case are accepted too, while an unknown name gives an empty result and
    // not some default button.
    EXPECT_EQ(ParseGamepadButton("rt"), GamepadButton::RightTrigger);
    EXPECT_EQ(ParseGamepadAxis("righty"), GamepadAxis::RightY);
    EXPECT_FALSE(ParseGamepadButton("Z"));
}

TEST_F(GamepadInputTest, SteadyFramesAllocateNothing) {
    ScriptedGamepad::Connect();
    Frame();
    // Warm-up rounds let buffers grow to their working size before counting starts. Each tap gets
    // two frames, one for the press and one for the release.
    for (int i = 0; i < 50; ++i) {
        ScriptedGamepad::Tap(GamepadButton::A);
        ScriptedGamepad::SetAxis(GamepadAxis::RightX, 0.5f);
        Frame();
        Frame();
    }
    AllocationStats::Enable();
    const auto before = AllocationStats::mainThreadAllocations();
    for (int i = 0; i < 200; ++i) {
        ScriptedGamepad::Tap(GamepadButton::A);
        // Cycles through 0, 0.3 and 0.6, so the axis really changes each round.
        ScriptedGamepad::SetAxis(GamepadAxis::RightX, static_cast<float>(i % 3) * 0.3f);
        Frame();
        Frame();
        (void)Input::GetPadAxis(GamepadAxis::RightX);
    }
    EXPECT_EQ(AllocationStats::mainThreadAllocations(), before);
}

}  // namespace
}  // namespace fc
