/*
 * Checks what a rewind brings back besides position: animator fades and parameters, sound,
 * particle time and active state, and then what it logs and allocates. Each test builds its
 * objects with a GenericRewind before it makes the RewindManager, since the manager finds tracked
 * objects at its start-up. It then plays a known number of 0.02 s steps, so a time handed to the
 * manager names a known moment. A rewind either spans steps between a start and a stop call, or
 * happens within one instant call.
 */
#include "RewindTestSupport.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/AllocationStats.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"

#include <memory>

namespace fc::test {
namespace {

class RewindRestoreTest : public RewindTest {
protected:
    // Builds a new controller on each call, so swapping the controller of one object leaves the
    // others alone. No transition reads "aim"; it is there to show that float parameters are
    // restored too. Idle is 1 s long, which makes its normalized time equal to the animator's own
    // seconds.
    static std::shared_ptr<AnimatorController> SoldierController() {
        auto controller = AnimatorController::Create("Soldier");
        controller->AddBool("run");
        controller->AddFloat("aim");
        controller->AddState("Idle", 1.0f, true);
        controller->AddState("Run", 0.5f, true);
        controller->AddTransition("Idle", "Run").If("run").WithDuration(0.4f);
        controller->AddTransition("Run", "Idle").IfNot("run").WithDuration(0.4f);
        return controller;
    }

