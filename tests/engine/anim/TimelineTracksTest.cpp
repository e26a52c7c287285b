/*
 * Plays timelines through a director frame by frame and checks what their audio, camera and
 * transform tracks do to the scene. A test adds tracks and clips to the fixture's timeline, then
 * Start hands it to the director and plays it; from there Frames, SetTime, Pause, SetSpeed and
 * Stop move the clock. The frame counts rest on 0.1 s a frame, so 5 frames are 0.5 s. Audio is
 * checked through the source's own state, not by listening to the mix.
 */
#include "engine/anim/PlayableDirector.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "tests/engine/anim/AnimTestSupport.h"

#include <cmath>

namespace fc {
namespace {

using animtest::AnimTest;

// A 4 s tone: long enough to hear where a voice stands.
AudioClipPtr Tone(float seconds = 4.0f) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * AudioClip::defaultFrequency));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.2f * std::sin(0.05f * static_cast<float>(i));
    return AudioClip::Create("tone", std::move(samples));
}

class TracksTest : public AnimTest {
protected:
    TracksTest() {
        AudioSystem::Get();
        director = GameObject::Create("Cutscene")->AddComponent<PlayableDirector>();
        // With this off nothing runs before Start, so the tracks and duration are complete when
        // time 0 is applied.
        director->playOnAwake = false;
    }

    AudioSource* Source(const char* name, GameObject* parent = nullptr) {
        auto* source = GameObject::Create(name, parent)->AddComponent<AudioSource>();
        // Off, so that a playing source can only have been started by its audio track.
        source->playOnAwake = false;
        return source;
    }

    // Call after the tracks are set up. Time 0 is applied inside Play itself: the camera test sees
    // its first shot live before a frame has run.
    void Start() {
        director->SetPlayableAsset(timeline);
        director->Play();
    }

    std::shared_ptr<TimelineAsset> timeline = TimelineAsset::Create("Cutscene");
    PlayableDirector* director = nullptr;
};

// ---- audio ----

TEST_F(TracksTest, AudioStartsAtTheMatchingOffsetAfterAJumpAndFollowsTheTime) {
    AudioSource* engineSound = Source("Engine");
    // The clip covers 1.0 s to 5.0 s of the timeline, so clip time is director time minus 1.
    timeline->AddAudioTrack(engineSound).AddClip(1.0, Tone());
    timeline->SetDuration(8.0);
    Start();
    Frames(5);  // 0.5 s: before the clip
    EXPECT_FALSE(engineSound->isPlaying());
    director->SetTime(3.0);
    Frames(1);
    ASSERT_TRUE(engineSound->isPlaying());
    // 3.0 - 1.0 = 2.0 s into the clip, and the frame just run makes 2.1; the tolerance lets the
    // voice be one frame off.
    EXPECT_NEAR(engineSound->time(), 2.1f, 0.12f) << "2 s into the clip, one frame on";
    Frames(10);
    EXPECT_NEAR(engineSound->time(), 3.1f, 0.12f);
    director->SetTime(1.5);
    Frames(1);
    EXPECT_NEAR(engineSound->time(), 0.6f, 0.12f) << "a jump back starts it again there";
    Frames(40);  // 5.5 s: past the clip's 4 s
    EXPECT_FALSE(engineSound->isPlaying()) << "stopped at its end";
}

TEST_F(TracksTest, AudioPausesWithTheDirectorAndStopsWithIt) {
    AudioSource* radio = Source("Radio");
    timeline->AddAudioTrack(radio).AddClip(0.0, Tone(), 0.7f, true);
    timeline->SetDuration(10.0);
    Start();
    Frames(10);
    ASSERT_TRUE(radio->isPlaying());
    EXPECT_FLOAT_EQ(radio->volume, 0.7f);
    director->Pause();
    // Read before another frame runs, so a voice creeping on during the pause would show as a
    // difference.
    const float heldAt = radio->time();
    Frames(10);
    EXPECT_FALSE(radio->isPlaying());
    EXPECT_NEAR(radio->time(), heldAt, 1e-4f);
    director->SetTime(6.0);  // a jump while paused stays paused
    Frames(2);
    EXPECT_FALSE(radio->isPlaying());
    director->Resume();
    Frames(1);
    EXPECT_TRUE(radio->isPlaying());
    // The jump made during the pause counts on resuming: 6.0 wraps to 2.0 in the 4 s loop, and one
    // frame makes 2.1.
    EXPECT_NEAR(radio->time(), 2.1f, 0.12f) << "6 s into a 4 s loop";
    director->Stop();
    Frames(1);
    EXPECT_FALSE(radio->isPlaying());
}

