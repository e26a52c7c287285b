/*
 * Writes recordings with ReplayRecorder and reads them back with ReplayFile, so the two halves of
 * the format are checked against each other. A recording is a header, then frames, each opened by
 * BeginFrame and filled by OnInputFrame, and an end record and checksum that let Parse tell a
 * complete file from a cut or changed one. The tests cover the round trip, copies taken from a
 * recording in memory, one refusal per kind of spoilt file, the size limit and the cost of
 * recording a frame.
 */
#include "app/ReplayFile.h"
#include "app/ReplayRecorder.h"
#include "engine/core/AllocationStats.h"
#include "engine/input/Gamepad.h"
#include "engine/platform/LogCapture.h"
#include "tests/engine/platform/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fc::test {
namespace {

// Any text would do: it only has to be the same in the header and in the call to Parse. The
// refusal test for another build relies on it differing from 0.0.1.
const std::string build = "7.7.7";

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Binary mode and stream buffer iterators keep every byte, including those that look like
    // white space.
    return {std::istreambuf_iterator<char>(in), {}};
}

InputEvent Touch(TouchPhase phase, float x, float y) {
    InputEvent e;
    e.kind = InputEvent::Kind::Touch;
    e.id = 0;
    e.phase = phase;
    e.x = x;
    e.y = y;
    return e;
}

// Three frames: a click before the first, a touch in the second, typed text in the third.
std::string SmallRecording(const std::filesystem::path& dir, const std::string& version = build) {
    // The refusal tests cut and change bytes at offsets counted from the end of this file, so a
    // change to what is recorded here can move their damage to another place.
    const auto path = dir / "small.fcr";
    ReplayRecorder recorder(path.string());
    std::string why;
    EXPECT_TRUE(recorder.Open(why)) << why;
    ReplayHeader header;
    header.buildVersion = version;
    header.seed = 42;
    header.scene = "MainMenu";
    header.store = {{"TotalCash", std::int32_t{500}}, {"Volume", 0.5f}, {"Name", std::string("Ana")}};
    recorder.WriteHeader(header);
    // Noted before any frame has begun, the click is kept for the next one, so it is read back
    // with frame 1.
    recorder.NoteClick({10, 20});
    recorder.BeginFrame(0.016f);
    recorder.OnInputFrame(0.016f, {}, {});
    recorder.BeginFrame(0.017f);
    const InputEvent touch = Touch(TouchPhase::Began, 300, 400);
    recorder.OnInputFrame(0.017f, {&touch, 1}, {});
    recorder.BeginFrame(0.018f);
    InputEvent text;
    text.kind = InputEvent::Kind::Text;
    // Start 2 and length 3 pick "abc" out of "xxabc". The two leading characters show that the
    // offset is followed and not just the start of the buffer.
    text.textBegin = 2;
    text.textLength = 3;
    recorder.OnInputFrame(0.018f, {&text, 1}, "xxabc");
    // The recorder still exists when the file is read on the next line, so Finish alone has to
    // bring every byte to the file.
    EXPECT_TRUE(recorder.Finish());
    return ReadAll(path);
}

TEST(ReplayFileTest, AFileReadsBackAsRecorded) {
    TempDir dir;
    std::string why;
    std::optional<ReplayFile> file = ReplayFile::Parse(SmallRecording(dir.path()), build, why);
    ASSERT_TRUE(file) << why;
    EXPECT_EQ(file->header().seed, 42u);
    EXPECT_EQ(file->header().scene, "MainMenu");
    EXPECT_EQ(std::get<std::int32_t>(file->header().store.at("TotalCash")), 500);
    EXPECT_EQ(std::get<float>(file->header().store.at("Volume")), 0.5f);
    EXPECT_EQ(std::get<std::string>(file->header().store.at("Name")), "Ana");
    // The count is known before the first frame is read.
    EXPECT_EQ(file->frameCount(), 3u);

    ReplayFrame frame;
    ASSERT_TRUE(file->NextFrame(frame));
    ASSERT_EQ(frame.clicks.size(), 1u);
    EXPECT_EQ(frame.clicks[0].y, 20.0f);
    // Times and positions are compared exactly: a replay must step with the very same numbers, so
    // rounding would be a failure.
    EXPECT_EQ(frame.deltaTime, 0.016f);
    EXPECT_TRUE(frame.events.empty());
    ASSERT_TRUE(file->NextFrame(frame));
    ASSERT_EQ(frame.events.size(), 1u);
    EXPECT_EQ(frame.events[0].phase, TouchPhase::Began);
    EXPECT_EQ(frame.events[0].x, 300.0f);
    ASSERT_TRUE(file->NextFrame(frame));
    ASSERT_EQ(frame.events.size(), 1u);
    // The start and length read back refer to the text of the frame that was read, not to the
    // buffer given to the recorder, so the typed text is compared through them.
    EXPECT_EQ(frame.text.substr(frame.events[0].textBegin, frame.events[0].textLength), "abc");
    EXPECT_FALSE(file->NextFrame(frame));
}

