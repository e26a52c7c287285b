/*
 * Drives AudioSource through engine frames and checks what is heard, how time advances and when
 * voices end. Two clocks are in play: Frames advances a source's time, while Listen pulls samples
 * straight from the mixer and leaves that time alone. Tests run a frame between changing a volume
 * or position and listening, so that the change reaches the mix. Frame counts such as 11, 31 and
 * 51 hold one extra because the clock starts the frame after Play.
 */
#include "AudioTestSupport.h"

#include "engine/core/ActivationBatch.h"
#include "engine/core/AllocationStats.h"
#include "engine/core/Ref.h"

namespace fc::test {
namespace {

// Output of the audio system's mixer for a few frames, once gains have settled.
std::vector<float> Listen(AudioSystem& audio, int frames = 64) {
    // These 4000 frames are thrown away: samples taken while a gain still glides would show
    // neither the old level nor the new one. The output is interleaved stereo, so index 0 is left
    // and index 1 is right.
    MixFrames(audio.mixer(), 4000);
    return MixFrames(audio.mixer(), frames);
}

using AudioSourceTest = AudioTest;

TEST_F(AudioSourceTest, PlaysForTheClipLengthThenStops) {
    AudioSource* s = MakeSource("Gun", ConstantClip(0.5f, 0.5f));
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audio().voiceCount(), 1);
    // 0.5 s at 0.01 s a frame; the clock starts the frame after Play.
    EXPECT_NEAR(FramesUntilSilent(*s), 51, 1);
    EXPECT_EQ(audio().voiceCount(), 0);
    // A clip that ends by itself leaves time at 0, not at its length.
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, TimeFollowsRealFrameTimeNotTheTimeScale) {
    AudioSource* s = MakeSource("Music", ConstantClip(0.1f, 5.0f));
    s->Play();
    Time::timeScale = 0.0f;  // a paused game: the music goes on
    // 50 of the 51 frames count, and 50 * 0.01 = 0.5 s.
    Frames(51);
    Time::timeScale = 1.0f;
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWrapsTime) {
    AudioSource* s = MakeSource("Engine", ConstantClip(0.2f, 0.3f));
    s->loop = true;
    s->Play();
    Frames(101);  // 1 s of a 0.3 s loop
    EXPECT_TRUE(s->isPlaying());
    // 100 counted frames are 1.0 s, and 1.0 - 3 * 0.3 leaves 0.1 s into the fourth pass.
    EXPECT_NEAR(s->time(), 0.1f, 1e-3f);
    s->loop = false;  // the current pass is the last
    // 0.3 - 0.1 = 0.2 s of this pass remain: 20 frames, with one to spare.
    EXPECT_LE(FramesUntilSilent(*s), 21);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PitchChangesHowLongItPlays) {
    struct Case {
        float pitch;
        int frames;
    };
    // Playing time is length / pitch: 0.4 s at pitch 2 takes 0.2 s, or 20 frames, plus the one
    // before the clock starts.
    for (const Case c : {Case{1.0f, 41}, Case{2.0f, 21}, Case{0.5f, 81}}) {
        AudioSource* s = MakeSource("Pitched", ConstantClip(0.2f, 0.4f));
        s->pitch = c.pitch;
        s->Play();
        EXPECT_NEAR(FramesUntilSilent(*s), c.frames, 1) << "pitch " << c.pitch;
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndFinishOnTheirOwn) {
    AudioSource* s = MakeSource("Gun");
    // 0.155 s falls between two frame steps, so rounding in the summed frame times cannot move the
    // end to another frame.
    auto shot = ConstantClip(0.1f, 0.155f);
    s->PlayOneShot(shot);
    Frames(10);
    s->PlayOneShot(shot, 0.5f);
    EXPECT_EQ(audio().voiceCount(), 2);
    EXPECT_TRUE(s->isPlaying());
    // The first ends after 0.155 s, the second 0.1 s later.
    Frames(10);
    EXPECT_EQ(audio().voiceCount(), 1);
    EXPECT_TRUE(s->isPlaying());
    Frames(10);
    EXPECT_EQ(audio().voiceCount(), 0);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsDoNotTouchTheMainClip) {
    AudioSource* s = MakeSource("Heli", ConstantClip(0.1f, 1.0f));
    s->loop = true;
    s->Play();
    Frames(20);
    // Short enough to be over within the next 10 frames, so the voice count below is the main
    // clip's alone.
    s->PlayOneShot(ConstantClip(0.3f, 0.05f));
    Frames(10);
    // 30 frames less the first are 0.29 s; the one-shot has not shifted it.
    EXPECT_NEAR(s->time(), 0.29f, 1e-3f);
    s->Play();  // restarts the main clip only
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    // Play replaces the running main voice instead of adding a second one.
    EXPECT_EQ(audio().voiceCount(), 1);
}

TEST_F(AudioSourceTest, OneShotVolumeScaleAndSourceVolumeMultiply) {
    AudioSource* s = MakeSource("Gun");
    s->volume = 0.5f;
    s->PlayOneShot(ConstantClip(0.8f, 1.0f), 0.5f);
    Frames(1);
    // Clip 0.8 * source 0.5 * scale 0.5 = 0.2.
    EXPECT_NEAR(Listen(audio())[0], 0.2f, 1e-3f);
}

TEST_F(AudioSourceTest, MuteSilencesButKeepsTime) {
    AudioSource* s = MakeSource("Radio", ConstantClip(0.5f, 1.0f));
    s->mute = true;
    s->Play();
    Frames(11);
    EXPECT_LT(Peak(Listen(audio())), 1e-4f);
    EXPECT_TRUE(s->isPlaying());
    // Still 0.1 s although Listen has just pulled over 4000 frames from the mixer: time counts
    // engine frames, not mixed ones.
    EXPECT_NEAR(s->time(), 0.1f, 1e-3f);
}

TEST_F(AudioSourceTest, ListenerVolumeIsTheMasterVolume) {
    AudioSource* s = MakeSource("Music", ConstantClip(0.6f, 2.0f));
    s->Play();
    AudioListener::volume = 0.25f;
    Frames(1);
    // 0.6 * 0.25 = 0.15.
    EXPECT_NEAR(Listen(audio())[0], 0.15f, 1e-3f);
    AudioListener::volume = 7.0f;  // clamped to 1
    Frames(1);
    EXPECT_NEAR(Listen(audio())[0], 0.6f, 1e-3f);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEveryClock) {
    AudioSource* s = MakeSource("Music", ConstantClip(0.6f, 0.3f));
    s->Play();
    Frames(11);
    AudioListener::pause = true;
    Frames(100);
    EXPECT_NEAR(s->time(), 0.1f, 1e-3f);
    EXPECT_EQ(Peak(Listen(audio())), 0.0f);
    AudioListener::pause = false;
    // 0.3 - 0.1 = 0.2 s are left, so 20 frames: none of the 100 paused ones counted.
    EXPECT_NEAR(FramesUntilSilent(*s), 20, 1);
}

TEST_F(AudioSourceTest, PauseAndUnPauseResumeWhereItWas) {
    AudioSource* s = MakeSource("Music", ConstantClip(0.6f, 1.0f));
    s->Play();
    Frames(31);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Frames(50);
    EXPECT_NEAR(s->time(), 0.3f, 1e-3f);
    EXPECT_LT(Peak(Listen(audio())), 1e-4f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Frames(10);
    // Ten frames add a full 0.1 s: resuming does not lose a first frame as Play does.
    EXPECT_NEAR(s->time(), 0.4f, 1e-3f);
}

TEST_F(AudioSourceTest, StopEndsEveryVoiceAndResetsTime) {
    AudioSource* s = MakeSource("Gun", ConstantClip(0.2f, 1.0f));
    s->Play();
    s->PlayOneShot(ConstantClip(0.2f, 1.0f));
    Frames(5);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio().voiceCount(), 0);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, SetTimeJumpsAndIsClampedToTheClip) {
    AudioSource* s = MakeSource("Music", ConstantClip(0.2f, 1.0f));
    s->Play();
    s->SetTime(0.75f);
    EXPECT_FLOAT_EQ(s->time(), 0.75f);
    // 1.0 - 0.75 = 0.25 s remain, 25 frames plus the one before the clock starts.
    EXPECT_NEAR(FramesUntilSilent(*s), 26, 1);
    s->Play();
    s->SetTime(-3.0f);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, DisablingOrDeactivatingStopsEveryVoice) {
    for (const bool deactivate : {false, true}) {
        AudioSource* s = MakeSource("Tank", ConstantClip(0.2f, 2.0f));
        // Looping, so the main voice can end only through the switch-off below. The 2 s one-shot
        // is likewise far from its end.
        s->loop = true;
        s->Play();
        s->PlayOneShot(ConstantClip(0.2f, 2.0f));
        Frames(2);
        if (deactivate) {
            s->gameObject()->SetActive(false);
        } else {
            s->SetEnabled(false);
        }
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(audio().voiceCount(), 0);
        EXPECT_LT(Peak(Listen(audio())), 1e-4f);
    }
}

TEST_F(AudioSourceTest, EnablingWithPlayOnAwakeRestartsTheClip) {
    AudioSource* s = MakeSource("Bgm", ConstantClip(0.2f, 5.0f));
    s->playOnAwake = true;
    s->loop = true;
    // The object is already active when playOnAwake is set, so it goes off and on again to make
    // the enabling happen.
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    Frames(31);
    EXPECT_NEAR(s->time(), 0.3f, 1e-3f);
    s->gameObject()->SetActive(false);
    Frames(5);
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    // Restarted, not resumed: the 0.3 s reached before is forgotten.
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeInsideABatchPlaysWhenTheObjectWakes) {
    AudioSource* s = nullptr;
    {
        // While the batch is open the new object does not wake, which leaves room to give the
        // source its clip. Closing the scope wakes it, and playOnAwake, left at its default,
        // starts the clip.
        ActivationBatch batch;
        s = GameObject::Create("Bgm")->AddComponent<AudioSource>();
        s->clip = ConstantClip(0.2f, 1.0f);
        EXPECT_FALSE(s->isPlaying());
    }
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, WithoutPlayOnAwakeEnablingStaysSilent) {
    AudioSource* s = MakeSource("Sfx", ConstantClip(0.2f, 1.0f), false);
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayingADisabledSourceIsRefusedWithAWarning) {
    AudioSource* s = MakeSource("Off", ConstantClip(0.2f, 1.0f));
    s->SetEnabled(false);
    s->Play();
    s->PlayOneShot(ConstantClip(0.2f, 1.0f));
    EXPECT_FALSE(s->isPlaying());
    // One warning from Play and one from PlayOneShot.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "disabled audio source"), 2u);
}

TEST_F(AudioSourceTest, MissingClipsAreIgnored) {
    AudioSource* s = MakeSource("Empty");
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->PlayOneShot(nullptr);
    EXPECT_FALSE(s->isPlaying());
    // Both calls do nothing, yet they log only one warning with this text between them.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "without a clip"), 1u);
}

TEST_F(AudioSourceTest, FirstFreeOfFiveTickSourcesIsFoundByIsPlaying) {
    // The fortune wheel's pattern: a tick goes to the first source not playing.
    std::vector<AudioSource*> ticks;
    for (int i = 0; i < 5; ++i) ticks.push_back(MakeSource("Wheel"));
    auto tick = ConstantClip(0.3f, 0.05f);
    auto playTick = [&] {
        for (AudioSource* t : ticks) {
            if (!t->isPlaying()) {
                t->clip = tick;
                t->Play();
                return true;
            }
        }
        return false;
    };
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(playTick());
    EXPECT_FALSE(playTick());  // all five busy: this tick is dropped
    // A 0.05 s tick needs 5 frames and the one before the clock starts; the seventh is to spare.
    Frames(7);
    EXPECT_TRUE(playTick());
}

TEST_F(AudioSourceTest, TooManyVoicesStealsTheOldestOneShot) {
    AudioSource* loop = MakeSource("Loop", ConstantClip(0.01f, 10.0f));
    loop->loop = true;
    loop->Play();
    AudioSource* s = MakeSource("Gun");
    for (int i = 0; i < AudioSystem::maxVoices + 10; ++i) {
        s->PlayOneShot(ConstantClip(0.01f, 10.0f));
        // A frame between shots gives them different ages, so that there is one oldest to steal.
        Frames(1);
    }
    EXPECT_EQ(audio().voiceCount(), AudioSystem::maxVoices);
    // The loop started first and is older than the one-shots, yet it is not the one taken.
    EXPECT_TRUE(loop->isPlaying());
    // Its unbroken time shows that it was not cut and restarted either.
    EXPECT_NEAR(loop->time(), (AudioSystem::maxVoices + 10 - 1) * dt, 1e-3f);
}

// ---- 3D ----

class Spatial : public AudioSourceTest {
protected:
    // A fully 3D source of amplitude 0.5: full volume up to 2 units from the listener, silent from
    // 50 on.
    AudioSource* At(const Vector3& position) {
        AudioSource* s = MakeSource("Emitter", ConstantClip(0.5f, 5.0f));
        s->transform()->SetPosition(position);
        s->spatialBlend = 1.0f;
        s->minDistance = 2.0f;
        s->maxDistance = 50.0f;
        return s;
    }
};

TEST_F(Spatial, AttenuationCurveFromMinToMaxDistance) {
    for (const AudioRolloffMode mode : {AudioRolloffMode::Logarithmic, AudioRolloffMode::Linear}) {
        EXPECT_FLOAT_EQ(AudioSystem::Attenuation(0.0f, 2, 50, mode), 1.0f);
        EXPECT_FLOAT_EQ(AudioSystem::Attenuation(2.0f, 2, 50, mode), 1.0f);
        EXPECT_FLOAT_EQ(AudioSystem::Attenuation(50.0f, 2, 50, mode), 0.0f);
        EXPECT_FLOAT_EQ(AudioSystem::Attenuation(500.0f, 2, 50, mode), 0.0f);
        float previous = 1.0f;
        // Starts just past minDistance, where the curve must begin to fall, and asks for a strict
        // drop at each step, so a flat stretch would fail.
        for (float d = 2.5f; d < 50.0f; d += 0.5f) {
            const float g = AudioSystem::Attenuation(d, 2, 50, mode);
            ASSERT_LT(g, previous) << d;
            previous = g;
        }
    }
    // (50 - 26) / (50 - 2) = 24 / 48 = 0.5.
    EXPECT_FLOAT_EQ(AudioSystem::Attenuation(26.0f, 2, 50, AudioRolloffMode::Linear), 0.5f);
    // The inverse-distance curve falls fast first: well under half at twice minDistance... but not gone.
    const float atTwice = AudioSystem::Attenuation(4.0f, 2, 50, AudioRolloffMode::Logarithmic);
    // Plain min / distance gives 2 / 4 = 0.5 here but still 2 / 50 = 0.04 at maxDistance. Taking
    // off 0.04 and dividing by 0.96 stretches the curve to run from exactly 1 to exactly 0, which
    // makes this point about 0.479.
    EXPECT_NEAR(atTwice, (0.5f - 0.04f) / 0.96f, 1e-5f);
    // Nonsense distances do not poison the output.
    EXPECT_FLOAT_EQ(AudioSystem::Attenuation(std::nanf(""), 2, 50, AudioRolloffMode::Linear), 1.0f);
    // With maxDistance below minDistance, a distance past both gives silence rather than a value
    // from the reversed range.
    EXPECT_FLOAT_EQ(AudioSystem::Attenuation(3.0f, 2, 1, AudioRolloffMode::Linear), 0.0f);
}

TEST_F(Spatial, DistanceToTheListenerSetsTheVolume) {
    MakeListener();
    AudioSource* near = At({0, 0, 1});
    near->Play();
    Frames(1);
    EXPECT_NEAR(Listen(audio())[0], 0.5f, 1e-3f);  // inside minDistance: full
    near->transform()->SetPosition({0, 0, 26});
    // Linear makes the level easy to work out: 26 is halfway between 2 and 50, so 0.5 * 0.5 =
    // 0.25.
    near->rolloffMode = AudioRolloffMode::Linear;
    Frames(1);
    EXPECT_NEAR(Listen(audio())[0], 0.25f, 1e-3f);
    near->transform()->SetPosition({0, 0, 80});
    Frames(1);
    EXPECT_LT(Peak(Listen(audio())), 1e-4f);
}

TEST_F(Spatial, DistanceIsMeasuredFromTheListenerAsItMoves) {
    // 100 units away is beyond maxDistance, so the source is silent until the listener itself
    // moves.
    AudioListener* ears = MakeListener({100, 0, 0});
    AudioSource* s = At({0, 0, 0});
    s->Play();
    Frames(1);
    EXPECT_LT(Peak(Listen(audio())), 1e-4f);
    ears->transform()->SetPosition({0, 0, 1});
    Frames(1);
    EXPECT_NEAR(Listen(audio())[0], 0.5f, 1e-3f);
}

TEST_F(Spatial, SideOfTheListenerPans) {
    MakeListener();  // facing +Z, so +X is to its right
    // 1.5 is within minDistance, so distance takes nothing off and the ears differ by panning
    // alone: the near one gets the full 0.5, the far one a quarter of it, 0.125.
    AudioSource* s = At({1.5f, 0, 0});
    s->Play();
    Frames(1);
    std::vector<float> out = Listen(audio());
    EXPECT_NEAR(out[1], 0.5f, 1e-3f);
    EXPECT_NEAR(out[0], 0.5f * 0.25f, 1e-3f);
    s->transform()->SetPosition({-1.5f, 0, 0});
    Frames(1);
    out = Listen(audio());
    EXPECT_NEAR(out[0], 0.5f, 1e-3f);
    EXPECT_NEAR(out[1], 0.5f * 0.25f, 1e-3f);
}

TEST_F(Spatial, ListenerTurningSwapsTheSides) {
    AudioListener* ears = MakeListener();
    ears->transform()->SetRotation(Quaternion::Euler(0, 180, 0));  // now +X is to its left
    AudioSource* s = At({1.5f, 0, 0});
    s->Play();
    Frames(1);
    const std::vector<float> out = Listen(audio());
    // Left is now the near ear; 0.5 against 0.125 clears the factor of 2 with room to spare.
    EXPECT_GT(out[0], out[1] * 2.0f);
}

TEST_F(Spatial, TwoDSoundsIgnoreDistanceAndUsePanStereo) {
    MakeListener();
    AudioSource* s = At({0, 0, 400});
    s->spatialBlend = 0.0f;
    s->panStereo = -0.5f;
    s->Play();
    Frames(1);
    const std::vector<float> out = Listen(audio());
    EXPECT_NEAR(out[0], 0.5f, 1e-3f);
    // Half left keeps the left side at full level and takes half off the right: 0.5 * (1 - 0.5) =
    // 0.25.
    EXPECT_NEAR(out[1], 0.25f, 1e-3f);
}

TEST_F(Spatial, HalfBlendMixesTheTwo) {
    MakeListener();
    AudioSource* s = At({0, 0, 400});  // beyond maxDistance: the 3D half is silent
    s->spatialBlend = 0.5f;
    s->Play();
    Frames(1);
    // 0.5 * (0.5 * 1 + 0.5 * 0) = 0.25: half the weight on full 2D gain, half on the silent 3D
    // one.
    EXPECT_NEAR(Listen(audio())[0], 0.25f, 1e-3f);
}

TEST_F(Spatial, TheMostRecentlyEnabledListenerHearsAndAWarningIsLogged) {
    AudioListener* first = MakeListener({0, 0, 0});
    AudioListener* second = MakeListener({0, 0, 400});
    EXPECT_EQ(audio().listener(), second);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "more than one audio listener"), 1u);
    // Disabling the current listener hands hearing back to the one still enabled.
    second->SetEnabled(false);
    EXPECT_EQ(audio().listener(), first);
}

