/*
 * Runs eight animated soldiers and a looping timeline together and checks that stepping them
 * allocates no memory once warmed up. The setup touches state blending, animation events, IK,
 * look-at, signals, moving transforms and activation clips. The steps call the animation subsystem
 * directly instead of running whole engine frames, so the count covers animation work and the
 * callbacks it triggers. Allocations are compared before and after the measured steps, so setup
 * and warm-up do not count.
 */
#include "engine/anim/PlayableDirector.h"
#include "engine/core/AllocationStats.h"
#include "tests/engine/anim/AnimTestSupport.h"

namespace fc {
namespace {

using animtest::AnimTest;
using animtest::MakeSoldierModel;

// Pins the right hand and aims the head each IK pass, as the enemy soldier does.
class GunGrip : public Behaviour {
public:
    Animator* animator = nullptr;
    int footsteps = 0;
    void Awake() override {
        // The handler takes a string because the event on the Run state carries one ("left").
        RegisterMethod("FootStep", [this](std::string) { ++footsteps; });
    }
    void OnAnimatorIK(int) override {
        animator->SetIKPosition(AvatarIKGoal::RightHand, {0.4f, 1.2f, 0.4f});
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
        animator->SetLookAtPosition({0.0f, 1.6f, 5.0f});
        animator->SetLookAtWeight(0.7f, 0.1f, 0.7f, 0.7f, 0.4f);
    }
};

class CutsceneHandler : public Behaviour {
public:
    int cues = 0;
    void Awake() override {
        RegisterMethod("Cue", [this](int) { ++cues; });
    }
};

TEST_F(AnimTest, SteadyStateStepsAllocateNothing) {
    AllocationStats::Enable();
    auto controller = AnimatorController::Create("Enemy");
    controller->AddBool("IsRunning");
    controller->AddTrigger("Fire");
    // Without the IK pass on layer 0, OnAnimatorIK would not run and the measurement would leave
    // out the IK work.
    controller->SetIKPass(0, true);
    AnimatorState& idle = controller->AddState("Idle", 1.0f, true);
    idle.Track("Spine", PoseProperty::LocalPosition).Key(0.0f, {0.0f, 1.0f, 0.0f}).Key(1.0f, {0.0f, 0.95f, 0.0f});
    AnimatorState& run = controller->AddState("Run", 0.5f, true);
    run.Track("LeftUpperArm", PoseProperty::LocalRotation)
        .Key(0.0f, {30.0f, 0.0f, 0.0f})
        .Key(1.0f, {-30.0f, 0.0f, 0.0f});
    run.AddEvent(0.5f, "FootStep", std::string("left"));
    controller->AddState("Shot", 0.2f);
    controller->AddTransition("Idle", "Run").If("IsRunning").WithDuration(0.1f);
    controller->AddTransition("Run", "Idle").IfNot("IsRunning").WithDuration(0.1f);
    controller->AddAnyStateTransition("Shot").If("Fire").WithDuration(0.05f);
    controller->AddTransition("Shot", "Idle").WithExitTime(1.0f);

    std::vector<Animator*> animators;
    std::vector<GunGrip*> grips;
    for (int i = 0; i < 8; ++i) {
        GameObject* model = MakeSoldierModel("Enemy" + std::to_string(i));
        Animator* animator = model->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(controller);
        GunGrip* grip = model->AddComponent<GunGrip>();
        // OnAnimatorIK uses this pointer without a null check, so it has to be set before the
        // first step.
        grip->animator = animator;
        animators.push_back(animator);
        grips.push_back(grip);
    }
    CutsceneHandler* handler = GameObject::Create("Handler")->AddComponent<CutsceneHandler>();
    auto timeline = TimelineAsset::Create("Loop");
    timeline->SetDuration(1.0);
    timeline->AddSignalTrack(handler->gameObject()).AddSignal(0.0, "Cue", 1).AddSignal(0.5, "Cue", 2);
    GameObject* prop = GameObject::Create("Prop");
    timeline->AddTransformTrack(prop->transform())
        .AddKey(0.0, Vector3::zero, Vector3::zero)
        .AddKey(1.0, Vector3::one, Vector3::zero);
    timeline->AddActivationTrack(GameObject::Create("Flash")).AddClip(0.2, 0.4);
    PlayableDirector* director = GameObject::Create("Director")->AddComponent<PlayableDirector>();
    director->extrapolationMode = DirectorWrapMode::Loop;
    director->Play(timeline);

    auto step = [&](int frame) {
        for (Animator* a : animators) {
            // The flag flips every 20 frames: true for 0 to 19, false for 20 to 39, and so on.
            // Fire comes every 15, so shots interrupt both states, for example frame 30 while
            // idling and frame 45 while running.
            a->SetBool("IsRunning", (frame / 20) % 2 == 0);
            if (frame % 15 == 0) a->SetTrigger("Fire");
        }
        animation()->OnAfterUpdate(0.05f);
    };
    for (int frame = 0; frame < 100; ++frame) step(frame);  // warm up: every path taken once
    // Read only after 100 steps of 0.05 s, which is five passes of the 1 s timeline.
    const auto before = AllocationStats::allocations();
    for (int frame = 100; frame < 300; ++frame) step(frame);
    EXPECT_EQ(AllocationStats::allocations() - before, 0u);
    // These two checks prove that the callbacks really ran, since a scene that did nothing would
    // also allocate nothing. Over 300 steps the timeline plays about 15 passes with two cues each,
    // well above 10.
    EXPECT_GT(grips[0]->footsteps, 0);
    EXPECT_GT(handler->cues, 10);
}

}  // namespace
}  // namespace fc
