/*
 * Judges the synthesised sounds by measuring their samples: level, brightness, the jump at the
 * loop seam, ring time and zero crossings stand in for a listener. The `library` table drives the
 * per-clip tests and also fixes the names and order AudioLibrary must report. The `generators`
 * table bypasses the library and calls the synths directly with chosen seeds, to show that the
 * same seed repeats a sound exactly. The WAV test writes the library's clips to disk and decodes
 * header and samples by hand, independently of the writer.
 */
#include "AudioTestSupport.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/ClipSynth.h"
#include "engine/audio/MusicSynth.h"
#include "engine/audio/WavFile.h"
#include "tests/support/TestExpectations.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace fc::test {
namespace {

// ---- measures ----

double Rms(const AudioClip& clip, int channel, int from, int to) {
    // Covers frames from `from` up to but not including `to`. An empty range gives 0, because the
    // divisor is held at 1 or more.
    double sum = 0.0;
    for (int i = from; i < to; ++i) sum += static_cast<double>(clip.Sample(i, channel)) * clip.Sample(i, channel);
    return std::sqrt(sum / std::max(1, to - from));
}

// RMS of the step between neighbouring samples over RMS of the samples: a
// rough "mean frequency". Rumbles score low, hisses and pings high.
double Brightness(const AudioClip& clip) {
    // Gain cancels out, as scaling a clip scales both sums alike, so loud and quiet clips can be
    // compared. For a pure tone at 44100 Hz the result is about 2 sin(pi f / 44100): roughly 0.014
    // at 100 Hz and 0.34 at 2400 Hz. The floor on `level` makes an all-zero clip score 0 instead
    // of dividing by zero.
    double diff = 0.0, level = 0.0;
    for (int i = 1; i < clip.samples(); ++i) {
        const double d = clip.Sample(i) - clip.Sample(i - 1);
        diff += d * d;
        level += static_cast<double>(clip.Sample(i)) * clip.Sample(i);
    }
    return std::sqrt(diff / std::max(level, 1e-12));
}

// The jump from the last sample back to the first, against the typical jump
// between neighbours inside the clip. A loop that clicks at its seam scores high.
double SeamRatio(const AudioClip& clip, int channel) {
    double sum = 0.0;
    for (int i = 1; i < clip.samples(); ++i) {
        const double d = clip.Sample(i, channel) - clip.Sample(i - 1, channel);
        sum += d * d;
    }
    // A clip of n frames has n - 1 inner steps, so it needs at least two frames.
    const double typical = std::sqrt(sum / (clip.samples() - 1));
    const double seam = std::fabs(clip.Sample(0, channel) - clip.Sample(clip.samples() - 1, channel));
    return seam / std::max(typical, 1e-9);
}

// A clean sine scores at most about 1.41, its steepest step over the RMS step. The limit leaves
// room above that for rougher material.
constexpr double seamLimit = 4.0;

TEST(ClipSynth, SeamMeasureCatchesABrokenLoop) {
    // A quarter cycle too long: the wave jumps from its crest back to zero.
    std::vector<float> cut, whole;
    // 10025 samples end at phase 0.24, where the sine is about 0.998, so the seam jumps by 0.998.
    // The RMS step is about 0.044, giving a ratio near 22. The whole wave ends one ordinary step
    // before zero: 0.063 / 0.044, about 1.4.
    for (int i = 0; i < 100 * 100 + 25; ++i) cut.push_back(std::sin(2.0f * 3.14159265f * i / 100.0f));
    for (int i = 0; i < 100 * 100; ++i) whole.push_back(std::sin(2.0f * 3.14159265f * i / 100.0f));
    EXPECT_GT(SeamRatio(*AudioClip::Create("cut", cut), 0), 10.0);
    EXPECT_LT(SeamRatio(*AudioClip::Create("whole", whole), 0), seamLimit);
}

// ---- the library ----

struct Expected {
    const char* name;
    // Both bounds are inclusive, in seconds.
    float minSeconds, maxSeconds;
    int channels;
    // Picks the shape check: a smooth seam and steady level for loops, a fade to silence for
    // one-shots.
    bool loop;
};

// Order matters: the names are compared as a list with AudioLibrary::Names(), so a clip added to
// the library needs a row at the same position here.
const Expected library[] = {
    {"gunshot_rifle", 0.5f, 1.5f, 1, false},   {"gunshot_pistol", 0.3f, 1.0f, 1, false},
    {"gunshot_heavy", 0.8f, 2.0f, 1, false},   {"gun_empty", 0.05f, 0.3f, 1, false},
    {"reload_mag_open", 0.1f, 0.5f, 1, false}, {"reload_clip_out", 0.1f, 0.5f, 1, false},
    {"reload_clip_in", 0.1f, 0.5f, 1, false},  {"reload_mag_close", 0.1f, 0.5f, 1, false},
    {"explosion", 2.5f, 6.0f, 1, false},       {"impact_default", 0.15f, 0.8f, 1, false},
    {"impact_sand", 0.15f, 0.8f, 1, false},    {"impact_metal", 0.3f, 1.0f, 1, false},
    {"impact_wood", 0.15f, 0.8f, 1, false},    {"impact_concrete", 0.15f, 0.8f, 1, false},
    {"impact_body", 0.1f, 0.5f, 1, false},     {"impact_glass", 0.3f, 1.0f, 1, false},
    {"impact_water", 0.3f, 1.0f, 1, false},    {"footstep_dirt", 0.1f, 0.5f, 1, false},
    {"footstep_concrete", 0.1f, 0.5f, 1, false}, {"engine_tank", 1.0f, 4.0f, 1, true},
    {"engine_truck", 1.0f, 4.0f, 1, true},     {"helicopter_rotor", 1.0f, 4.0f, 1, true},
    {"bomb_tick", 0.9f, 1.1f, 1, true},        {"bomb_beep_fast", 0.2f, 0.3f, 1, true},
    {"crowd_loop", 3.0f, 6.0f, 1, true},
    {"wheel_tick", 0.03f, 0.3f, 1, false},     {"ui_click", 0.02f, 0.15f, 1, false},
    {"reward_cash", 0.8f, 2.5f, 1, false},     {"wipers", 0.3f, 0.6f, 1, false},
    {"rain", 3.0f, 5.0f, 1, true},             {"siren", 3.9f, 4.1f, 1, true},
    {"jets", 4.0f, 6.0f, 1, false},            {"gate", 1.0f, 2.0f, 1, false},
    {"toll", 1.0f, 2.0f, 1, false},            {"air_brake", 0.8f, 1.5f, 1, false},
    {"keypad_clear", 0.1f, 0.4f, 1, false},    {"keypad_submit", 0.1f, 0.5f, 1, false},
    {"camera_shutter", 0.1f, 0.4f, 1, false},  {"grunt", 0.25f, 0.7f, 1, false},
    {"radio_chatter", 2.5f, 3.5f, 1, false},
    {"music_menu", 8.0f, 16.5f, 2, true},      {"music_battle", 8.0f, 16.5f, 2, true},
    {"music_drive", 12.0f, 18.0f, 2, true},    {"music_fight", 10.0f, 16.5f, 2, true},
    {"music_bank", 10.0f, 16.5f, 2, true},
};

class LibraryClip : public ::testing::TestWithParam<Expected> {};

TEST_P(LibraryClip, HasItsShapeAndStaysBelowFullScale) {
    const Expected e = GetParam();
    AudioClipPtr clip = AudioLibrary::Get(e.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), e.name);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->channels(), e.channels);
    EXPECT_GE(clip->length(), e.minSeconds);
    EXPECT_LE(clip->length(), e.maxSeconds);
    EXPECT_LE(clip->Peak(), 1.0f);
    EXPECT_GT(clip->Peak(), 0.5f);  // normalised, not nearly silent
}

