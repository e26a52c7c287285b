/*
 * Exercises clips built off the main thread, both through the static AudioLibrary calls and
 * through an AudioSource that is given a clip name. The tests that wait follow one order: ask for
 * the clip, let something happen, join the build with Get, then run a frame before looking at the
 * source. The library is shared by all tests in the process, so the fixture empties it before each
 * test and stops leftover builds after it.
 */
#include "AudioTestSupport.h"

#include "engine/audio/AudioLibrary.h"

namespace fc::test {
namespace {

// The music loops are long enough to be written off the main thread. A test
// waits for a background build with AudioLibrary::Get, which joins it.
class BackgroundClipTest : public AudioTest {
protected:
    // Without this, a clip built by an earlier test could still be in the library, and LoadClip
    // would take it at once instead of loading.
    BackgroundClipTest() { AudioLibrary::Clear(); }
    // Runs before the base fixture's engine and log capture are destroyed, so the builds are
    // stopped while both still exist.
    ~BackgroundClipTest() override { AudioLibrary::StopBackgroundBuilds(); }

    static constexpr const char* music = "music_menu";
};

TEST_F(BackgroundClipTest, APreparedClipIsTheOneGetAndTryGetReturn) {
    AudioLibrary::Prepare(music);
    AudioLibrary::Prepare(music);  // once is enough
    AudioClipPtr waited = AudioLibrary::Get(music);
    ASSERT_NE(waited, nullptr);
    EXPECT_GT(waited->length(), 10.0f);
    // Compares pointers, not samples: a second build with equal content would fail here.
    EXPECT_EQ(AudioLibrary::TryGet(music), waited);
    EXPECT_EQ(AudioLibrary::Get(music), waited) << "built once";
}

TEST_F(BackgroundClipTest, ASourceStartsSilentAndPlaysItsLoopWhenItArrives) {
    AudioSource* bgm = MakeSource("MenuMusic", nullptr, true);
    bgm->loop = true;
    bgm->LoadClip(music);
    EXPECT_TRUE(bgm->isLoadingClip());
    EXPECT_FALSE(bgm->isPlaying());
    Frames(1);  // the game goes on meanwhile

    AudioLibrary::Get(music);  // the build is done
    Frames(1);
    EXPECT_FALSE(bgm->isLoadingClip());
    ASSERT_NE(bgm->clip, nullptr);
    EXPECT_EQ(bgm->clip->name(), music);
    EXPECT_TRUE(bgm->isPlaying());
}

TEST_F(BackgroundClipTest, WhatHappensMeanwhileDecidesWhetherItPlays) {
    struct Case {
        const char* what;
        bool playOnAwake;
        void (*meanwhile)(AudioSource&);
        bool plays;
    };
    const Case cases[] = {
        {"nothing, not playOnAwake", false, [](AudioSource&) {}, false},
        {"Play called", false, [](AudioSource& s) { s.Play(); }, true},
        {"Stop called", true, [](AudioSource& s) { s.Stop(); }, false},
        {"switched off and on", true,
         [](AudioSource& s) {
             s.gameObject()->SetActive(false);
             s.gameObject()->SetActive(true);
         },
         true},
        {"switched off", true, [](AudioSource& s) { s.gameObject()->SetActive(false); }, false},
    };
    // A short clip: the outcome depends on the frames, not on the worker's speed.
    const char* clip = "reward_cash";
    // Each action runs between LoadClip and the join. Play must win over playOnAwake being off,
    // and Stop over it being on.
    for (const Case& c : cases) {
        AudioLibrary::Clear();
        AudioSource* s = MakeSource(c.what, nullptr, c.playOnAwake);
        s->LoadClip(clip);
        c.meanwhile(*s);
        AudioLibrary::Get(clip);
        Frames(1);
        EXPECT_EQ(s->isPlaying(), c.plays) << c.what;
        // The switched-off source may still be without its clip; the others must have theirs even
        // when they stay silent.
        if (s->isActiveAndEnabled()) {
            EXPECT_NE(s->clip, nullptr) << c.what;
        }
        Object::Destroy(s->gameObject());
        Frames(1);
    }
}

TEST_F(BackgroundClipTest, AClipThatIsReadyIsTakenAtOnceAndUnknownNamesAreRefused) {
    AudioLibrary::Get("ui_click");
    AudioSource* s = MakeSource("Click");
    s->LoadClip("ui_click");
    EXPECT_FALSE(s->isLoadingClip());
    EXPECT_NE(s->clip, nullptr);

    AudioSource* none = MakeSource("Nothing");
    none->LoadClip("no_such_clip");
    EXPECT_FALSE(none->isLoadingClip());
    EXPECT_EQ(none->clip, nullptr);
    EXPECT_TRUE(logs.Contains("no clip named 'no_such_clip'"));
}

TEST_F(BackgroundClipTest, StoppingTheBuildsKeepsNoHalfWrittenClip) {
    AudioLibrary::Prepare(music);
    AudioLibrary::StopBackgroundBuilds();
    const AudioClipPtr kept = AudioLibrary::TryGet(music);
    // Either outcome of the race is fine: the build finished before the stop, or it was dropped.
    // Only a shortened clip fails.
    EXPECT_TRUE(kept == nullptr || kept->length() > 10.0f);
    const AudioClipPtr rebuilt = AudioLibrary::Get(music);  // built here, not waited for for ever
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_GT(rebuilt->length(), 10.0f);
    // A clip of full length that was never filled in would pass the length check but not this one.
    EXPECT_GT(rebuilt->Peak(), 0.5f);
}

}  // namespace
}  // namespace fc::test