TEST_F(TracksTest, AudioIsMutedWhileTheTimeScaleIsNotOneAndCatchesUpAfter) {
    AudioSource* music = Source("Music");
    timeline->AddAudioTrack(music).AddClip(0.0, Tone(20.0f));
    timeline->SetDuration(20.0);
    Start();
    Frames(5);
    EXPECT_FALSE(music->mute);
    Time::timeScale = 6.0f;
    Frames(10);  // the director runs 6 s on, the voice 1 s
    EXPECT_TRUE(music->mute);
    EXPECT_TRUE(music->isPlaying()) << "muted, not stopped";
    Time::timeScale = 1.0f;
    Frames(2);
    EXPECT_FALSE(music->mute);
    // The director stands near 0.5 + 6.0 + 0.2 = 6.7 s, while a voice left to itself would be near
    // 1.7 s, so this fails without a resync.
    EXPECT_NEAR(music->time(), static_cast<float>(director->time()), 0.2f) << "back on the director's time";
}

TEST_F(TracksTest, UnloadingTheDirectorsSceneStopsItsVoices) {
    AudioSource* kept = nullptr;
    SceneManager::RegisterScene("Cutscene", [&](Scene& scene) {
        GameObject* speaker = scene.CreateGameObject("Speaker");
        // Keeps the speaker, and so the raw pointer in kept, valid after the next load, while the
        // director goes with its scene.
        Object::DontDestroyOnLoad(speaker);
        kept = speaker->AddComponent<AudioSource>();
        kept->playOnAwake = false;
        auto asset = TimelineAsset::Create("Mid");
        // Looped in a 30 s timeline, so silence after a few frames cannot come from the clip or
        // the timeline ending.
        asset->AddAudioTrack(kept).AddClip(0.0, Tone(), 1.0f, true);
        asset->SetDuration(30.0);
        // Nothing calls Play on this director: playOnAwake is left at its default and starts it.
        auto* d = scene.CreateGameObject("Director")->AddComponent<PlayableDirector>();
        d->SetPlayableAsset(asset);
    });
    SceneManager::RegisterScene("Next", [](Scene& scene) { scene.CreateGameObject("Menu"); });
    SceneManager::LoadScene("Cutscene");
    Frames(3);
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(kept->isPlaying());
    SceneManager::LoadScene("Next");
    Frames(2);
    EXPECT_FALSE(kept->isPlaying()) << "a voice outliving its cutscene's scene goes quiet";
}

// ---- camera shots ----

TEST_F(TracksTest, ShotsSwitchTheLiveCameraItsListenerAndFieldOfView) {
    // Shot cameras begin with camera and listener off, which is the state the track must give back
    // afterwards.
    auto shotCamera = [](const char* name) {
        GameObject* go = GameObject::Create(name);
        auto* camera = go->AddComponent<Camera>();
        camera->SetEnabled(false);
        go->AddComponent<AudioListener>()->SetEnabled(false);
        return camera;
    };
    Camera* wide = shotCamera("Wide");
    Camera* close = shotCamera("Close");
    GameObject* chaseObject = GameObject::Create("Chase");
    chaseObject->SetTag("MainCamera");
    auto* chase = chaseObject->AddComponent<Camera>();
    chaseObject->AddComponent<AudioListener>();
    CameraTrack& cuts = timeline->AddCameraTrack();
    // Shots take a start and an end time, so the close shot ends at 4.0 s and leaves 4.0 to 5.0 s
    // without a shot.
    cuts.AddShot(0.0, 2.0, wide).AddShot(2.0, 4.0, close).AddFieldOfViewKey(2.0, 60.0f).AddFieldOfViewKey(4.0, 30.0f);
    timeline->SetDuration(5.0);
    std::vector<Camera*> cutsHeard;
    director->cameraCut.AddListener([&](Camera* c) { cutsHeard.push_back(c); });
    Start();
    EXPECT_TRUE(wide->enabled());
    EXPECT_EQ(Camera::main(), wide) << "the shot stands in for the scene's main camera";
    EXPECT_FALSE(chaseObject->CompareTag("MainCamera"));
    EXPECT_EQ(AudioSystem::Get()->listener(), wide->GetComponent<AudioListener>());
    EXPECT_FALSE(chaseObject->GetComponent<AudioListener>()->enabled()) << "one ear at a time";
    Frames(30);  // 3.0 s: the close shot, half-way through its zoom
    EXPECT_FALSE(wide->enabled());
    EXPECT_FALSE(wide->GetComponent<AudioListener>()->enabled());
    EXPECT_EQ(Camera::main(), close);
    EXPECT_EQ(AudioSystem::Get()->listener(), close->GetComponent<AudioListener>());
    // Halfway between the keys at 2.0 s and 4.0 s: 60 - 30 * 0.5 = 45.
    EXPECT_NEAR(close->fieldOfView, 45.0f, 0.5f);
    Frames(15);  // 4.5 s: between shots, the cameras as they were
    EXPECT_FALSE(close->enabled());
    EXPECT_EQ(Camera::main(), chase);
    EXPECT_TRUE(wide->gameObject()->CompareTag("Untagged"));
    ASSERT_EQ(cutsHeard.size(), 3u);
    EXPECT_EQ(cutsHeard[0], wide);
    EXPECT_EQ(cutsHeard[1], close);
    EXPECT_EQ(cutsHeard[2], nullptr);
    director->SetTime(1.0);
    // SetTime applies the shot at once; no frame runs in between.
    EXPECT_TRUE(wide->enabled());
    director->Stop();
    EXPECT_EQ(cutsHeard.back(), nullptr) << "Stop is a cut back to the scene's view";
    EXPECT_FALSE(wide->enabled()) << "Stop gives each camera back its state";
    EXPECT_FALSE(wide->GetComponent<AudioListener>()->enabled());
    EXPECT_TRUE(chaseObject->GetComponent<AudioListener>()->enabled());
    EXPECT_EQ(Camera::main(), chase);
    // The warning would appear if a shot's listener came on while another was still enabled, so
    // the order of each switch matters.
    EXPECT_FALSE(logs.Contains("more than one audio listener"));
}