TEST_P(LibraryClip, LoopsAreSeamlessAndOneShotsDieAway) {
    const Expected e = GetParam();
    AudioClipPtr clip = AudioLibrary::Get(e.name);
    ASSERT_NE(clip, nullptr);
    const int n = clip->samples();
    for (int ch = 0; ch < clip->channels(); ++ch) {
        // First and last quarter, both n / 4 frames long whatever the rounding: for n = 10, frames
        // 0-1 and 8-9.
        const double head = Rms(*clip, ch, 0, n / 4);
        const double tail = Rms(*clip, ch, n - n / 4, n);
        if (e.loop) {
            EXPECT_LT(SeamRatio(*clip, ch), seamLimit) << "channel " << ch;
            // Short loops are exempt because they may contain silence by design. The fast bomb
            // beep sounds for 80 ms of at least 200 ms, so its last quarter is silent and would
            // fail the level check.
            if (clip->length() > 1.5f) {
                // A loop keeps its level; it does not fade like a one-shot.
                EXPECT_GT(tail, head * 0.4) << "channel " << ch;
                EXPECT_LT(tail, head * 2.5) << "channel " << ch;
            }
        } else {
            // A fifth of the opening level is a drop of about 14 dB.
            EXPECT_LT(tail, head * 0.2) << "channel " << ch;
            // Starts from silence and ends in it: no click on either side.
            EXPECT_LT(std::fabs(clip->Sample(0, ch)), 0.05f);
            EXPECT_LT(std::fabs(clip->Sample(n - 1, ch)), 0.02f);
        }
    }
}