// ---- PlayClipAtPoint ----

TEST_F(AudioSourceTest, PlayClipAtPointCleansUpAfterTheClip) {
    MakeListener();
    AudioSource::PlayClipAtPoint(ConstantClip(0.5f, 0.2f), {0, 0, 1}, 0.5f);
    GameObject* temp = GameObject::Find("One shot audio");
    ASSERT_NE(temp, nullptr);
    // The Ref can still be tested once the object is gone, when temp and s would dangle.
    Ref<GameObject> ref(temp);
    AudioSource* s = temp->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(s->transform()->position().z, 1.0f);
    Frames(1);
    // Clip 0.5 * volume 0.5 = 0.25; at one unit away distance takes nothing off.
    EXPECT_NEAR(Listen(audio())[0], 0.25f, 1e-3f);
    // 26 frames in all outlast the 20 of the 0.2 s clip and leave a few for the object to be
    // destroyed.
    Frames(25);
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
}

TEST_F(AudioSourceTest, PlayClipAtPointCopesWithItsObjectGoingFirst) {
    AudioSource::PlayClipAtPoint(ConstantClip(0.5f, 1.0f), {0, 0, 0});
    Object::Destroy(GameObject::Find("One shot audio"));
    Frames(3);
    // The 1 s clip has far to go after 3 frames, so the voice can only be gone because its object
    // was destroyed.
    EXPECT_EQ(audio().voiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayClipAtPointWithoutClipLogs) {
    AudioSource::PlayClipAtPoint(nullptr, {0, 0, 0});
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "without a clip"), 1u);
}

