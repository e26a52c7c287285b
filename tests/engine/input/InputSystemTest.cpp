/*
 * Checks how queued events become the input snapshot of a frame: mouse and touches, keys and text,
 * axes and tilt, and finally recording and replay. Tests queue events with the Push and Inject
 * calls, run InputSystem::BeginFrame, and read the outcome through Input. A down or up edge lasts
 * one frame, and a press and release of one key or finger queued together are spread over two
 * frames so that polling code sees both. The state is static, so the fixtures reset it before and
 * after each test.
 */
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fc {
namespace {

// Smoothing is checked in multiples of this step: a key axis moves by 3 a second, so 0.15 a frame,
// and the tilt by 4 a second, so 0.2 a frame.
constexpr float dt = 0.05f;

class InputSystemTest : public ::testing::Test {
protected:
    void SetUp() override { InputSystem::Reset(); }
    void TearDown() override { InputSystem::Reset(); }

    static void Frame() { InputSystem::BeginFrame(dt); }

    // Looks a finger up by id, because an index into the touches follows the order of going down.
    // Returns null when the finger is absent. The pointer leads into the list behind
    // Input::touches(), so look it up again after each Frame().
    static const Touch* Finger(int fingerId) {
        for (const Touch& t : Input::touches()) {
            if (t.fingerId == fingerId) return &t;
        }
        return nullptr;
    }
};

TEST_F(InputSystemTest, LeftMouseIsFingerZeroThroughAllPhases) {
    InputSystem::PushMouseButton(0, true, 100, 200);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vector2(100, 200));
    EXPECT_EQ(t.deltaPosition, Vector2::zero);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));

    // Two motions in one frame fold into one move. The delta runs from the last frame's position,
    // (100, 200) to (130, 180), and not from the motion in between.
    InputSystem::PushMouseMotion(110, 190);
    InputSystem::PushMouseMotion(130, 180);
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vector2(130, 180));
    EXPECT_EQ(t.deltaPosition, Vector2(30, -20));
    EXPECT_FLOAT_EQ(t.deltaTime, 2 * dt);  // a stationary frame, then this one

    // A lifted finger stays in the list for one more frame as Ended, so the count is still 1 here
    // and drops to 0 only after the next frame.
    InputSystem::PushMouseButton(0, false, 130, 180);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputSystemTest, MouseMotionWithoutButtonMovesOnlyThePointer) {
    // With no button down there is no finger to move, so only the pointer position changes.
    InputSystem::PushMouseMotion(40, 50);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(40, 50));
}

TEST_F(InputSystemTest, ClickWithinOneFrameStillShowsBeganThenEnded) {
    InputSystem::PushMouseButton(0, true, 10, 10);
    InputSystem::PushMouseButton(0, false, 10, 10);
    // One finger cannot show two phases in a snapshot, so the release waits for the next frame and
    // the button still reads as held in this one.
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButton(0));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputSystemTest, RightButtonIsSecondFingerMirroredWhileLeftIsHeld) {
    InputSystem::PushMouseButton(0, true, 100, 100);
    Frame();
    // Goes down on the same spot as the left button; that spot, (100, 100), becomes the centre of
    // the mirroring.
    InputSystem::PushMouseButton(1, true, 100, 100);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    ASSERT_NE(Finger(1), nullptr);
    EXPECT_EQ(Finger(1)->phase, TouchPhase::Began);
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Stationary);

    InputSystem::PushMouseMotion(120, 90);
    Frame();
    EXPECT_EQ(Finger(0)->position, Vector2(120, 90));
    // Mirrored position is twice the press point minus the mouse: 200 - 120 = 80 and 200 - 90 =
    // 110.
    EXPECT_EQ(Finger(1)->position, Vector2(80, 110));  // pinch about the press point
    EXPECT_EQ(Finger(1)->deltaPosition, Vector2(-20, 10));

    // With only the right button held, finger 1 follows the mouse again.
    InputSystem::PushMouseButton(0, false, 120, 90);
    Frame();
    EXPECT_EQ(Finger(0)->phase, TouchPhase::Ended);
    InputSystem::PushMouseMotion(130, 90);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // The finger does not jump to the mouse at (130, 90). It keeps its place at (80, 110) and
    // takes on the mouse's movement of (10, 0).
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(90, 110));

    InputSystem::PushMouseButton(1, false, 130, 90);
    Frame();
    EXPECT_EQ(Finger(1)->phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputSystemTest, ScriptedDragRunsBeganMovedEndedOverFrames) {
    // The drag lasts two frames' worth of time, which gives two moves of half the distance each,
    // with a frame for Began before them and one for Ended after.
    InputSystem::InjectTouchDrag(0, 0, 100, 50, 2 * dt);
    struct Expected {
        TouchPhase phase;
        Vector2 position;
        Vector2 delta;
    };
    const std::vector<Expected> frames = {
        {TouchPhase::Began, {0, 0}, {0, 0}},
        {TouchPhase::Moved, {50, 25}, {50, 25}},
        {TouchPhase::Moved, {100, 50}, {50, 25}},
        {TouchPhase::Ended, {100, 50}, {0, 0}},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // Asked before the frame runs, so the gesture must still count as active while its Ended
        // is outstanding.
        EXPECT_TRUE(InputSystem::IsScriptedGestureActive());
        Frame();
        ASSERT_EQ(Input::touchCount(), 1);
        const Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.phase, frames[i].phase);
        EXPECT_EQ(t.position, frames[i].position);
        EXPECT_EQ(t.deltaPosition, frames[i].delta);
    }
    // The gesture is over as soon as Ended has been delivered, although that touch is still in the
    // current snapshot.
    EXPECT_FALSE(InputSystem::IsScriptedGestureActive());
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputSystemTest, TouchFeedKeepsFingersApartAndDerivesStationary) {
    InputSystem::PushTouch(7, TouchPhase::Began, 10, 10);
    InputSystem::PushTouch(3, TouchPhase::Began, 500, 10);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);  // order of going down
    EXPECT_EQ(Input::GetTouch(1).fingerId, 3);

    // Finger 7 gets no event in this frame. Its Stationary phase is worked out from that silence,
    // so a touch feed need not send one.
    InputSystem::PushTouch(3, TouchPhase::Moved, 520, 10);
    Frame();
    EXPECT_EQ(Finger(7)->phase, TouchPhase::Stationary);
    EXPECT_EQ(Finger(3)->phase, TouchPhase::Moved);

    // A cancelled finger is shown once with that phase and then leaves the list, just as an ended
    // one does.
    InputSystem::PushTouch(7, TouchPhase::Canceled, 10, 10);
    Frame();
    EXPECT_EQ(Finger(7)->phase, TouchPhase::Canceled);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
}