// ---- transform clips ----

TEST_F(TracksTest, ATransformTrackIsIdleOutsideItsClips) {
    GameObject* truck = GameObject::Create("Truck");
    TransformTrack& drive = timeline->AddTransformTrack(truck->transform());
    // With no explicit clip the track acts from its first key to its last, 1.0 s to 3.0 s.
    drive.AddKey(1.0, {0, 0, 0}, Vector3::zero).AddKey(3.0, {0, 0, 20}, Vector3::zero);
    timeline->SetDuration(10.0);
    truck->transform()->SetPosition({5, 0, 5});
    Start();
    EXPECT_EQ(truck->transform()->position(), Vector3(5, 0, 5)) << "before its clip the track leaves it";
    Frames(20);  // 2.0 s
    EXPECT_NEAR(truck->transform()->position().z, 10.0f, 1e-3f);
    // 15 * 0.1 s carries the director from 2.0 to 3.5 s in one frame, so no frame lands on the
    // clip's end at 3.0 s.
    director->SetSpeed(15.0f);
    Frames(1);  // one long step (to 3.5 s) across the clip's end lands its last pose
    director->SetSpeed(1.0f);
    EXPECT_NEAR(truck->transform()->position().z, 20.0f, 1e-3f);
    // The frames below reach 3.5 + 2.0 = 5.5 s, still inside the 10 s timeline, so the director is
    // running while the track stays idle.
    truck->transform()->SetPosition({-7, 0, 0});  // the game drives it on
    Frames(20);
    EXPECT_EQ(truck->transform()->position(), Vector3(-7, 0, 0)) << "not pinned to the last key";
}

TEST_F(TracksTest, ExplicitClipsDecideWhereATransformTrackActs) {
    GameObject* soldier = GameObject::Create("Soldier");
    TransformTrack& walk = timeline->AddTransformTrack(soldier->transform());
    walk.AddKey(0.0, {0, 0, 0}, Vector3::zero).AddKey(10.0, {10, 0, 0}, Vector3::zero);
    // Narrows the track to 2.0 to 4.0 s although its keys span 10 s. The keys stay in timeline
    // time: 3 s gives x = 3, not 1.
    walk.AddClip(2.0, 4.0);
    Start();
    soldier->transform()->SetPosition({0, 5, 0});
    Frames(10);  // 1 s: outside
    EXPECT_EQ(soldier->transform()->position(), Vector3(0, 5, 0));
    Frames(20);  // 3 s: inside
    EXPECT_NEAR(soldier->transform()->position().x, 3.0f, 1e-3f);
    Frames(20);  // 5 s: left at the clip's end pose
    // The pose of 4.0 s; the keys alone would give x = 5 here.
    EXPECT_NEAR(soldier->transform()->position().x, 4.0f, 1e-3f);
}

}  // namespace
}  // namespace fc
