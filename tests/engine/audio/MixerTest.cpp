/*
 * Plays short synthetic clips through a Mixer and checks the samples that come out. A test starts
 * voices, pulls output with MixFrames or Mix, and reads the interleaved result, where frame f has
 * its left sample at 2 * f and its right at 2 * f + 1. Mixed frames are the clock here, 44100 to
 * the second, so durations are measured by counting them. Gain and master changes glide, which is
 * why tests mix `settle` frames before checking a final level. Exact comparisons use levels up to
 * 0.8, since SoftClip changes louder values.
 */
#include "AudioTestSupport.h"

#include "engine/audio/Mixer.h"
#include "engine/core/AllocationStats.h"
#include "tests/support/CaseName.h"

namespace fc::test {
namespace {

// Enough frames for a 5 ms gain glide to settle to well under 1e-4.
constexpr int settle = 4000;

// Leaves the other parameters at their defaults, which the tests lean on: not paused, not looping
// and pitch 1, so a 100-frame clip at 44100 ends after about 100 output frames.
MixerVoiceParams Gains(float left, float right) {
    MixerVoiceParams p;
    p.gainLeft = left;
    p.gainRight = right;
    return p;
}

// Frames mixed until the voice is no longer active.
int FramesUntilEnd(Mixer& mixer, MixerVoiceId id, int limit = 1000000) {
    int frames = 0;
    std::vector<float> block(2);
    // Mixing one frame per call makes the count exact to the frame, and other voices advance along
    // with it. The limit stops a voice that never ends, such as a looping one, from hanging the
    // test; the result is then the limit itself.
    while (mixer.IsActive(id) && frames < limit) {
        mixer.Mix(block.data(), 1);
        ++frames;
    }
    return frames;
}

struct GainCase {
    const char* name;
    float value, left, right;
};

class MixerGains : public ::testing::TestWithParam<GainCase> {};

TEST_P(MixerGains, OutputIsSampleTimesChannelGain) {
    const GainCase c = GetParam();
    Mixer mixer;
    mixer.Start(ConstantClip(c.value, 0.5f), Gains(c.left, c.right));
    const std::vector<float> out = MixFrames(mixer, 256);
    for (int f = 0; f < 256; ++f) {
        // Equality holds from frame 0, so a new voice takes its start gains at once instead of
        // gliding up to them. For Halved, left is 0.5 * 0.5 = 0.25 and right is 0.5 * 0.25 =
        // 0.125.
        ASSERT_FLOAT_EQ(out[2 * f], c.value * c.left) << "frame " << f;
        ASSERT_FLOAT_EQ(out[2 * f + 1], c.value * c.right) << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Audio, MixerGains,
                         ::testing::Values(GainCase{"Unity", 0.5f, 1.0f, 1.0f}, GainCase{"Halved", 0.5f, 0.5f, 0.25f},
                                           GainCase{"NegativeRightOnly", -0.6f, 0.0f, 1.0f},
                                           GainCase{"LeftOnly", 0.7f, 1.0f, 0.0f}, GainCase{"Silent", 0.4f, 0.0f, 0.0f}),
                         fc::test::CaseName());

TEST(Mixer, VoicesAdd) {
    Mixer mixer;
    mixer.Start(ConstantClip(0.2f, 0.5f), Gains(1, 1));
    mixer.Start(ConstantClip(0.3f, 0.5f), Gains(1, 0.5f));
    const std::vector<float> out = MixFrames(mixer, 16);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.35f);
}

TEST(Mixer, StereoClipKeepsItsSides) {
    Mixer mixer;
    std::vector<float> lr;
    // The two sides differ in sign and size, so swapping them or averaging them to -0.125 would
    // fail the checks.
    for (int i = 0; i < 1000; ++i) {
        lr.push_back(0.25f);
        lr.push_back(-0.5f);
    }
    mixer.Start(AudioClip::Create("lr", lr, 2), Gains(1, 1));
    const std::vector<float> out = MixFrames(mixer, 8);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
}

TEST(Mixer, MasterVolumeScalesEverything) {
    Mixer mixer;
    mixer.Start(ConstantClip(0.6f, 1.0f), Gains(1, 0.5f));
    mixer.SetMasterVolume(0.5f);
    MixFrames(mixer, settle);
    const std::vector<float> out = MixFrames(mixer, 8);
    EXPECT_NEAR(out[0], 0.3f, 1e-4f);
    EXPECT_NEAR(out[1], 0.15f, 1e-4f);

    mixer.SetMasterVolume(0.0f);
    MixFrames(mixer, settle);
    EXPECT_LT(Peak(MixFrames(mixer, 64)), 1e-4f);
}

TEST(Mixer, MasterVolumeGlidesInsteadOfStepping) {
    Mixer mixer;
    mixer.Start(ConstantClip(0.5f, 1.0f), Gains(1, 1));
    MixFrames(mixer, 16);
    mixer.SetMasterVolume(0.0f);
    const std::vector<float> out = MixFrames(mixer, 64);
    // The first frame after the change is still close to full: no click.
    EXPECT_GT(out[0], 0.45f);
    EXPECT_LT(out[126], out[0]);
}

TEST(Mixer, VoiceGainChangesGlide) {
    Mixer mixer;
    const MixerVoiceId id = mixer.Start(ConstantClip(0.5f, 1.0f), Gains(1, 1));
    // Set comes before a single frame is mixed and still glides: the first output is near 0.5, not
    // 0.
    mixer.Set(id, Gains(0, 0));
    const std::vector<float> out = MixFrames(mixer, 8);
    EXPECT_GT(out[0], 0.45f);
    MixFrames(mixer, settle);
    EXPECT_LT(Peak(MixFrames(mixer, 8)), 1e-4f);
    EXPECT_TRUE(mixer.IsActive(id));  // silent is not stopped
}

// The expected length is clipFrames * 44100 / (clipRate * pitch). For HalfRateClip that is 2205 *
// 44100 / 22050 = 4410, for OctaveDown 4410 / 0.5 = 8820.
struct PitchCase {
    const char* name;
    int clipFrames;
    int clipRate;
    float pitch;
    int expectedFrames;  // output frames at 44100 until the voice ends
};

class MixerPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(MixerPitch, PitchAndClipRateSetTheDuration) {
    const PitchCase c = GetParam();
    Mixer mixer;
    auto clip = AudioClip::Create("c", std::vector<float>(c.clipFrames, 0.1f), 1, c.clipRate);
    MixerVoiceParams params;
    params.pitch = c.pitch;
    const MixerVoiceId id = mixer.Start(clip, params);
    EXPECT_NEAR(FramesUntilEnd(mixer, id), c.expectedFrames, 2);
}

INSTANTIATE_TEST_SUITE_P(Audio, MixerPitch,
                         ::testing::Values(PitchCase{"AsRecorded", 4410, 44100, 1.0f, 4410},
                                           PitchCase{"OctaveUp", 4410, 44100, 2.0f, 2205},
                                           PitchCase{"OctaveDown", 4410, 44100, 0.5f, 8820},
                                           PitchCase{"HalfRateClip", 2205, 22050, 1.0f, 4410},  // resampled up
                                           PitchCase{"DoubleRateClip", 4410, 88200, 1.0f, 2205}),
                         fc::test::CaseName());

TEST(Mixer, ResamplingInterpolatesLinearly) {
    Mixer mixer;
    std::vector<float> ramp;
    for (int i = 0; i < 100; ++i) ramp.push_back(0.005f * i);
    MixerVoiceParams params;
    params.pitch = 0.5f;  // every other output frame falls halfway between two samples
    mixer.Start(AudioClip::Create("ramp", ramp), params);
    const std::vector<float> out = MixFrames(mixer, 20);
    // Output frame f reads source position f / 2, so frame 3 lies between samples 0.005 and 0.010
    // and must give 0.0075. Picking the nearest sample would miss by 0.0025.
    for (int f = 0; f < 20; ++f) EXPECT_NEAR(out[2 * f], 0.0025f * f, 1e-6f) << "frame " << f;
}

TEST(Mixer, ZeroPitchHoldsTheVoice) {
    Mixer mixer;
    MixerVoiceParams params;
    params.pitch = 0.0f;
    const MixerVoiceId id = mixer.Start(FramesClip(0.1f, 100), params);
    // At normal pitch the 100-frame clip would be long over after 1000 frames; with pitch 0 the
    // playhead stays put.
    MixFrames(mixer, 1000);
    EXPECT_TRUE(mixer.IsActive(id));
}

TEST(Mixer, LoopingVoiceWrapsAndKeepsPlaying) {
    Mixer mixer;
    // A ramp makes the wrap visible: after the last sample comes the first again.
    std::vector<float> ramp;
    for (int i = 0; i < 10; ++i) ramp.push_back(0.01f * (i + 1));
    MixerVoiceParams params;
    params.loop = true;
    const MixerVoiceId id = mixer.Start(AudioClip::Create("ramp", ramp), params);
    const std::vector<float> out = MixFrames(mixer, 35);
    EXPECT_TRUE(mixer.IsActive(id));
    // Sample i holds 0.01 * (i + 1). Frame 9 is the last sample, frame 10 the first again, and
    // frame 34 falls on sample 34 % 10 = 4, which is 0.05.
    EXPECT_FLOAT_EQ(out[2 * 9], 0.10f);
    EXPECT_FLOAT_EQ(out[2 * 10], 0.01f);
    EXPECT_FLOAT_EQ(out[2 * 34], 0.05f);
}

TEST(Mixer, NonLoopingVoiceEndsAndFallsSilent) {
    Mixer mixer;
    const MixerVoiceId id = mixer.Start(FramesClip(0.5f, 100), Gains(1, 1));
    const std::vector<float> out = MixFrames(mixer, 200);
    EXPECT_FALSE(mixer.IsActive(id));
    EXPECT_FLOAT_EQ(out[2 * 98], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 150], 0.0f);
    // The count drops once the voice ends inside Mix, without a ReleaseFinished call.
    EXPECT_EQ(mixer.activeVoiceCount(), 0);
}

TEST(Mixer, StopFadesOutQuicklyAndEndsTheVoice) {
    Mixer mixer;
    const MixerVoiceId id = mixer.Start(ConstantClip(0.5f, 2.0f), Gains(1, 1));
    MixFrames(mixer, 10);
    mixer.Stop(id);
    // Stop makes the voice inactive at once though its fade is still to be mixed, so IsActive does
    // not tell whether it can be heard.
    EXPECT_FALSE(mixer.IsActive(id));
    const std::vector<float> out = MixFrames(mixer, 2000);
    EXPECT_GT(out[0], 0.4f);         // no click: it glides down
    EXPECT_LT(std::fabs(out[2 * 1999]), 1e-5f);
    // Stopping again, or a stale id, does nothing.
    mixer.Stop(id);
    mixer.Set(id, Gains(1, 1));
    EXPECT_LT(Peak(MixFrames(mixer, 100)), 1e-5f);
}

TEST(Mixer, SeekMovesThePlayhead) {
    Mixer mixer;
    std::vector<float> steps(44100, 0.1f);
    // The clip lasts one second with its step at the middle. Seeking to 0.75 lands on sample
    // 33075, in the 0.3 half; starting at 0.9 leaves 4410 samples to play.
    std::fill(steps.begin() + 22050, steps.end(), 0.3f);
    const MixerVoiceId id = mixer.Start(AudioClip::Create("steps", steps), Gains(1, 1));
    EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], 0.1f);
    mixer.Seek(id, 0.75);
    EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], 0.3f);
    // Started part-way in, too.
    const MixerVoiceId late = mixer.Start(AudioClip::Create("steps", steps), Gains(1, 1), 0.9);
    mixer.Stop(id);
    EXPECT_NEAR(FramesUntilEnd(mixer, late), 4410, 2);
}

