/*
 * Checks how a PlayableDirector runs a timeline: signals, pausing, jumps, wrap modes, events, the
 * activation, transform and animation tracks, scene unloading and bad input. The main fixture owns
 * a timeline with one signal track, whose handlers record name, director time and frame number,
 * and many tests compare that record with the expected order. Signals and tracks are set up before
 * Play, because starting already evaluates the first moment. Time then moves with engine frames,
 * 0.1 s each unless a test says otherwise, or through Advance when the director is in Manual mode.
 */
#include "engine/anim/PlayableDirector.h"
#include "engine/core/SceneManager.h"
#include "tests/engine/anim/AnimTestSupport.h"

#include <gmock/gmock.h>

#include <cmath>

namespace fc {
namespace {

using animtest::AnimTest;
using animtest::Receiver;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DirectorTest : public AnimTest {
protected:
    struct Fired {
        std::string name;
        double time;  // the director's time inside the handler
        int frame;
    };

    // The signal track is bound to the handler's object, so the handler is created first. A later
    // test adds a second signal track and then still uses this pointer, so adding tracks must not
    // move the existing ones.
    DirectorTest() {
        handler = GameObject::Create("Handler")->AddComponent<Receiver>();
        director = GameObject::Create("Cutscene")->AddComponent<PlayableDirector>();
        signals = &timeline->AddSignalTrack(handler->gameObject());
    }

    // A signal whose handler notes when it came; `action` runs inside it.
    void Signal(double time, const std::string& name, std::function<void()> action = {}) {
        signals->AddSignal(time, name);
        // Name and action are captured by copy because the handler runs long after this call has
        // returned.
        handler->RegisterMethod(name, [this, name, action] {
            // Recorded before the action runs, so the entry keeps the time at which the signal
            // came even if the action then jumps or pauses.
            fired.push_back({name, director->time(), Time::frameCount});
            if (action) action();
        });
    }

    std::vector<std::string> FiredNames() const {
        std::vector<std::string> names;
        for (const Fired& f : fired) names.push_back(f.name);
        return names;
    }

    // Signals at the initial time fire inside Play, so they must be registered before this is
    // called.
    void Start() {
        director->SetPlayableAsset(timeline);
        director->Play();
    }

    std::shared_ptr<TimelineAsset> timeline = TimelineAsset::Create("Intro");
    SignalTrack* signals = nullptr;
    Receiver* handler = nullptr;
    PlayableDirector* director = nullptr;
    std::vector<Fired> fired;
};

// ---- signals ----

TEST_F(DirectorTest, SignalsFireOnceEachAtTheirTimesAndOneAtZeroOnPlay) {
    Signal(0.0, "Begin");
    Signal(0.25, "A");
    Signal(1.0, "B");
    Signal(1.0, "C");
    Signal(2.0, "D");
    timeline->SetDuration(3.0);
    Start();
    ASSERT_THAT(FiredNames(), ElementsAre("Begin")) << "before any frame";
    // Four seconds for a 3 s timeline, so a signal repeated at or after the end would show up. B
    // and C share a time and keep the order in which they were added.
    Frames(40);
    EXPECT_THAT(FiredNames(), ElementsAre("Begin", "A", "B", "C", "D"));
    ASSERT_EQ(fired.size(), 5u);
    // The frame went from 0.2 to 0.3, yet the handler sees the signal's own time and not the time
    // the frame reached.
    EXPECT_DOUBLE_EQ(fired[1].time, 0.25);
    EXPECT_EQ(fired[1].frame, 3);  // the frame that passed 0.25
    EXPECT_DOUBLE_EQ(fired[4].time, 2.0);
}

TEST_F(DirectorTest, SignalArgumentsReachTheReceiver) {
    // The two sides are joined by name, so AddSignal and the Listen calls must spell it
    // identically. The value travels with the signal as a bool or an int.
    signals->AddSignal(0.1, "ToogleTpsController", true);
    signals->AddSignal(0.2, "ToogleArmyCandidates", false);
    signals->AddSignal(0.3, "Level", 4);
    handler->ListenBool("ToogleTpsController");
    handler->ListenBool("ToogleArmyCandidates");
    handler->ListenInt("Level");
    Start();
    Frames(5);
    EXPECT_THAT(handler->Names(), ElementsAre("ToogleTpsController(true)", "ToogleArmyCandidates(false)", "Level(4)"));
}

TEST_F(DirectorTest, NothingFiresWhilePausedAndResumeCarriesOn) {
    Signal(1.0, "Drill");
    timeline->SetDuration(3.0);
    Start();
    Frames(5);
    director->Pause();
    EXPECT_EQ(director->state(), PlayState::Paused);
    // Three seconds would carry the director well past the signal at 1.0 if time still moved.
    Frames(30);
    EXPECT_THAT(fired, IsEmpty());
    EXPECT_NEAR(director->time(), 0.5, 1e-6);
    director->Resume();
    EXPECT_EQ(director->state(), PlayState::Playing);
    // Goes from 0.5 to 1.1, one frame beyond the signal, so the result does not hang on landing
    // exactly on 1.0.
    Frames(6);
    EXPECT_THAT(FiredNames(), ElementsAre("Drill"));
}

TEST_F(DirectorTest, PlayWhilePausedResumesWhereItStopped) {
    Signal(0.0, "Begin");
    timeline->SetDuration(3.0);
    director->initialTime = 0.0;
    Start();
    Frames(10);
    director->Pause();
    // On a paused director Play acts as Resume: time stays at 1.0 and the signal at 0 does not
    // come again, as it would after Stop.
    director->Play();
    EXPECT_NEAR(director->time(), 1.0, 1e-6);
    EXPECT_THAT(FiredNames(), ElementsAre("Begin")) << "no restart";
}

TEST_F(DirectorTest, JumpingFiresNoSignalInBetweenAndPlaysOnFromThere) {
    Signal(1.0, "Skipped1");
    Signal(2.0, "Skipped2");
    Signal(2.5, "Landed");
    Signal(2.8, "After");
    timeline->SetDuration(3.0);
    Start();
    Frames(2);
    // A signal exactly at the target of a jump counts as passed, so Landed stays silent now and
    // later. Play differs: it does fire the signals at its initial time.
    director->SetTime(2.5);
    EXPECT_DOUBLE_EQ(director->time(), 2.5);
    EXPECT_THAT(fired, IsEmpty());
    Frames(10);
    EXPECT_THAT(FiredNames(), ElementsAre("After"));
}

TEST_F(DirectorTest, JumpingBackPlaysTheSignalsAheadAgain) {
    Signal(1.0, "Once");
    timeline->SetDuration(3.0);
    Start();
    Frames(12);
    // Moving back makes the signals ahead due again: from 0.5, six frames reach 1.1 and pass 1.0 a
    // second time.
    director->SetTime(0.5);
    Frames(6);
    EXPECT_THAT(FiredNames(), ElementsAre("Once", "Once"));
}

TEST_F(DirectorTest, ScrubbingWhilePausedEvaluatesTheTracks) {
    GameObject* prop = GameObject::Create("Prop");
    timeline->AddTransformTrack(prop->transform())
        .AddKey(0.0, Vector3::zero, Vector3::zero)
        .AddKey(2.0, {4.0f, 0.0f, 0.0f}, Vector3::zero);
    Signal(1.0, "Between");
    Start();
    director->Pause();
    // No frame runs, so the jump itself has to write the tracks. 1.5 of 2 s along a 4 unit path is
    // x = 3, and the signal on the way stays silent.
    director->SetTime(1.5);
    EXPECT_NEAR(prop->transform()->position().x, 3.0f, 1e-4f);
    EXPECT_THAT(fired, IsEmpty());
}

TEST_F(DirectorTest, EverySignalFiresOnceInOrderAtSpeedTwoWithLongFrames) {
    std::vector<std::string> expected;
    // Gives 29 signals from 0.1 to 2.9, added in time order, so the list of names is also the
    // expected firing order.
    for (int i = 1; i < 30; ++i) {
        const std::string name = "S" + std::to_string(i);
        Signal(i * 0.1, name);
        expected.push_back(name);
    }
    timeline->SetDuration(3.0);
    Start();
    director->SetSpeed(2.0f);
    // Several signals fall due in one frame and must still come one by one in order. Five frames
    // reach the end at 3.0; the sixth must add nothing.
    Frames(6, 0.3f);  // 0.6 s of timeline a frame
    EXPECT_EQ(FiredNames(), expected);
    EXPECT_TRUE(director->isStopped());
}

TEST_F(DirectorTest, OneHugeStepFiresEverySignalOnce) {
    Signal(0.5, "A");
    Signal(1.5, "B");
    Signal(2.5, "C");
    timeline->SetDuration(3.0);
    // In Manual mode time moves through Advance, so the test picks the exact size of each step.
    director->timeUpdateMode = DirectorUpdateMode::Manual;
    Start();
    director->Advance(100.0f);
    // The first step already ran to the end and stopped the director, so the second must not fire
    // anything again.
    director->Advance(100.0f);
    EXPECT_THAT(FiredNames(), ElementsAre("A", "B", "C"));
}

TEST_F(DirectorTest, ASignalThatPausesHoldsThereAndTheRestWaitForResume) {
    Signal(1.0, "PauseLvl1Animation", [this] { director->Pause(); });
    Signal(1.0, "SameMoment");
    Signal(1.2, "Later");
    timeline->SetDuration(3.0);
    director->timeUpdateMode = DirectorUpdateMode::Manual;
    Start();
    // The pause ends the step at once: time stays at 1.0 instead of 2.0, and even a signal at that
    // same moment has to wait.
    director->Advance(2.0f);
    EXPECT_THAT(FiredNames(), ElementsAre("PauseLvl1Animation"));
    EXPECT_DOUBLE_EQ(director->time(), 1.0);
    director->Resume();
    // SameMoment comes now and PauseLvl1Animation does not repeat, though both lie at 1.0. The
    // time alone cannot tell them apart, so the director must also keep track of which signals
    // have fired.
    director->Advance(0.5f);
    EXPECT_THAT(FiredNames(), ElementsAre("PauseLvl1Animation", "SameMoment", "Later"));
}

TEST_F(DirectorTest, ASignalThatJumpsSkipsTheSignalsItJumpsOver) {
    Signal(1.0, "Skip", [this] { director->SetTime(2.5); });
    Signal(1.1, "JumpedOver");
    Signal(2.7, "AfterLanding");
    timeline->SetDuration(3.0);
    director->timeUpdateMode = DirectorUpdateMode::Manual;
    Start();
    // The step would have reached 1.2, but the handler jumps at 1.0. The 0.2 s left over is
    // dropped, so time is exactly 2.5, and the signal at 1.1 is not fired although it lay within
    // the step.
    director->Advance(1.2f);
    EXPECT_DOUBLE_EQ(director->time(), 2.5);
    director->Advance(0.3f);
    EXPECT_THAT(FiredNames(), ElementsAre("Skip", "AfterLanding"));
}

TEST_F(DirectorTest, PlayFiresTheSignalsAtItsInitialTime) {
    Signal(0.5, "Before");
    Signal(1.0, "AtStart");
    Signal(1.5, "Ahead");
    timeline->SetDuration(2.0);
    // Starting here fires what lies exactly at 1.0 and passes over what lies before it.
    director->initialTime = 1.0;
    Start();
    EXPECT_THAT(FiredNames(), ElementsAre("AtStart"));
    Frames(10);
    EXPECT_THAT(FiredNames(), ElementsAre("AtStart", "Ahead"));
}

TEST_F(DirectorTest, DestroyedReceiverIsSkipped) {
    Receiver* other = GameObject::Create("Other")->AddComponent<Receiver>();
    other->Listen("Still");
    timeline->AddSignalTrack(other->gameObject()).AddSignal(1.0, "Still");
    Signal(0.5, "Gone");
    Start();
    // Destroyed while the timeline is playing and before its signal at 0.5 is due. The other
    // track's signal at 1.0 must still arrive.
    Object::Destroy(handler->gameObject());
    Frames(12);
    EXPECT_THAT(fired, IsEmpty());
    EXPECT_THAT(other->Names(), ElementsAre("Still"));
}

// ---- wrap modes and the end ----

TEST_F(DirectorTest, EndStopsOnceWithWrapNone) {
    timeline->SetDuration(1.0);
    int stops = 0;
    director->stopped.AddListener([&](PlayableDirector&) { ++stops; });
    Start();
    Frames(9);
    EXPECT_EQ(stops, 0);
    // Nine frames reach 0.9; the tenth reaches the duration and raises the event in that same
    // frame.
    Frames(1);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(director->isStopped());
    // A stopped director reports the same state as a paused one, so code that needs to know about
    // the end asks isStopped.
    EXPECT_EQ(director->state(), PlayState::Paused);
    Frames(10);
    EXPECT_EQ(stops, 1);
}

TEST_F(DirectorTest, HoldStaysOnTheLastMoment) {
    Signal(1.0, "Last");
    timeline->SetDuration(1.0);
    int stops = 0;
    director->stopped.AddListener([&](PlayableDirector&) { ++stops; });
    director->extrapolationMode = DirectorWrapMode::Hold;
    Start();
    // The time sits at 1.0 for the last 2 s of this run. The signal at that moment must fire on
    // arrival and not again on each held frame.
    Frames(30);
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(director->state(), PlayState::Playing);
    EXPECT_DOUBLE_EQ(director->time(), 1.0);
    EXPECT_THAT(FiredNames(), ElementsAre("Last"));
}

TEST_F(DirectorTest, LoopFiresItsSignalsOnEveryLoop) {
    Signal(0.0, "Top");
    Signal(0.5, "Middle");
    timeline->SetDuration(1.0);
    director->extrapolationMode = DirectorWrapMode::Loop;
    Start();
    // That is two full passes and half of a third, which ends on the signal at 0.5. Each wrap back
    // to 0 makes the signal there due again.
    Frames(25);  // 2.5 s
    EXPECT_THAT(FiredNames(), ElementsAre("Top", "Middle", "Top", "Middle", "Top", "Middle"));
    EXPECT_NEAR(director->time(), 0.5, 1e-6);
}

TEST_F(DirectorTest, PlayedAndPausedEventsFollowTheState) {
    timeline->SetDuration(2.0);
    std::vector<std::string> events;
    director->played.AddListener([&](PlayableDirector&) { events.push_back("played"); });
    director->paused.AddListener([&](PlayableDirector&) { events.push_back("paused"); });
    director->stopped.AddListener([&](PlayableDirector&) { events.push_back("stopped"); });
    Start();
    // Calls that change nothing raise no event: this one, the second Pause and the second Stop.
    // Resume is reported as played, and stopping raises stopped without a paused before it.
    director->Play();  // already playing
    director->Pause();
    director->Pause();
    director->Resume();
    director->Stop();
    director->Stop();
    EXPECT_THAT(events, ElementsAre("played", "paused", "played", "stopped"));
}

TEST_F(DirectorTest, StopResetsAndPlayStartsOverFromTheInitialTime) {
    Signal(0.0, "Begin");
    timeline->SetDuration(2.0);
    Start();
    Frames(5);
    director->Stop();
    EXPECT_DOUBLE_EQ(director->time(), 0.0);
    // After Stop this is a new start and not a resume, so the signal at 0 fires again.
    director->Play();
    EXPECT_THAT(FiredNames(), ElementsAre("Begin", "Begin"));
}

// ---- activation tracks ----

TEST_F(DirectorTest, ActivationTrackSwitchesDuringItsClipsAndStopRestores) {
    GameObject* candidates = GameObject::Create("Candidates");
    // One object starts off and the other on, so restoring can be told from simply switching both
    // the same way.
    candidates->SetActive(false);
    GameObject* props = GameObject::Create("Props");
    // AddClip takes a start and an end, not a length: the clip from 0.5 to 1.5 is over at 1.6,
    // where a length of 1.5 would have kept it on until 2.0.
    timeline->AddActivationTrack(candidates).AddClip(1.0, 2.0);
    timeline->AddActivationTrack(props).AddClip(0.5, 1.5);
    timeline->SetDuration(3.0);
    Start();
    EXPECT_FALSE(candidates->activeSelf());
    EXPECT_FALSE(props->activeSelf()) << "outside its clip at 0";
    Frames(6);  // 0.6
    EXPECT_FALSE(candidates->activeSelf());
    EXPECT_TRUE(props->activeSelf());
    Frames(6);  // 1.2
    EXPECT_TRUE(candidates->activeSelf());
    Frames(4);  // 1.6
    EXPECT_FALSE(props->activeSelf());
    // At 1.6 both objects are in the opposite of their original state, so both have to be switched
    // back.
    director->Stop();
    EXPECT_FALSE(candidates->activeSelf());
    EXPECT_TRUE(props->activeSelf());
}

TEST_F(DirectorTest, TheEndRestoresActivationUnlessTheTrackSaysOtherwise) {
    GameObject* reverted = GameObject::Create("Reverted");
    reverted->SetActive(false);
    GameObject* kept = GameObject::Create("Kept");
    kept->SetActive(false);
    GameObject* forcedOn = GameObject::Create("ForcedOn");
    forcedOn->SetActive(false);
    // No duration is set; the timeline takes its length from its tracks, whose last clip ends at
    // 1.0. This track keeps the default, which puts the object back as it was before playing.
    timeline->AddActivationTrack(reverted).AddClip(0.0, 1.0);
    ActivationTrack& keep = timeline->AddActivationTrack(kept).AddClip(0.0, 1.0);
    keep.postPlayback = ActivationPostPlayback::LeaveAsIs;
    // The clip ended at 0.4 and the object was off before playing, so finding it on after the end
    // can only come from this setting.
    timeline->AddActivationTrack(forcedOn).AddClip(0.2, 0.4).postPlayback = ActivationPostPlayback::Active;
    Start();
    EXPECT_TRUE(reverted->activeSelf());
    Frames(5);
    EXPECT_TRUE(reverted->activeSelf());
    EXPECT_FALSE(forcedOn->activeSelf());
    Frames(6);
    ASSERT_TRUE(director->isStopped());
    EXPECT_FALSE(reverted->activeSelf());
    EXPECT_TRUE(kept->activeSelf()) << "on at the timeline's last moment";
    EXPECT_TRUE(forcedOn->activeSelf());
}

TEST_F(DirectorTest, PlayOnAwakePlaysWhenItsObjectIsActivatedAndDeactivationStops) {
    GameObject* folder = GameObject::Create("Lvl2Intro");
    folder->SetActive(false);
    GameObject* camera = GameObject::Create("CutsceneCamera");
    camera->SetActive(false);
    auto intro = TimelineAsset::Create("Lvl2Intro");
    intro->SetDuration(5.0);
    intro->AddActivationTrack(camera).AddClip(0.0, 5.0);
    intro->AddSignalTrack(handler->gameObject()).AddSignal(0.0, "IntroStarted");
    handler->Listen("IntroStarted");
    // Added while the object is inactive, so starting by itself has to wait for the activation
    // below.
    PlayableDirector* folderDirector = folder->AddComponent<PlayableDirector>();
    folderDirector->SetPlayableAsset(intro);
    Frames(2);
    EXPECT_TRUE(folderDirector->isStopped());
    // Playback starts inside this call: the camera is on and the signal at 0 has arrived before
    // any frame runs.
    folder->SetActive(true);
    EXPECT_EQ(folderDirector->state(), PlayState::Playing);
    EXPECT_TRUE(camera->activeSelf());
    EXPECT_EQ(handler->Count("IntroStarted"), 1);
    Frames(3);
    // Deactivation works like Stop, so the activation track also puts the camera back to off.
    folder->SetActive(false);
    EXPECT_TRUE(folderDirector->isStopped());
    EXPECT_FALSE(camera->activeSelf());
}

// ---- transform and animation tracks ----

TEST_F(DirectorTest, TransformTrackInterpolatesBetweenKeys) {
    GameObject* camera = GameObject::Create("Camera");
    TransformTrack& track = timeline->AddTransformTrack(camera->transform());
    // The later key is added first on purpose, so the track has to order its keys by time and not
    // by insertion.
    track.AddKey(2.0, {4.0f, 2.0f, 0.0f}, Vector3{0.0f, 90.0f, 0.0f});
    track.AddKey(0.0, Vector3::zero, Vector3::zero);
    Start();
    Frames(10);  // 1.0: the middle
    EXPECT_LT(Vector3::Distance(camera->transform()->position(), {2.0f, 1.0f, 0.0f}), 1e-4f);
    EXPECT_LT(Quaternion::Angle(camera->transform()->rotation(), Quaternion::Euler(0.0f, 45.0f, 0.0f)), 0.05f);
    track.interpolation = KeyInterpolation::Smooth;
    // 0.5 s of 2 s is 0.25, which smoothing turns into 0.15625, so x is 0.625. The jump evaluates
    // with the mode just set, although the timeline is already playing.
    director->SetTime(0.5);
    EXPECT_NEAR(camera->transform()->position().x, 4.0f * 0.15625f, 1e-4f);
}

TEST_F(DirectorTest, TransformTrackInWorldSpaceIgnoresTheParent) {
    GameObject* rig = GameObject::Create("Rig");
    rig->transform()->SetPosition({10.0f, 0.0f, 0.0f});
    GameObject* camera = GameObject::Create("Camera", rig);
    TransformTrack& track = timeline->AddTransformTrack(camera->transform());
    track.worldSpace = true;
    // With the rig at x = 10, a key taken as local would put the camera at x = 11. Play alone must
    // write the pose, since no frame runs.
    track.AddKey(0.0, {1.0f, 2.0f, 3.0f}, Vector3::zero);
    Start();
    EXPECT_LT(Vector3::Distance(camera->transform()->position(), {1.0f, 2.0f, 3.0f}), 1e-4f);
}

TEST_F(DirectorTest, AnimationTrackStartsStatesAtTheirClipsAndOnJumps) {
    auto controller = AnimatorController::Create("Recruit");
    controller->AddState("Idle", 1.0f, true);
    controller->AddState("March", 2.0f, true);
    controller->AddState("Salute", 1.0f);
    Animator* recruit = MakeAnimator(controller, "Recruit");
    AnimationTrack& track = timeline->AddAnimationTrack(recruit);
    // The third argument gives Salute a fade of 0.25, which is why it is still the next state at
    // 2.1, 0.1 s into its clip.
    track.AddClip(0.5, "March").AddClip(2.0, "Salute", 0.25f);
    timeline->SetDuration(4.0);
    Start();
    Frames(4);
    // Before its first clip, at 0.5, the track leaves the animator in the state it was already in.
    EXPECT_TRUE(recruit->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    Frames(2);  // 0.6
    EXPECT_TRUE(recruit->GetCurrentAnimatorStateInfo(0).IsName("March"));
    Frames(15);  // 2.1: the salute fades in
    EXPECT_TRUE(recruit->IsInTransition(0));
    EXPECT_TRUE(recruit->GetNextAnimatorStateInfo(0).IsName("Salute"));
    // A jump places the state without a fade and at the time it would have reached: 1 s after the
    // clip's start is half of the 2 s March.
    director->SetTime(1.5);  // back into the march, 1 s in
    EXPECT_TRUE(recruit->GetCurrentAnimatorStateInfo(0).IsName("March"));
    EXPECT_NEAR(recruit->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
}

// ---- scene changes ----

int stopsHeardInUnload = 0;

// Listens to a director's end, as the cutscene handler does.
class EndListener : public Behaviour {
public:
    // Must be set before Start runs, because Start subscribes through it.
    PlayableDirector* director = nullptr;
    int heard = 0;
    void Start() override {
        director->stopped.AddListener([this](PlayableDirector&) {
            ++heard;
            // The listener is destroyed with its scene, so the count that the test reads
            // afterwards lives outside it.
            ++stopsHeardInUnload;
        });
    }
};

TEST_F(AnimTest, UnloadingTheSceneStopsItsDirectorsQuietly) {
    // The counter is shared by the whole program and would keep its value if the test were
    // repeated.
    stopsHeardInUnload = 0;
    GameObject* keptCamera = nullptr;
    SceneManager::RegisterScene("Campaign", [&](Scene& scene) {
        // Created first, so destroyed before the director on unload.
        EndListener* listener = scene.CreateGameObject("Handler")->AddComponent<EndListener>();
        keptCamera = scene.CreateGameObject("PersistentCamera");
        // The camera outlives the scene, so what the unloading director did to it can still be
        // checked afterwards.
        Object::DontDestroyOnLoad(keptCamera);
        keptCamera->SetActive(false);
        auto intro = TimelineAsset::Create("Intro");
        intro->SetDuration(10.0);
        intro->AddActivationTrack(keptCamera).AddClip(0.0, 10.0);
        PlayableDirector* director = scene.CreateGameObject("Intro")->AddComponent<PlayableDirector>();
        director->SetPlayableAsset(intro);
        // Set this late because the listener has to be created before the director it listens to.
        listener->director = director;
    });
    SceneManager::RegisterScene("MainMenu", [](Scene& scene) { scene.CreateGameObject("Menu"); });
    SceneManager::LoadScene("Campaign");
    // Gives the listener's Start the chance to subscribe; without that the count would be 0
    // whatever the unload did.
    Frames(3);
    ASSERT_NE(keptCamera, nullptr);
    ASSERT_TRUE(keptCamera->activeSelf());
    SceneManager::LoadScene("MainMenu");
    Frames(2);
    // By then the listener has gone, and its handler captured this, so a stop event raised during
    // the unload would call into a destroyed object.
    EXPECT_EQ(stopsHeardInUnload, 0);
    EXPECT_TRUE(keptCamera->activeSelf()) << "an unloading director leaves other objects alone";
}

// ---- bad input ----

TEST_F(DirectorTest, BadInputIsLoggedAndIgnored) {
    // Both calls fail for the same reason and share one warning.
    director->Play();  // no timeline yet
    director->Play();
    EXPECT_EQ(logs.Count(LogLevel::Warning, "has no timeline"), 1u);
    timeline->SetDuration(2.0);
    Start();
    director->SetSpeed(-1.0f);
    director->SetSpeed(std::nanf(""));
    // A negative speed and a NaN are refused, and the speed stays as it was instead of being
    // forced to a limit.
    EXPECT_FLOAT_EQ(director->speed(), 1.0f);
    director->SetTime(std::nan(""));
    director->SetTime(-5.0);
    EXPECT_DOUBLE_EQ(director->time(), 0.0);
    // Times outside the timeline are moved to its nearer end: -5 became 0, and 50 becomes the
    // duration, 2.0.
    director->SetTime(50.0);
    EXPECT_DOUBLE_EQ(director->time(), 2.0);
    // Standing at the end with the default wrap mode, the director needs just one more frame to
    // stop.
    Frames(1);
    EXPECT_TRUE(director->isStopped());
}

}  // namespace
}  // namespace fc