TEST_F(InputSystemTest, MovedForAnUnknownFingerBeginsItAndStrayEndIsIgnored) {
    // Finger 2 never went down, so its end makes no touch. Finger 4 is first heard of through a
    // move, which is turned into Began so that readers still see a touch start properly.
    InputSystem::PushTouch(2, TouchPhase::Ended, 5, 5);
    InputSystem::PushTouch(4, TouchPhase::Moved, 5, 5);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
}

TEST_F(InputSystemTest, QuickSecondTapNearTheFirstCountsUp) {
    InputSystem::InjectTouch(0, TouchPhase::Began, 100, 100);
    InputSystem::InjectTouch(0, TouchPhase::Ended, 100, 100);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
    Frame();  // ended
    // About 11 units from the first tap and two frames after it began, which is near and soon
    // enough to count as the second tap of a series.
    InputSystem::InjectTouch(0, TouchPhase::Began, 110, 95);
    InputSystem::InjectTouch(0, TouchPhase::Ended, 110, 95);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
    Frame();
    // More than 400 units from the last tap, so the count starts again at 1 and does not go on to
    // 3.
    InputSystem::InjectTouch(0, TouchPhase::Began, 400, 400);  // far away
    Frame();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
}

TEST_F(InputSystemTest, KeysGoDownAndUpOnceAndRepeatsOnlyRepeatText) {
    InputSystem::PushKey(KeyCode::Backspace, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_TRUE(Input::GetKey(KeyCode::Backspace));
    EXPECT_EQ(Input::inputString(), "\b");

    // A second down without an up in between is a repeat. It gives no new down edge, but each one
    // adds another backspace character to the text.
    InputSystem::PushKey(KeyCode::Backspace, true);  // auto-repeat
    InputSystem::PushKey(KeyCode::Backspace, true);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_TRUE(Input::GetKey(KeyCode::Backspace));
    EXPECT_EQ(Input::inputString(), "\b\b");

    InputSystem::PushKey(KeyCode::Backspace, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Backspace));
    EXPECT_FALSE(Input::GetKey(KeyCode::Backspace));
    EXPECT_EQ(Input::inputString(), "");
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Backspace));
}

TEST_F(InputSystemTest, InjectedKeyIsDownOneFrameAndUpTheNext) {
    // The name is matched without regard to case, and the one call queues both the press and the
    // release.
    ASSERT_TRUE(InputSystem::InjectKey("escape"));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputSystemTest, UnknownKeyNameIsRefusedWithALogLine) {
    LogCapture log;
    EXPECT_FALSE(InputSystem::InjectKey("Hyper"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Hyper"), 1u);
    Frame();
    // Starts at 1 to leave out the zero value and checks every other key, since a refused name
    // must not press anything at all.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
        EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(k)));
}