// The clip names become test name suffixes, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Audio, LibraryClip, ::testing::ValuesIn(library),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioLibrary, KnowsEveryNameAndBuildsEachClipOnce) {
    std::vector<std::string> expected;
    for (const Expected& e : library) expected.emplace_back(e.name);
    EXPECT_EQ(AudioLibrary::Names(), expected);
    AudioClipPtr first = AudioLibrary::Get("explosion");
    EXPECT_EQ(AudioLibrary::Get("explosion"), first);
    EXPECT_TRUE(AudioLibrary::Contains("explosion"));
    // `first` is still held here, so the rebuilt clip cannot reuse its address and the old samples
    // remain available. The rebuild must be a different object with equal samples.
    AudioLibrary::Clear();
    AudioClipPtr rebuilt = AudioLibrary::Get("explosion");
    EXPECT_NE(rebuilt, first);
    EXPECT_TRUE(std::equal(first->data().begin(), first->data().end(), rebuilt->data().begin()));
}

TEST(AudioLibrary, UnknownNameGivesNullAndOneWarning) {
    LogCapture logs;
    // Asking twice must give null both times but a single warning, so the library has to remember
    // what it has reported. The Contains call below may not add a warning either.
    EXPECT_EQ(AudioLibrary::Get("kazoo_solo"), nullptr);
    EXPECT_EQ(AudioLibrary::Get("kazoo_solo"), nullptr);
    EXPECT_FALSE(AudioLibrary::Contains("kazoo_solo"));
    EXPECT_EQ(logs.Count(LogLevel::Warning, "kazoo_solo"), 1u);
}

// ---- character: each sound where it belongs on the dark-to-bright scale ----

TEST(ClipSynth, SoundsSitWhereTheyShouldFromDarkToBright) {
    std::map<std::string, double> b;
    // Every name compared below must be listed here: the map would silently give 0.0 for a missing
    // one. Only the order is tested, so sounds can be retuned as long as they keep their places.
    for (const char* name : {"explosion", "engine_tank", "impact_body", "impact_wood", "impact_sand", "impact_concrete", "impact_metal",
                             "impact_glass", "gunshot_rifle", "gunshot_heavy", "gunshot_pistol", "wheel_tick"}) {
        b[name] = Brightness(*AudioLibrary::Get(name));
    }
    EXPECT_LT(b["explosion"], b["gunshot_rifle"]);
    EXPECT_LT(b["engine_tank"], b["gunshot_rifle"]);
    EXPECT_LT(b["gunshot_heavy"], b["gunshot_pistol"]);
    EXPECT_LT(b["impact_body"], b["impact_metal"]);
    EXPECT_LT(b["impact_wood"], b["impact_metal"]);
    EXPECT_LT(b["impact_sand"], b["impact_concrete"]);
    EXPECT_LT(b["impact_metal"], b["impact_glass"]);
    EXPECT_LT(b["explosion"], b["wheel_tick"]);
}