TEST(ReplayFileTest, ControllerEventsReadBackAsRecorded) {
    TempDir dir;
    const auto path = dir.path() / "pad.fcr";
    {
        // The inner block ends the recorder's life before the file is read.
        ReplayRecorder recorder(path.string());
        std::string why;
        ASSERT_TRUE(recorder.Open(why)) << why;
        recorder.WriteHeader(ReplayHeader{build});
        // The meaning of id depends on the kind: a device number, a button or an axis. One event
        // of each kind shows that every kind keeps the fields it uses.
        InputEvent events[3];
        events[0].kind = InputEvent::Kind::PadDevice;
        events[0].id = 7;
        events[0].down = true;
        events[1].kind = InputEvent::Kind::PadButton;
        events[1].id = static_cast<int>(GamepadButton::Y);
        events[1].down = true;
        events[2].kind = InputEvent::Kind::PadAxis;
        events[2].id = static_cast<int>(GamepadAxis::RightX);
        events[2].x = -0.75f;
        recorder.BeginFrame(0.02f);
        recorder.OnInputFrame(0.02f, events, {});
        ASSERT_TRUE(recorder.Finish());
    }
    std::string why;
    std::optional<ReplayFile> file = ReplayFile::Parse(ReadAll(path), build, why);
    ASSERT_TRUE(file) << why;
    ReplayFrame frame;
    ASSERT_TRUE(file->NextFrame(frame));
    ASSERT_EQ(frame.events.size(), 3u);
    EXPECT_EQ(frame.events[0].kind, InputEvent::Kind::PadDevice);
    EXPECT_EQ(frame.events[0].id, 7);
    EXPECT_TRUE(frame.events[0].down);
    EXPECT_EQ(frame.events[1].kind, InputEvent::Kind::PadButton);
    EXPECT_EQ(frame.events[1].id, static_cast<int>(GamepadButton::Y));
    EXPECT_EQ(frame.events[2].kind, InputEvent::Kind::PadAxis);
    EXPECT_EQ(frame.events[2].x, -0.75f);
}

TEST(ReplayFileTest, AMemoryCopyIsACompleteFileMarkedWhereToWatchFromAndRecordingGoesOn) {
    TempDir dir;
    // At most 1 MiB is kept, far more than four small frames need. Unlike a recorder with a path,
    // this one is used without a call to Open.
    auto copy = ReplayRecorder::InMemory(1u << 20);
    copy->WriteHeader(ReplayHeader{build});
    const InputEvent touch = Touch(TouchPhase::Began, 5, 6);
    for (int i = 0; i < 3; ++i) {
        copy->BeginFrame(0.5f);
        copy->OnInputFrame(0.5f, {&touch, 1}, {});
    }
    std::string why;
    // The number is the frame to watch from and comes back as watchFrom. It drops nothing: all
    // three frames are in the copy.
    ASSERT_TRUE(copy->SaveCopy((dir.path() / "first.fcr").string(), 2, why)) << why;
    // This frame gets no OnInputFrame before the copy is made, yet it counts: the second file has
    // 3 + 1 = 4 frames.
    copy->BeginFrame(0.25f);
    ASSERT_TRUE(copy->SaveCopy((dir.path() / "second.fcr").string(), 1, why)) << why;

    std::optional<ReplayFile> first = ReplayFile::Parse(ReadAll(dir.path() / "first.fcr"), build, why);
    ASSERT_TRUE(first) << why;
    EXPECT_EQ(first->frameCount(), 3u);
    EXPECT_EQ(first->watchFrom(), 2u);
    ReplayFrame frame;
    int frames = 0;
    // The first file was written before the fourth frame began, so it must still end after three.
    while (first->NextFrame(frame)) {
        ++frames;
        ASSERT_EQ(frame.events.size(), 1u);
        EXPECT_EQ(frame.events[0].x, 5.0f);
    }
    EXPECT_EQ(frames, 3);
    std::optional<ReplayFile> second = ReplayFile::Parse(ReadAll(dir.path() / "second.fcr"), build, why);
    ASSERT_TRUE(second) << why;
    EXPECT_EQ(second->frameCount(), 4u);
    EXPECT_EQ(second->watchFrom(), 1u);
}

struct Refusal {
    const char* name;
    // Takes the bytes by value, so each entry changes its own copy. The lambdas in the table
    // capture nothing, which is what lets them be stored as plain function pointers.
    std::string (*spoil)(std::string bytes);
    const char* reason;
};