TEST_F(InputSystemTest, TypedTextAndEditingKeysKeepTheirOrder) {
    // Text and editing keys come through different calls but end up in one string in the order
    // they were queued. Backspace adds \b and Return adds \n, so the reader can apply the edits in
    // sequence.
    InputSystem::PushText("ab");
    InputSystem::PushKey(KeyCode::Backspace, true);
    InputSystem::PushText("\xC3\xA9");  // é
    InputSystem::PushKey(KeyCode::Return, true);
    Frame();
    EXPECT_EQ(Input::inputString(), "ab\b\xC3\xA9\n");
    Frame();
    EXPECT_EQ(Input::inputString(), "");
}

TEST(KeyCodeNames, ParseCanonicalNamesAndAliases) {
    struct Case {
        const char* name;
        std::optional<KeyCode> key;
    };
    // Covers names in either case, short forms, and plain names such as Shift that settle on the
    // left-hand key. The entries without a key must be refused, not mapped to something close.
    const Case cases[] = {
        {"Space", KeyCode::Space},        {"space", KeyCode::Space},       {"Escape", KeyCode::Escape},
        {"Esc", KeyCode::Escape},         {"A", KeyCode::A},               {"z", KeyCode::Z},
        {"7", KeyCode::Alpha7},           {"Alpha0", KeyCode::Alpha0},     {"F11", KeyCode::F11},
        {"f1", KeyCode::F1},              {"Enter", KeyCode::Return},      {"Return", KeyCode::Return},
        {"Left", KeyCode::LeftArrow},     {"UpArrow", KeyCode::UpArrow},   {"Backspace", KeyCode::Backspace},
        {"Shift", KeyCode::LeftShift},    {"Ctrl", KeyCode::LeftControl},  {"Tab", KeyCode::Tab},
        {"", std::nullopt},               {"F13", std::nullopt},           {"None", std::nullopt},
        {"AA", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseKeyCode(c.name), c.key);
    }
    // Every key's own name has to parse back to that key, so a key added without a matching name
    // fails here.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
        const auto key = static_cast<KeyCode>(k);
        EXPECT_EQ(ParseKeyCode(KeyCodeName(key)), key) << KeyCodeName(key);
    }
}

TEST_F(InputSystemTest, AxesFollowKeysWithSmoothingAndPushedAxesWin) {
    InputSystem::PushKey(KeyCode::D, true);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 3.0f * dt);
    // Eleven steps of 0.15 would come to 1.65; the axis stops at 1.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);

    // Reversing snaps through zero instead of gliding back.
    InputSystem::PushKey(KeyCode::D, false);
    InputSystem::PushKey(KeyCode::LeftArrow, true);
    Frame();  // different channels, so both land in this frame
    // One step from zero gives -0.15. Gliding back from 1 would have given 0.85.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -3.0f * dt);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);

    InputSystem::PushKey(KeyCode::W, true);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);

    // A pushed value beats the W key, which is still down, and reaches GetAxis without smoothing.
    InputSystem::PushAxis("Vertical", -0.25f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.25f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), -0.25f);
    // Pushing zero hands the axis back to the keys, so the held W counts again.
    InputSystem::PushAxis("Vertical", 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
}

TEST_F(InputSystemTest, UnknownAxisReadsZeroAndLogsOnce) {
    LogCapture log;
    // Both calls ask for the same unknown name, and they share a single warning.
    EXPECT_EQ(Input::GetAxis("Jump Height"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Jump Height"), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Jump Height"), 1u);
}

TEST_F(InputSystemTest, TiltFollowsArrowKeysOrAPushedAxis) {
    Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.0f);
    EXPECT_FLOAT_EQ(Input::acceleration().z, -1.0f);

    InputSystem::PushKey(KeyCode::LeftArrow, true);
    Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, -4.0f * dt);
    // Eleven steps of 0.2 would pass -1, so the tilt is held at its full value.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, -1.0f);
    EXPECT_NEAR(Input::acceleration().magnitude(), 1.0f, 1e-5f);

    // Overrides the arrow key that is still down, at once and without smoothing. The vector keeps
    // a length of 1, so an x of 0.6 leaves -0.8 for z.
    InputSystem::PushAxis("tilt", 0.6f);
    Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.6f);
    EXPECT_NEAR(Input::acceleration().z, -0.8f, 1e-5f);

    InputSystem::PushAxis("tilt", 7.0f);  // clamped to a full tilt
    Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, 1.0f);
}

TEST_F(InputSystemTest, GetTouchOutOfRangeLogsAndReturnsANullTouch) {
    LogCapture log;
    const Touch t = Input::GetTouch(3);
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_EQ(t.phase, TouchPhase::Canceled);
    EXPECT_EQ(log.Count(LogLevel::Warning, "GetTouch"), 1u);
}