TEST(Mixer, PausedMixerIsSilentAndHoldsTime) {
    Mixer mixer;
    const MixerVoiceId id = mixer.Start(FramesClip(0.5f, 1000), Gains(1, 1));
    MixFrames(mixer, 400);
    mixer.SetPaused(true);
    // Pausing cuts to exact zero, with no fade. The 5000 frames exceed the 600 left in the clip,
    // so time that leaked through would end the voice.
    EXPECT_EQ(Peak(MixFrames(mixer, 5000)), 0.0f);
    EXPECT_TRUE(mixer.IsActive(id));
    mixer.SetPaused(false);
    EXPECT_NEAR(FramesUntilEnd(mixer, id), 600, 2);
}

TEST(Mixer, PausedVoiceHoldsWhileOthersPlay) {
    Mixer mixer;
    MixerVoiceParams held = Gains(1, 1);
    held.paused = true;
    const MixerVoiceId a = mixer.Start(FramesClip(0.25f, 1000), held);
    mixer.Start(ConstantClip(0.5f, 1.0f), Gains(1, 1));
    const std::vector<float> out = MixFrames(mixer, 2000);
    EXPECT_FLOAT_EQ(out[2 * 1500], 0.5f);
    EXPECT_TRUE(mixer.IsActive(a));
    // Gains leaves paused false, so Set resumes the voice, with its 1000 frames still to come.
    mixer.Set(a, Gains(1, 1));
    EXPECT_NEAR(FramesUntilEnd(mixer, a), 1000, 2);
}