TEST(ClipSynth, MetalRingsLongerThanWood) {
    auto ringTime = [](const AudioClip& clip) {  // time until the level stays under 1 % of the peak
        const float threshold = 0.01f * clip.Peak();
        int last = 0;
        for (int i = 0; i < clip.samples(); ++i) {
            // Scans to the end instead of stopping at the first quiet sample, since a ringing wave
            // passes through zero in every cycle. A last loud frame of 22050 means 0.5 s at 44100
            // Hz.
            if (std::fabs(clip.Sample(i)) > threshold) last = i;
        }
        return static_cast<float>(last) / clip.frequency();
    };
    EXPECT_GT(ringTime(*AudioLibrary::Get("impact_metal")), 2.0f * ringTime(*AudioLibrary::Get("impact_wood")));
}

TEST(ClipSynth, BeepIsAPureHighTone) {
    AudioClipPtr beep = AudioLibrary::Get("bomb_beep_fast");
    // Count zero crossings inside the 80 ms beep: 2400 Hz crosses 4800 times a second.
    int crossings = 0;
    // About 3528 frames, in which 2400 Hz should cross zero some 384 times. The tolerance of 400
    // per second allows 32 crossings either way.
    const int beepFrames = static_cast<int>(0.08f * 44100);
    for (int i = 1; i < beepFrames; ++i) crossings += (beep->Sample(i - 1) < 0) != (beep->Sample(i) < 0);
    EXPECT_NEAR(crossings / 0.08, 4800.0, 400.0);
    // Starts 100 frames, about 2.3 ms, after the nominal end so that the edge of the beep is not
    // measured.
    EXPECT_LT(Rms(*beep, 0, beepFrames + 100, beep->samples()), 1e-6);  // then silence until the next beep
}

// ---- determinism ----

struct Generator {
    const char* name;
    std::function<AudioClipPtr(std::uint32_t)> make;
    // False means that another seed must give identical samples, not merely that it may.
    bool usesSeed;
};

const Generator generators[] = {
    {"rifle", [](std::uint32_t s) { return ClipSynth::Gunshot(GunKind::Rifle, s); }, true},
    {"heavy", [](std::uint32_t s) { return ClipSynth::Gunshot(GunKind::Heavy, s); }, true},
    {"empty", [](std::uint32_t s) { return ClipSynth::GunEmpty(s); }, true},
    {"reload", [](std::uint32_t s) { return ClipSynth::Reload(ReloadStep::ClipIn, s); }, true},
    {"explosion", [](std::uint32_t s) { return ClipSynth::Explosion(s); }, true},
    {"metal", [](std::uint32_t s) { return ClipSynth::Impact(ImpactSurface::Metal, s); }, true},
    {"water", [](std::uint32_t s) { return ClipSynth::Impact(ImpactSurface::Water, s); }, true},
    {"footstep", [](std::uint32_t s) { return ClipSynth::Footstep(FootstepSurface::Dirt, s); }, true},
    {"tank", [](std::uint32_t s) { return ClipSynth::EngineLoop(EngineKind::Tank, s); }, true},
    {"rotor", [](std::uint32_t s) { return ClipSynth::RotorLoop(s); }, true},
    {"tick", [](std::uint32_t s) { return ClipSynth::BombTick(s); }, true},
    {"beep", [](std::uint32_t s) { return ClipSynth::BombBeepFast(s); }, false},
    {"wheel", [](std::uint32_t s) { return ClipSynth::WheelTick(s); }, true},
    {"click", [](std::uint32_t s) { return ClipSynth::UiClick(s); }, true},
    {"cash", [](std::uint32_t s) { return ClipSynth::RewardJingle(s); }, true},
    {"menu", [](std::uint32_t s) { return MusicSynth::MenuLoop(s); }, true},
    {"battle", [](std::uint32_t s) { return MusicSynth::BattleLoop(s); }, true},
};

class Determinism : public ::testing::TestWithParam<Generator> {};