TEST_F(InputSystemTest, ResetForgetsHeldStateAndQueuedEvents) {
    InputSystem::PushMouseButton(0, true, 1, 1);
    InputSystem::PushKey(KeyCode::Space, true);
    Frame();
    // By now the button and the key are held. The text and the drag are still waiting, so Reset
    // has to clear both kinds of state, and the frame after it would reveal any leftovers.
    InputSystem::PushText("queued");
    InputSystem::InjectTouchDrag(0, 0, 10, 10, 1.0f);
    InputSystem::Reset();
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::inputString(), "");
    EXPECT_FALSE(InputSystem::IsScriptedGestureActive());
}

TEST_F(InputSystemTest, MouseWheelSumsPerFrame) {
    InputSystem::PushMouseWheel(0, 1);
    InputSystem::PushMouseWheel(0, 2);
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
    // The wheel value is the movement within one frame, so it falls back to zero when no new event
    // arrives.
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2::zero);
}

}  // namespace
}  // namespace fc

namespace fc {
namespace {

// Keeps what the tap saw, frame by frame.
struct RecordingTap : InputFrameTap {
    std::vector<std::vector<InputEvent>> frames;
    std::vector<std::string> texts;
    // Events and text arrive as views, so both are copied to outlast the call. A Text event
    // carries only an offset and a length into textPool.
    void OnInputFrame(float, std::span<const InputEvent> events, std::string_view textPool) override {
        frames.emplace_back(events.begin(), events.end());
        for (const InputEvent& e : events)
            if (e.kind == InputEvent::Kind::Text) texts.emplace_back(textPool.substr(e.textBegin, e.textLength));
    }
};

class InputReplayTest : public ::testing::Test {
protected:
    void SetUp() override { InputSystem::Reset(); }
    void TearDown() override { InputSystem::Reset(); }
};

TEST_F(InputReplayTest, TheTapSeesEveryNewEventOnceADragsStepsAndText) {
    RecordingTap tap;
    InputSystem::SetFrameTap(&tap);
    InputSystem::InjectTouchDrag(0, 0, 100, 0, 0.1f);
    InputSystem::PushText("hi");
    // Two presses of one key in a frame: the second waits a frame, seen once.
    InputSystem::PushKey(KeyCode::Space, true);
    InputSystem::PushKey(KeyCode::Space, false);
    // The drag fills four frames: Began, two moves and Ended. The tap is called for the fifth as
    // well, though nothing new happens in it.
    for (int i = 0; i < 5; ++i) InputSystem::BeginFrame(dt);
    // The input system was given the address of a local, so it has to be detached before the tap
    // goes out of scope; the fixture's Reset runs only after that.
    InputSystem::SetFrameTap(nullptr);
    ASSERT_EQ(tap.frames.size(), 5u);
    ASSERT_EQ(tap.frames[0].size(), 4u);  // the text, the key down and up, the drag's Began
    // The drag's own event comes after the three that were queued directly.
    EXPECT_EQ(tap.frames[0][3].kind, InputEvent::Kind::Touch);
    EXPECT_EQ(tap.frames[0][3].phase, TouchPhase::Began);
    EXPECT_EQ(tap.texts, std::vector<std::string>{"hi"});
    EXPECT_EQ(tap.frames[1].size(), 1u);  // the drag's first move; the carried key up is not new
}

TEST_F(InputReplayTest, ReplayingShutsTheLiveFeedOutAndPlaysTheRecordedEvents) {
    InputSystem::PushKey(KeyCode::A, true);  // queued before the replay starts: dropped
    InputSystem::SetReplaying(true);
    // These three calls come from the live side while replaying, so neither the key, the text nor
    // the drag may show up below.
    InputSystem::PushKey(KeyCode::B, true);
    InputSystem::PushText("live");
    InputSystem::InjectTouchDrag(0, 0, 10, 10, 0.1f);
    InputEvent key;
    key.kind = InputEvent::Kind::Key;
    key.id = static_cast<int>(KeyCode::Space);
    key.down = true;
    InputSystem::PushRecorded(key);
    InputEvent text;
    text.kind = InputEvent::Kind::Text;
    // The characters are passed beside the event; the test leaves the event's own text offset and
    // length alone.
    InputSystem::PushRecorded(text, "played");
    InputSystem::BeginFrame(dt);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::B));
    EXPECT_EQ(Input::inputString(), "played");
    EXPECT_EQ(Input::touchCount(), 0);
    InputSystem::SetReplaying(false);
    // B has to be pushed again, because the press made during the replay was dropped and not kept
    // for later.
    InputSystem::PushKey(KeyCode::B, true);
    InputSystem::BeginFrame(dt);
    EXPECT_TRUE(Input::GetKey(KeyCode::B));
}

}  // namespace
}  // namespace fc