// The format version is read from byte 4, as the last two entries show by setting it to 9 and to
// 1. "Damaged" flips a single bit and asks only for the start of the message, which leaves open
// which check finds it. The old format 1 is refused like an unknown one, not converted.
const Refusal refusals[] = {
    {"Truncated", [](std::string b) { return b.substr(0, b.size() - 20); }, "it is truncated (it ends in frame 3, before its end record)"},
    {"TruncatedInTheHeader", [](std::string b) { return b.substr(0, 12); }, "it is truncated (it ends in its header"},
    {"Damaged", [](std::string b) { b[b.size() - 30] ^= 0x40; return b; }, "it is damaged"},
    {"DamagedChecksum", [](std::string b) { b[b.size() - 1] ^= 1; return b; }, "it is damaged (its checksum does not match)"},
    {"TrailingBytes", [](std::string b) { return b + "x"; }, "it is damaged (bytes after its end record)"},
    {"NotAReplay", [](std::string) { return std::string("wait 1\n"); }, "it is not a replay file"},
    {"Empty", [](std::string) { return std::string(); }, "it is not a replay file"},
    {"OtherFormat", [](std::string b) { b[4] = 9; return b; }, "its format version 9 is not the one this build reads (2)"},
    {"FormatBeforeControllers", [](std::string b) { b[4] = 1; return b; }, "its format version 1 is not the one this build reads (2)"},
};

class ReplayRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(ReplayRefusalTest, IsOneLineNamingTheReason) {
    TempDir dir;
    std::string why;
    // The recording is good until spoil changes it, so the refusal can come only from that change.
    EXPECT_FALSE(ReplayFile::Parse(GetParam().spoil(SmallRecording(dir.path())), build, why));
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Files, ReplayRefusalTest, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplayFileTest, ARecordingOfAnotherBuildIsRefusedByName) {
    TempDir dir;
    std::string why;
    // The file is whole and its checksum right; the version in its header is the only thing
    // against it. The message must name both builds.
    EXPECT_FALSE(ReplayFile::Parse(SmallRecording(dir.path(), "0.0.1"), build, why));
    EXPECT_EQ(why, "it was recorded by build 0.0.1 and this is build 7.7.7");
}

TEST(ReplayFileTest, APastTheLimitRecordingStopsCleanlyAndStillPlays) {
    TempDir dir;
    const auto path = dir.path() / "bounded.fcr";
    LogCapture log;
    {
        // 400 bytes hold some of the 100 frames below but not all of them, so the limit is reached
        // in the middle of the loop.
        ReplayRecorder recorder(path.string(), 400);
        std::string why;
        ASSERT_TRUE(recorder.Open(why));
        recorder.WriteHeader(ReplayHeader{build});
        const InputEvent touch = Touch(TouchPhase::Moved, 1, 2);
        // The loop goes on after the recorder has stopped: further calls must be harmless, since
        // the game does not stop with the recording.
        for (int i = 0; i < 100; ++i) {
            recorder.BeginFrame(0.01f);
            recorder.OnInputFrame(0.01f, {&touch, 1}, {});
        }
        EXPECT_TRUE(recorder.stopped());
        // Reaching the limit is not a failure, so Finish still reports success.
        EXPECT_TRUE(recorder.Finish());
    }
    EXPECT_TRUE(log.Contains("reached its limit of 400 bytes"));
    const std::string bytes = ReadAll(path);
    // The file may pass the limit by up to 64 bytes. It has to be closed properly even then, as
    // Parse refuses a file without its end record.
    EXPECT_LE(bytes.size(), 400u + 64u);
    std::string why;
    std::optional<ReplayFile> file = ReplayFile::Parse(bytes, build, why);
    ASSERT_TRUE(file) << why;
    EXPECT_GT(file->frameCount(), 0u);
    EXPECT_LT(file->frameCount(), 100u);
}

TEST(ReplayFileTest, RecordingAFrameAllocatesNothing) {
    TempDir dir;
    ReplayRecorder recorder((dir.path() / "steady.fcr").string());
    std::string why;
    ASSERT_TRUE(recorder.Open(why));
    recorder.WriteHeader(ReplayHeader{build});
    // Counting starts after Open and WriteHeader, which are free to allocate; only the work done
    // for each frame is held to zero.
    AllocationStats::Enable();
    const InputEvent events[] = {Touch(TouchPhase::Moved, 5, 6), Touch(TouchPhase::Ended, 7, 8)};
    // Past several chunks, so the flushes are counted too.
    const auto before = AllocationStats::allocations();
    for (int i = 0; i < 20000; ++i) {
        recorder.BeginFrame(0.016f);
        recorder.OnInputFrame(0.016f, events, {});
    }
    // Read before Finish, so that closing the file is not counted against the frames.
    EXPECT_EQ(AllocationStats::allocations() - before, 0u);
    EXPECT_TRUE(recorder.Finish());
}

}  // namespace
}  // namespace fc::test