TEST_P(Determinism, SameSeedSameSamplesOtherSeedAnotherTake) {
    const Generator& g = GetParam();
    AudioClipPtr a = g.make(7);
    AudioClipPtr again = g.make(7);
    AudioClipPtr other = g.make(8);
    ASSERT_TRUE(a && again && other);
    // Has to stop the test on a mismatch, because memcmp below reads the first clip's length from
    // both buffers. The comparison is bit for bit, so even 0.0 against -0.0 would fail.
    ASSERT_EQ(a->data().size(), again->data().size());
    EXPECT_EQ(std::memcmp(a->data().data(), again->data().data(), a->data().size() * sizeof(float)), 0);
    // The size check comes first so that std::equal never runs past a shorter second take.
    const bool same = a->data().size() == other->data().size() &&
                      std::equal(a->data().begin(), a->data().end(), other->data().begin());
    // Works in both directions: a seeded generator must differ, and an unseeded one must not. A
    // generator that starts or stops using its seed needs its row changed.
    EXPECT_EQ(same, !g.usesSeed);
}

INSTANTIATE_TEST_SUITE_P(Audio, Determinism, ::testing::ValuesIn(generators),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- listening: every clip as a WAV file ----

std::uint32_t U32(const std::string& bytes, std::size_t at) {
    // Reads four bytes, lowest first: 44 AC 00 00 gives 0x0000AC44, or 44100. Each char goes
    // through uint8_t because a signed char of 0x80 or more would spread its sign over the higher
    // bytes. The top byte is widened before its shift to stay clear of int's sign bit.
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint8_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}

// Set FC_AUDIO_WAV_DIR to keep the files and listen to them; otherwise they
// go to a temporary folder that is removed afterwards.
TEST(WavFile, WritesEveryLibraryClipAsPlayablePcm) {
    const char* keep = std::getenv("FC_AUDIO_WAV_DIR");
    const std::filesystem::path dir =
        keep ? std::filesystem::path(keep)
             // One folder per process: two test runs on one machine must not
             // remove each other's files.
             : std::filesystem::temp_directory_path() / ("fc-audio-wav-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (const std::string& name : AudioLibrary::Names()) {
        AudioClipPtr clip = AudioLibrary::Get(name);
        const std::filesystem::path file = dir / (name + ".wav");
        ASSERT_TRUE(WavFile::Write(file, *clip)) << name;
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // A 44-byte header, then two bytes per sample with all channels counted: one second of
        // stereo is 88200 samples and 176444 bytes. This must be an ASSERT, since the checks below
        // index fixed header positions.
        ASSERT_EQ(bytes.size(), 44 + clip->data().size() * 2) << name;
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(U32(bytes, 24), 44100u);
        // The channel count is a 16-bit field at offset 22; its low byte is enough for mono and
        // stereo.
        EXPECT_EQ(bytes[22], static_cast<char>(clip->channels()));
        EXPECT_EQ(U32(bytes, 40), clip->data().size() * 2);
        // The loudest sample survives the trip to 16 bits.
        std::int16_t loudest = 0;
        for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
            // Low byte first again; the cast to int16_t restores the sign, so FF FF becomes -1.
            const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                     static_cast<std::uint8_t>(bytes[i + 1]) << 8);
            loudest = std::max<std::int16_t>(loudest, static_cast<std::int16_t>(std::abs(v)));
        }
        // One 16-bit step is about 0.00003, so the tolerance covers rounding but not a wrong scale
        // or swapped bytes.
        EXPECT_NEAR(loudest / 32767.0f, clip->Peak(), 1e-3f) << name;
    }
    if (!keep) std::filesystem::remove_all(dir);
}

TEST(WavFile, UnwritablePathFailsWithAnError) {
    test::ExpectErrorLog("WavFile: cannot open");
    LogCapture logs;
    // The missing parent folder makes the open fail. Write must report that by returning false and
    // logging exactly one error, without creating the folder.
    EXPECT_FALSE(WavFile::Write("/nonexistent-folder/x.wav", *ConstantClip(0.1f, 0.1f)));
    EXPECT_EQ(logs.Count(LogLevel::Error, "cannot open"), 1u);
}

}  // namespace
}  // namespace fc::test