    // Turns on animator tracking only; a caller that also wants the pose sets trackTransform on
    // the result.
    GenericRewind* MakeAnimated(const std::string& name) {
        ActivationBatch batch;
        GameObject* go = GameObject::Create(name);
        GameObject::Create("Spine", go);
        auto* animator = go->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(SoldierController());
        GenericRewind* tracked = go->AddComponent<GenericRewind>();
        tracked->trackAnimator = true;
        return tracked;
    }
};

// Rewound into the middle of a cross-fade, the animator fades again from the
// same point with the parameters of that moment; it is held still while the
// rewind runs and goes on at the speed the game had set.
TEST_F(RewindRestoreTest, AnAnimatorAcrossACrossFade) {
    GenericRewind* soldier = MakeAnimated("Soldier");
    RewindManager* manager = MakeManager();
    auto* animator = soldier->GetComponent<Animator>();
    animator->speed = 0.5f;  // the game's own choice
    Seconds(1.0f);
    animator->SetBool("run", true);
    animator->SetFloat("aim", 0.7f);
    Seconds(0.4f);  // at half speed the 0.4 s fade is half done
    ASSERT_TRUE(animator->IsInTransition(0));
    // Kept as the reference for the rewind: 0.4 s at speed 0.5 is 0.2 s of a 0.4 s fade, so about
    // 0.5.
    const float fadeThen = animator->GetAnimatorTransitionInfo(0).normalizedTime;
    Seconds(1.0f);
    ASSERT_FALSE(animator->IsInTransition(0));
    animator->SetBool("run", false);
    animator->SetFloat("aim", 0.0f);
    // One step with the cleared parameters makes the present differ from the moment rewound to, so
    // a restore that did nothing would fail the checks on "run" and "aim".
    Seconds(0.02f);

    // 1.0 + 0.4 + 1.0 + 0.02 = 2.42 s have been played, so 1.02 s back is about 1.4 s in, where
    // fadeThen was read.
    manager->StartRewindTimeBySeconds(1.02f);
    Steps(3);
    EXPECT_EQ(animator->speed, 0.0f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Run"));
    // One step moves the fade by 0.02 * 0.5 / 0.4 = 0.025, so the tolerance leaves room for two
    // steps.
    EXPECT_NEAR(animator->GetAnimatorTransitionInfo(0).normalizedTime, fadeThen, 0.06f);
    EXPECT_TRUE(animator->GetBool("run"));
    EXPECT_FLOAT_EQ(animator->GetFloat("aim"), 0.7f);

    // The time counts back from the moment the rewind began, not from the one now on show: 2.42 -
    // 2.0 = 0.42 s, before "run" was set at 1.0 s.
    manager->SetTimeSecondsInRewind(2.0f);  // before the fade
    Steps(1);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(animator->GetBool("run"));
    const float idleTime = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    EXPECT_NEAR(idleTime, 0.21f, 0.02f);  // 0.42 s in at half speed

    manager->StopRewindTimeBySeconds();
    Steps(2);
    // The zero that held the animator still must not outlive the rewind, and neither may a default
    // of 1 replace the game's 0.5.
    EXPECT_EQ(animator->speed, 0.5f);
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, idleTime);
    ExpectNoProblems();
}

// Silent throughout the rewind, then on from the position it had at the
// moment rewound to, with the mute the game had set.
TEST_F(RewindRestoreTest, ASoundIsSilentWhileRewindingAndResumesAtItsPosition) {
    GenericRewind* truck = nullptr;
    {
        ActivationBatch batch;
        GameObject* go = GameObject::Create("Truck");
        auto* source = go->AddComponent<AudioSource>();
        source->clip = AudioLibrary::Get("music_menu");  // 10.7 s, longer than the test
        truck = go->AddComponent<GenericRewind>();
        truck->trackAudio = true;
    }
    RewindManager* manager = MakeManager();
    auto* source = truck->GetComponent<AudioSource>();
    Seconds(3.0f);
    ASSERT_TRUE(source->isPlaying());
    const float present = source->time();

    manager->StartRewindTimeBySeconds(2.0f);
    Steps(5);
    EXPECT_TRUE(source->mute);
    // Silence comes from the mute alone: the source keeps playing throughout the rewind.
    EXPECT_TRUE(source->isPlaying());
    manager->StopRewindTimeBySeconds();
    Steps(1);
    EXPECT_FALSE(source->mute);
    // The 0.04 is two steps: 2 s back lands 99 records back, which is 1.98 s, and one more step
    // plays after the stop.
    EXPECT_NEAR(source->time(), present - 2.0f + 0.04f, 0.05f);
    ExpectNoProblems();
}

TEST_F(RewindRestoreTest, ASoundThatWasNotPlayingThenIsStopped) {
    GenericRewind* horn = nullptr;
    {
        ActivationBatch batch;
        GameObject* go = GameObject::Create("Horn");
        auto* source = go->AddComponent<AudioSource>();
        source->clip = AudioLibrary::Get("music_menu");
        // Without this the source could already be playing at the moment rewound to, and there
        // would be no silence to restore.
        source->playOnAwake = false;
        horn = go->AddComponent<GenericRewind>();
        horn->trackAudio = true;
    }
    RewindManager* manager = MakeManager();
    auto* source = horn->GetComponent<AudioSource>();
    Seconds(1.0f);
    source->Play();
    Seconds(1.0f);
    // Play came at 1.0 s and 2.0 s have run, so this lands near 0.5 s. The source must be stopped
    // when the call returns; the steps after it check that nothing starts it again.
    manager->InstantRewindTimeBySeconds(1.5f);
    EXPECT_FALSE(source->isPlaying());
    Steps(3);
    EXPECT_FALSE(source->isPlaying());
}

// A looping effect's recorded time wraps from the limit to the restart time,
// and a rewind re-simulates the system to the time of the moment shown.
TEST_F(RewindRestoreTest, ParticleTimesWrapAndARewindResimulatesThem) {
    GenericRewind* exhaust = nullptr;
    ParticleSystem* smoke = nullptr;
    {
        ActivationBatch batch;
        GameObject* go = GameObject::Create("Exhaust");
        smoke = GameObject::Create("Smoke", go)->AddComponent<ParticleSystem>();
        // Longer than the 3 s played, so the drop looked for below comes from the tracking limit
        // and not from the system's own loop.
        smoke->main.duration = 10.0f;
        exhaust = go->AddComponent<GenericRewind>();
        RewindAbstract::ParticlesSetting setting;
        setting.particleTrackingLimit = 2.0f;
        setting.particleRestartFrom = 1.0f;
        setting.particleSystems = {smoke};
        exhaust->trackParticles = OptionalParticleSettings(setting);
    }
    RewindManager* manager = MakeManager();
    Seconds(3.0f);
    const CircularBuffer<RewindAbstract::ParticleTrackedData>& buffer = *exhaust->particleBuffer(0);
    float previous = -1.0f;
    bool wrapped = false;
    // Reads from the oldest moment to the newest, so the recorded time may only rise, except at a
    // wrap from 2.0, where it must land on 1.0. Starting `previous` at -1 keeps the first record
    // from counting as a wrap.
    for (float ago = 2.9f; ago >= 0.0f; ago -= 0.02f) {
        const RewindAbstract::ParticleTrackedData record = buffer.ReadFromBuffer(ago);
        EXPECT_TRUE(record.isActive);
        EXPECT_LE(record.particleTime, 2.0f);
        if (record.particleTime < previous) {
            EXPECT_FLOAT_EQ(record.particleTime, 1.0f);
            wrapped = true;
        }
        previous = record.particleTime;
    }
    EXPECT_TRUE(wrapped);

    const float shown = buffer.ReadFromBuffer(0.5f).particleTime;
    manager->StartRewindTimeBySeconds(0.5f);
    Steps(1);
    // The system is paused while a moment is shown, so its time stays at the one it was simulated
    // to; stopping the rewind sets it playing again.
    EXPECT_TRUE(smoke->isPaused());
    EXPECT_NEAR(smoke->time(), shown, 1e-4f);
    EXPECT_GT(smoke->particleCount(), 0);
    manager->StopRewindTimeBySeconds();
    Steps(1);
    EXPECT_TRUE(smoke->isPlaying());
    ExpectNoProblems();
}

TEST_F(RewindRestoreTest, AnObjectSwitchedOffThenIsSwitchedOffWhileTheRewindPassesThatMoment) {
    GenericRewind* gate = MakeTracked("Gate");
    gate->trackObjectActiveState = true;
    RewindManager* manager = MakeManager();
    // The gate is on from 0 to 1 s, off from 1 to 2 s and on again to 3 s. Going back 0.5, 1.5 and
    // 2.5 s therefore shows 2.5, 1.5 and 0.5 s: on, off, on. Recording has to go on while the
    // object is inactive, or the middle check would find no such moment.
    Seconds(1.0f);
    gate->gameObject()->SetActive(false);
    Seconds(1.0f);
    gate->gameObject()->SetActive(true);
    Seconds(1.0f);
    manager->StartRewindTimeBySeconds(0.5f);
    Steps(1);
    EXPECT_TRUE(gate->gameObject()->activeSelf());
    manager->SetTimeSecondsInRewind(1.5f);
    Steps(1);
    EXPECT_FALSE(gate->gameObject()->activeSelf());
    manager->SetTimeSecondsInRewind(2.5f);
    Steps(1);
    EXPECT_TRUE(gate->gameObject()->activeSelf());
    manager->StopRewindTimeBySeconds();
}

// Each missing part is one line per object and kind, not one per physics step.
TEST_F(RewindRestoreTest, MissingPartsAreLoggedOncePerObjectAndKind) {
    ExpectErrorLog("no rigid body found while velocity tracking runs");
    ExpectErrorLog("no animator found while animator tracking runs");
    ExpectErrorLog("no audio source found while audio tracking runs");
    for (const char* name : {"A", "B"}) {
        // MakeTracked adds only a Walker and a GenericRewind, so all three kinds of tracking
        // turned on here lack their component.
        GenericRewind* tracked = MakeTracked(name);
        tracked->trackVelocity = true;
        tracked->trackAnimator = true;
        tracked->trackAudio = true;
    }
    RewindManager* manager = MakeManager();
    Seconds(1.0f);
    manager->StartRewindTimeBySeconds(0.5f);
    // Steps while recording, while rewinding and after the stop all pass over the missing parts,
    // and none may log again.
    Steps(10);
    manager->StopRewindTimeBySeconds();
    Steps(10);
    EXPECT_EQ(logs.Count(LogLevel::Error, "no rigid body found while velocity tracking runs"), 2u);
    EXPECT_EQ(logs.Count(LogLevel::Error, "no animator found while animator tracking runs"), 2u);
    EXPECT_EQ(logs.Count(LogLevel::Error, "no audio source found while audio tracking runs"), 2u);
    // Two objects times three kinds; the total also rules out errors of any other text.
    EXPECT_EQ(logs.Count(LogLevel::Error), 6u);
}

// A recorded name that is not a state (here: a controller swapped under the
// animator) is reported by the animator; one watcher for all tracked objects
// turns that into one error naming the controller, and never hears itself.
TEST_F(RewindRestoreTest, TheLogWatcherNamesTheControllerOfAnUnknownState) {
    ExpectErrorLog("custom clip names cannot be used in an animator with transitions");
    GenericRewind* a = MakeAnimated("A");
    // B keeps its own controller and is here only as a second tracked object: with one watcher per
    // object, the single warning from A would give two errors.
    MakeAnimated("B");
    RewindManager* manager = MakeManager();
    Seconds(1.0f);
    auto other = AnimatorController::Create("Tank");
    other->AddState("Drive", 1.0f, true);
    a->GetComponent<Animator>()->SetRuntimeAnimatorController(other);
    // The record from 0.5 s ago names a state of the "Soldier" controller, which "Tank" does not
    // have. The counts are checked with no step in between, so both log lines must come from
    // within this call.
    manager->InstantRewindTimeBySeconds(0.5f);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "no state"), 1u);
    EXPECT_EQ(logs.Count(LogLevel::Error, "custom clip names cannot be used in an animator with transitions"), 1u);
    EXPECT_EQ(logs.Count(LogLevel::Error, "\"Tank\""), 1u);
}