TEST(Mixer, ManyLoudVoicesNeverExceedFullScale) {
    Mixer mixer;
    // Added up plainly, 64 such voices would reach 32 * 0.9 + 32 * 0.8 = 54.4.
    for (int i = 0; i < 64; ++i) {
        mixer.Start(ConstantClip(i % 2 == 0 ? 0.9f : 0.8f, 0.2f), Gains(1, 1));
    }
    const std::vector<float> out = MixFrames(mixer, 1024);
    EXPECT_LT(Peak(out), 1.0f);
    EXPECT_GT(Peak(out), 0.95f);  // squeezed, not muted

    Mixer negative;
    for (int i = 0; i < 40; ++i) negative.Start(ConstantClip(-1.0f, 0.2f), Gains(1, 1));
    const std::vector<float> low = MixFrames(negative, 64);
    EXPECT_GT(low[0], -1.0f);
    EXPECT_LT(low[0], -0.95f);
}

TEST(Mixer, SoftClipIsIdentityBelowTheKneeAndSmoothAbove) {
    for (float x : {0.0f, 0.1f, -0.5f, 0.79f, -0.8f}) EXPECT_FLOAT_EQ(Mixer::SoftClip(x), x);
    float previous = Mixer::SoftClip(0.8f);
    for (float x = 0.801f; x < 20.0f; x += 0.01f) {
        const float y = Mixer::SoftClip(x);
        ASSERT_GE(y, previous) << x;  // monotonic
        ASSERT_LT(y, 1.0f) << x;
        // One step of x is 0.01, and the extra 0.0001 is slack for float rounding.
        ASSERT_LE(y - previous, 0.0101f) << x;  // slope never above 1: no kink upward
        EXPECT_FLOAT_EQ(Mixer::SoftClip(-x), -y);
        previous = y;
    }
}