// A plain TEST without the fixture, so that no engine is running when the call is made.
TEST(AudioSourceWithoutEngine, PlayClipAtPointLogsAndDoesNothing) {
    LogCapture logs;
    AudioSource::PlayClipAtPoint(ConstantClip(0.5f, 0.1f), {0, 0, 0});
    EXPECT_EQ(logs.Count(LogLevel::Warning, "no running engine"), 1u);
}

// ---- steady state ----

TEST_F(AudioSourceTest, FramesWithPlayingVoicesAllocateNothing) {
    AllocationStats::Enable();
    MakeListener();
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 8; ++i) {
        AudioSource* s = MakeSource("S", ConstantClip(0.1f, 0.5f));
        // Half the sources loop. The others end after 0.5 s, inside the 100 measured frames, so
        // ending a voice is covered as well as playing one.
        s->loop = i % 2 == 0;
        s->spatialBlend = 1.0f;
        s->transform()->SetPosition({static_cast<float>(i), 0, 3});
        s->Play();
        sources.push_back(s);
    }
    // Made before the count is taken, because creating a clip allocates its samples.
    auto shot = ConstantClip(0.1f, 0.05f);
    Frames(3);  // first frames may set things up
    const auto before = AllocationStats::allocations();
    for (int f = 0; f < 100; ++f) {
        // A new 0.05 s shot each frame keeps voices starting, overlapping and ending throughout,
        // while the moves below keep distance changing.
        sources[f % 8]->PlayOneShot(shot);
        sources[f % 8]->transform()->SetPosition({0, 0, static_cast<float>(f % 20)});
        engine.Frame(dt);
    }
    // Exact equality: even starting a one-shot must reuse storage that is already there.
    EXPECT_EQ(AllocationStats::allocations(), before);
}

}  // namespace
}  // namespace fc::test