// Recording and rewinding allocate nothing once every path has run: buffers
// are sized at start and restores reuse what is there.
TEST_F(RewindRestoreTest, StepsAllocateNothingInSteadyState) {
    AllocationStats::Enable();
    for (int i = 0; i < 4; ++i) {
        ActivationBatch batch;
        GameObject* go = GameObject::Create("Crate" + std::to_string(i));
        // Spaced 3 m apart and at heights from 1 to 4 m, so the crates begin at different places
        // above the ground.
        go->transform()->SetPosition({static_cast<float>(i) * 3.0f, 1.0f + i, 0.0f});
        go->AddComponent<BoxCollider>();
        go->AddComponent<Rigidbody>();
        auto* source = go->AddComponent<AudioSource>();
        source->clip = AudioLibrary::Get("engine_truck");
        source->loop = true;
        auto* smoke = GameObject::Create("Smoke", go)->AddComponent<ParticleSystem>();
        auto* tracked = go->AddComponent<GenericRewind>();
        tracked->trackObjectActiveState = tracked->trackTransform = tracked->trackVelocity = true;
        tracked->trackAudio = true;
        RewindAbstract::ParticlesSetting setting;
        setting.particleSystems = {smoke};
        tracked->trackParticles = OptionalParticleSettings(setting);
    }
    MakeAnimated("Soldier")->trackTransform = true;
    {
        ActivationBatch batch;
        GameObject::Create("Ground")->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    }
    GameObject::Find("Ground")->transform()->SetPosition({0, -0.5f, 0});
    RewindManager* manager = MakeManager(5.0f);
    Animator* animator = GameObject::Find("Soldier")->GetComponent<Animator>();
    // Toggles "run" 1.0 s before the rewind and then slides back from 0 to 59 * 0.02 = 1.18 s.
    // Every cycle thus passes backwards over the whole fade to a moment before the toggle, which
    // also puts "run" back for the next cycle.
    auto cycle = [&] {
        Seconds(1.0f);
        animator->SetBool("run", !animator->GetBool("run"));
        Seconds(1.0f);
        manager->StartRewindTimeBySeconds(0.02f);
        for (int i = 0; i < 60; ++i) {
            manager->SetTimeSecondsInRewind(0.02f * static_cast<float>(i));
            Steps(1);
        }
        manager->StopRewindTimeBySeconds();
    };
    for (int i = 0; i < 4; ++i) cycle();  // warm-up: every path once, the buffers full
    // The counter is read only after the warm-up, so allocations made on first use do not count.
    // The two cycles that follow must leave it unchanged, and anything that allocates inside
    // `cycle` itself would fail the test.
    const auto before = AllocationStats::allocations();
    for (int i = 0; i < 2; ++i) cycle();
    EXPECT_EQ(AllocationStats::allocations() - before, 0u);
    ExpectNoProblems();
}

}  // namespace
}  // namespace fc::test
