/*
 * Checks how AudioClip turns raw samples into a clip: the layout it derives, the inputs it refuses
 * and the values it repairs. An unusable layout gives a null clip and an error, while bad sample
 * values are replaced and reported in one warning.
 */
#include "AudioTestSupport.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestExpectations.h"

#include <cstdint>
#include <limits>

namespace fc::test {
namespace {

TEST(AudioClip, DescribesItsSamples) {
    // 88200 interleaved floats over 2 channels are 44100 frames, which last 1 s at 44100 Hz;
    // samples() counts frames, not floats.
    auto clip = AudioClip::Create("tone", std::vector<float>(88200, 0.25f), 2, 44100);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->samples(), 44100);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_FLOAT_EQ(clip->Sample(100, 1), 0.25f);
    EXPECT_FLOAT_EQ(clip->Peak(), 0.25f);
}

TEST(AudioClip, OutOfRangeSampleReadsZero) {
    auto clip = AudioClip::Create("c", std::vector<float>(10, 0.5f));
    // The mono clip has frames 0 to 9 and channel 0; each pair breaks one bound.
    for (auto [frame, channel] : {std::pair{-1, 0}, {10, 0}, {0, 1}, {0, -1}}) {
        EXPECT_EQ(clip->Sample(frame, channel), 0.0f) << frame << "," << channel;
    }
}

struct BadClip {
    const char* why;
    std::size_t samples;
    int channels;
    int frequency;
};

class AudioClipRejects : public ::testing::TestWithParam<BadClip> {};

TEST_P(AudioClipRejects, BadLayoutGivesNullAndOneError) {
    test::ExpectErrorLog("AudioClip 'bad'");
    const BadClip c = GetParam();
    LogCapture logs;
    EXPECT_EQ(AudioClip::Create("bad", std::vector<float>(c.samples, 0.1f), c.channels, c.frequency), nullptr);
    const std::vector<std::int16_t> ints(c.samples, 100);
    EXPECT_EQ(AudioClip::CreateFromInt16("bad", ints, c.channels, c.frequency), nullptr);
    // One error from each of the two factory functions.
    EXPECT_EQ(logs.Count(LogLevel::Error, "bad"), 2u) << c.why;
}

// Nine samples divide evenly into three channels, so that case fails on the channel count alone,
// while 11 do not divide by 2. The reason strings become test names and must differ.
INSTANTIATE_TEST_SUITE_P(Audio, AudioClipRejects,
                         ::testing::Values(BadClip{"no samples", 0, 1, 44100}, BadClip{"no channels", 10, 0, 44100},
                                           BadClip{"three channels", 9, 3, 44100},
                                           BadClip{"half a stereo frame", 11, 2, 44100},
                                           BadClip{"zero rate", 10, 1, 0}, BadClip{"negative rate", 10, 1, -5}),
                         [](const auto& info) { return fc::test::CaseIdentifier(info.param.why); });

TEST(AudioClip, OutOfRangeAndNonFiniteSamplesAreRepaired) {
    LogCapture logs;
    const float inf = std::numeric_limits<float>::infinity();
    auto clip = AudioClip::Create("loud", {0.5f, 3.0f, -2.0f, std::nanf(""), inf});
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Sample(0), 0.5f);
    EXPECT_FLOAT_EQ(clip->Sample(1), 1.0f);
    EXPECT_FLOAT_EQ(clip->Sample(2), -1.0f);
    EXPECT_FLOAT_EQ(clip->Sample(3), 0.0f);
    EXPECT_FLOAT_EQ(clip->Sample(4), 0.0f);
    // 3.0, -2.0, NaN and infinity are counted together. Infinity becomes silence, not full scale
    // as 3.0 does.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "4 samples"), 1u);
}

TEST(AudioClip, Int16SamplesMapToMinusOneToOne) {
    const std::vector<std::int16_t> ints = {-32768, -16384, 0, 16384, 32767};
    auto clip = AudioClip::CreateFromInt16("pcm", ints);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Sample(0), -1.0f);
    EXPECT_FLOAT_EQ(clip->Sample(1), -0.5f);
    EXPECT_FLOAT_EQ(clip->Sample(2), 0.0f);
    EXPECT_FLOAT_EQ(clip->Sample(3), 0.5f);
    EXPECT_NEAR(clip->Sample(4), 1.0f, 1e-4f);
    // Dividing by 32768 gives 32767 / 32768, about 0.99997, so the positive end stays just below
    // 1.
    EXPECT_LT(clip->Sample(4), 1.0f);
}

}  // namespace
}  // namespace fc::test