TEST(Mixer, RunsOutOfSlotsWithAWarningAndReusesEndedOnes) {
    LogCapture logs;
    Mixer mixer;
    // An id of 0 means no voice was started, whether the slots ran out or the clip was null.
    for (int i = 0; i < Mixer::voiceSlots; ++i) ASSERT_NE(mixer.Start(FramesClip(0.001f, 10), {}), 0u);
    EXPECT_EQ(mixer.Start(FramesClip(0.001f, 10), {}), 0u);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "voices busy"), 1u);
    MixFrames(mixer, 20);  // every voice reaches its end
    mixer.ReleaseFinished();
    EXPECT_NE(mixer.Start(FramesClip(0.001f, 10), {}), 0u);
}

TEST(Mixer, StartWithoutClipGivesNoVoice) {
    Mixer mixer;
    EXPECT_EQ(mixer.Start(nullptr, {}), 0u);
    EXPECT_FALSE(mixer.IsActive(0));
}

TEST(Mixer, ReleasedClipIsFreedOnlyByTheMainThreadCalls) {
    Mixer mixer;
    std::weak_ptr<const AudioClip> watch;
    {
        // The inner scope drops the test's own reference, leaving the mixer as the owner that
        // keeps the clip alive; the weak pointer watches without holding it.
        AudioClipPtr clip = FramesClip(0.1f, 10);
        watch = clip;
        mixer.Start(clip, {});
    }
    MixFrames(mixer, 50);  // the voice ends inside Mix...
    EXPECT_FALSE(watch.expired());  // ...but Mix does not drop the clip
    mixer.ReleaseFinished();
    EXPECT_TRUE(watch.expired());
}

TEST(Mixer, MixAllocatesNothing) {
    AllocationStats::Enable();
    Mixer mixer;
    for (int i = 0; i < 32; ++i) {
        MixerVoiceParams p = Gains(0.5f, 0.5f);
        p.loop = i % 2 == 0;
        p.pitch = 0.5f + 0.05f * i;
        mixer.Start(ConstantClip(0.1f, 0.05f), p);
    }
    std::vector<float> out(2048);
    // The output buffer, 1024 frames times two channels, is allocated before the count is read, so
    // it does not show up in the difference.
    const auto before = AllocationStats::allocations();
    for (int block = 0; block < 50; ++block) mixer.Mix(out.data(), 1024);
    EXPECT_EQ(AllocationStats::allocations(), before);
}

}  // namespace
}  // namespace fc::test
