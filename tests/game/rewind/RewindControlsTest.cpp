#include "RewindTestSupport.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/rewind/RewindByKeyPress.h"
#include "game/rewind/RewindBySlider.h"

#include <algorithm>
#include <vector>

namespace fc::test {
namespace {

// A walker tracked from the start, the hold button and a 400 px slider at
// (100, 100) running from -1 (12 s ago) to 0 (now), with an animator playing
// "AutoResizeAnim" over a child "Span".
class RewindControlsTest : public RewindTest {
protected:
    RewindControlsTest() {
        Screen::SetSize(1280, 720);
        InputSystem::Reset();
        walker = MakeTracked("Walker");
        {
            ActivationBatch batch;
            hud = GameObject::Create<RectTransform>("UI");
            hud->AddComponent<Canvas>();
            GameObject* go = GameObject::Create<RectTransform>("RewindSlider", hud);
            auto* rt = dynamic_cast<RectTransform*>(go->transform());
            rt->SetAnchors(Vector2::zero, Vector2::zero);
            rt->SetPivot(Vector2::zero);
            rt->SetSizeDelta({400, 40});
            rt->SetAnchoredPosition({100, 100});
            go->AddComponent<Image>();
            slider = go->AddComponent<Slider>();
            slider->SetMinValue(-1.0f);
            slider->SetMaxValue(0.0f);
            slider->SetValue(0.0f);
            GameObject::Create("Span", go);
            auto controller = AnimatorController::Create("RewindSlider");
            controller->AddState(RewindBySlider::resizeState, 1.0f)
                .Track("Span", PoseProperty::LocalScale)
                .Key(0.0f, {0, 1, 1})
                .Key(1.0f, {1, 1, 1});
            animator = go->AddComponent<Animator>();
            animator->SetRuntimeAnimatorController(controller);
            bySlider = go->AddComponent<RewindBySlider>();
            bySlider->slider = slider;
            slider->onValueChanged.AddListener([this](float v) { bySlider->OnSliderUpdate(v); });

            button = GameObject::Create<RectTransform>("RewindButton", hud)->AddComponent<RewindByKeyPress>();
        }
        manager = MakeManager();
    }
    ~RewindControlsTest() override {
        InputSystem::Reset();
        Screen::Reset();
    }

    Vector2 At(float value) const { return {100 + 400 * (value + 1.0f), 120}; }
    void Down(float value) {
        InputSystem::InjectTouch(0, TouchPhase::Began, At(value).x, At(value).y);
        Steps(1);
    }
    void MoveTo(float value) {
        InputSystem::InjectTouch(0, TouchPhase::Moved, At(value).x, At(value).y);
        Steps(1);
    }
    void Up(float value) {
        InputSystem::InjectTouch(0, TouchPhase::Ended, At(value).x, At(value).y);
        Steps(1);
    }
    // How much of the span the animation shows (a finished one-shot stays at its end).
    float Span() const { return std::min(1.0f, animator->GetCurrentAnimatorStateInfo(0).normalizedTime); }
    float Available() const { return manager->HowManySecondsAvailableForRewind(); }
    // The walker's x at each step from now on, for `count` steps.
    std::vector<float> Walk(int count) {
        std::vector<float> xs;
        for (int i = 0; i < count; ++i) {
            Steps(1);
            xs.push_back(X(walker));
        }
        return xs;
    }

    GenericRewind* walker = nullptr;
    GameObject* hud = nullptr;
    Slider* slider = nullptr;
    Animator* animator = nullptr;
    RewindBySlider* bySlider = nullptr;
    RewindByKeyPress* button = nullptr;
    RewindManager* manager = nullptr;
};

// ---------------------------------------------------------------- the hold button

// With 12 s recorded, 3 s held winds back 3 s and leaves 9 s; recording goes
// on from the moment rewound to.
TEST_F(RewindControlsTest, HoldingThreeSecondsWindsBackThreeSeconds) {
    const std::vector<float> xs = Walk(750);  // 15 s
    EXPECT_NEAR(Available(), 12.0f, 1e-3f);
    button->Startrewind();
    Seconds(3.0f);
    EXPECT_TRUE(manager->IsBeingRewinded());
    EXPECT_NEAR(X(walker), xs[749 - 149], 1e-4f);  // 3 s is 149 records back
    button->Stoprewind();
    Steps(1);  // stopped after this step, which showed the moment
    EXPECT_FALSE(manager->IsBeingRewinded());
    EXPECT_NEAR(Available(), 9.02f, 1e-3f);  // 12 - 3, and the step since
    EXPECT_EQ(X(walker), xs[600]);
    Steps(1);
    EXPECT_NEAR(X(walker), xs[600] + 0.02f, 1e-4f);
    Seconds(1.0f);
    EXPECT_NEAR(Available(), 10.04f, 1e-3f);
    ExpectNoProblems();
}

TEST_F(RewindControlsTest, HoldingLongerThanTheHistoryStopsAtItsEnd) {
    const std::vector<float> xs = Walk(100);  // 2 s
    button->Startrewind();
    Seconds(4.0f);
    EXPECT_EQ(X(walker), xs[0]);
    button->Stoprewind();
    Steps(1);
    EXPECT_NEAR(Available(), 0.0f, 0.021f);
    ExpectNoProblems();
}

// Let go, the vehicle is braked by drag for 0.2 s and stands still, then has
// the drag it had before.
TEST_F(RewindControlsTest, SettlingTheVehicle) {
    Rigidbody* truck = nullptr;
    {
        ActivationBatch batch;
        truck = GameObject::Create("Truck")->AddComponent<Rigidbody>();
        truck->SetUseGravity(false);
        truck->SetDrag(0.3f);
    }
    button->playerVehicle = truck;
    Seconds(1.0f);
    truck->SetVelocity({10, 0, 0});
    button->Startrewind();
    Seconds(0.2f);
    button->Stoprewind();
    Steps(1);
    EXPECT_EQ(truck->drag(), RewindByKeyPress::settlingDrag);
    Seconds(RewindByKeyPress::settlingSeconds);
    EXPECT_EQ(truck->drag(), 0.3f);
    EXPECT_EQ(truck->velocity(), Vector3::zero);
    ExpectNoProblems();
}

TEST_F(RewindControlsTest, SettlingIsSkippedWithoutAVehicle) {
    Seconds(1.0f);
    button->Startrewind();
    Seconds(0.5f);
    button->Stoprewind();
    Seconds(0.5f);
    EXPECT_FALSE(button->settling());
    EXPECT_FALSE(manager->IsBeingRewinded());
    ExpectNoProblems();
}

// Hidden while held (the HUD goes away), the button's rewind stops at once.
// A settling cut short leaves its drag to what hid the HUD: shown again, the
// drag from before comes back unless something set its own meanwhile (a hold
// of the story). Shown again the button works.
TEST_F(RewindControlsTest, TheButtonClosedAndReopened) {
    Rigidbody* truck = nullptr;
    {
        ActivationBatch batch;
        truck = GameObject::Create("Truck")->AddComponent<Rigidbody>();
        truck->SetUseGravity(false);
    }
    button->playerVehicle = truck;
    Seconds(2.0f);
    button->Startrewind();
    Seconds(0.5f);
    hud->SetActive(false);
    EXPECT_FALSE(manager->IsBeingRewinded());
    Seconds(0.5f);
    EXPECT_FALSE(manager->IsBeingRewinded());

    hud->SetActive(true);
    button->Startrewind();
    Seconds(0.5f);
    button->Stoprewind();
    Steps(2);
    EXPECT_EQ(truck->drag(), RewindByKeyPress::settlingDrag);
    hud->SetActive(false);
    EXPECT_EQ(truck->drag(), RewindByKeyPress::settlingDrag);
    Seconds(0.5f);
    hud->SetActive(true);
    EXPECT_EQ(truck->drag(), 0.0f) << "nobody took the drag over: the one from before";

    button->Startrewind();
    Seconds(0.5f);
    button->Stoprewind();
    Steps(2);
    hud->SetActive(false);
    truck->SetDrag(50.0f);  // what hid the HUD holds the truck
    Seconds(0.5f);
    hud->SetActive(true);
    EXPECT_EQ(truck->drag(), 50.0f);
    truck->SetDrag(0.0f);
    button->Startrewind();
    Seconds(0.5f);
    EXPECT_TRUE(manager->IsBeingRewinded());
    button->Stoprewind();
    Steps(1);
    EXPECT_FALSE(manager->IsBeingRewinded());
    ExpectNoProblems();
}

// ---------------------------------------------------------------- the slider

TEST_F(RewindControlsTest, TheSpanAnimationGrowsWithTheHistory) {
    Seconds(3.0f);
    EXPECT_NEAR(Span(), 3.0f / 12.0f, 0.01f);
    Seconds(12.0f);
    EXPECT_NEAR(Span(), 1.0f, 1e-4f);
}

// Pressed, the slider shows the moment under the finger; dragged, the moment
// follows; released, the rewind stops there, the span animation shows what is
// left and the value goes back to the present after the next step.
TEST_F(RewindControlsTest, DraggingTheSlider) {
    const std::vector<float> xs = Walk(600);  // 12 s
    Down(-0.25f);                              // 3 s ago
    EXPECT_TRUE(manager->IsBeingRewinded());
    EXPECT_TRUE(bySlider->ownsRewind());
    EXPECT_EQ(animator->speed, 0.0f);
    EXPECT_NEAR(X(walker), xs[599 - 149], 0.05f);
    MoveTo(-0.5f);  // 6 s ago
    EXPECT_NEAR(manager->rewindSeconds(), 6.0f, 0.05f);
    EXPECT_NEAR(X(walker), xs[599 - 299], 0.05f);
    Up(-0.5f);
    EXPECT_FALSE(manager->IsBeingRewinded());
    EXPECT_NEAR(Available(), 6.0f, 0.05f);
    EXPECT_NEAR(Span(), 0.5f, 0.01f);
    EXPECT_NEAR(animator->speed, 1.0f / 12.0f, 1e-6f);
    Steps(1);
    EXPECT_EQ(slider->value(), 0.0f);
    EXPECT_FALSE(manager->IsBeingRewinded());
    ExpectNoProblems();
}

// At its minimum after 5 s the slider asks for 12 s: the request is kept to
// the 5 s there are, and the history ends at 0, not below.
TEST_F(RewindControlsTest, TheSliderAtItsMinimumAfterFiveSeconds) {
    const std::vector<float> xs = Walk(250);
    Down(-1.0f);
    EXPECT_NEAR(manager->rewindSeconds(), 5.0f, 1e-3f);
    EXPECT_EQ(X(walker), xs[0]);
    Up(-1.0f);  // stopped as the frame began: one step recorded since
    EXPECT_NEAR(Available(), 0.02f, 1e-6f);
    EXPECT_EQ(walker->transformBuffer()->recordCount(), 2);
    Seconds(1.0f);
    EXPECT_NEAR(Available(), 1.02f, 1e-3f);
    ExpectNoProblems();
}

// The button's rewind holds the slider's span as well, and afterwards the span
// shows the history that is left, not the time that went by.
TEST_F(RewindControlsTest, TheSpanFollowsTheButtonsRewind) {
    Seconds(6.0f);
    button->Startrewind();
    Seconds(3.0f);
    EXPECT_EQ(animator->speed, 0.0f);
    EXPECT_NEAR(Span(), 0.5f, 0.01f);
    button->Stoprewind();
    Steps(2);
    EXPECT_NEAR(Span(), Available() / 12.0f, 0.01f);
    EXPECT_NEAR(animator->speed, 1.0f / 12.0f, 1e-6f);
    ExpectNoProblems();
}

// While a rewind is paused the tracked objects stand still; dragging moves
// the moment shown and neither starts nor stops a rewind.
TEST_F(RewindControlsTest, DraggingWhileARewindIsPaused) {
    ExpectErrorLog("ResumeRewind without a paused rewind");
    const std::vector<float> xs = Walk(300);
    bySlider->PauseRewind();
    Steps(5);
    EXPECT_TRUE(manager->IsBeingRewinded());
    EXPECT_EQ(X(walker), xs.back());
    Down(-0.25f);
    MoveTo(-0.3f);
    EXPECT_NEAR(manager->rewindSeconds(), 3.6f, 0.05f);
    Up(-0.3f);
    EXPECT_TRUE(manager->IsBeingRewinded());
    EXPECT_TRUE(bySlider->isRewindPaused);
    bySlider->ResumeRewind();
    EXPECT_FALSE(manager->IsBeingRewinded());
    EXPECT_NEAR(Available(), 6.0f - 3.6f, 0.05f);
    bySlider->ResumeRewind();
    EXPECT_EQ(logs.Count(LogLevel::Error, "ResumeRewind without a paused rewind"), 1u);
    EXPECT_EQ(logs.Count(LogLevel::Error), 1u);
}

TEST_F(RewindControlsTest, PausedTrackingHoldsTheHistoryAndTheSpan) {
    Seconds(2.0f);
    bySlider->PauseTracking();
    Seconds(2.0f);
    EXPECT_NEAR(Available(), 2.0f, 1e-3f);
    EXPECT_NEAR(Span(), 2.0f / 12.0f, 0.01f);
    bySlider->ResumeTracking();
    Seconds(1.0f);
    EXPECT_NEAR(Available(), 3.0f, 1e-3f);
    bySlider->RestartTracking();
    EXPECT_EQ(Available(), 0.0f);
    EXPECT_NEAR(Span(), 0.0f, 1e-4f);
}

// The two controls exclude each other: neither starts while the other
// rewinds, and neither stops the other's rewind.
TEST_F(RewindControlsTest, TheControlsExcludeEachOther) {
    Seconds(6.0f);
    button->Startrewind();
    Seconds(1.0f);
    const float shown = manager->rewindSeconds();
    Down(-0.25f);
    EXPECT_FALSE(bySlider->ownsRewind());
    MoveTo(-0.4f);
    EXPECT_NEAR(manager->rewindSeconds(), shown + 2 * 0.02f, 1e-4f);
    Up(-0.4f);
    EXPECT_TRUE(manager->IsBeingRewinded());
    button->Stoprewind();
    Steps(1);
    EXPECT_FALSE(manager->IsBeingRewinded());

    Down(-0.1f);
    ASSERT_TRUE(bySlider->ownsRewind());
    button->Startrewind();
    Steps(10);
    EXPECT_FALSE(button->isRewinding);
    EXPECT_NEAR(manager->rewindSeconds(), 1.2f, 0.05f);
    button->Stoprewind();
    Steps(1);
    EXPECT_TRUE(manager->IsBeingRewinded());
    Up(-0.1f);
    EXPECT_FALSE(manager->IsBeingRewinded());
    ExpectNoProblems();
}

// Hidden with a finger on it (a cutscene begins) the slider stops its rewind,
// since the release will never come; shown again, its span is the history
// recorded meanwhile and a press works as before.
TEST_F(RewindControlsTest, TheSliderClosedAndReopened) {
    Seconds(6.0f);
    Down(-0.25f);
    ASSERT_TRUE(manager->IsBeingRewinded());
    hud->SetActive(false);
    EXPECT_FALSE(manager->IsBeingRewinded());
    EXPECT_EQ(bySlider->howManyFingersTouching, 0);
    InputSystem::InjectTouch(0, TouchPhase::Ended, At(-0.25f).x, At(-0.25f).y);
    Seconds(2.0f);

    hud->SetActive(true);
    Steps(1);
    EXPECT_NEAR(Span(), Available() / 12.0f, 0.01f);
    EXPECT_NEAR(animator->speed, 1.0f / 12.0f, 1e-6f);
    EXPECT_EQ(slider->value(), 0.0f);
    Down(-0.1f);
    EXPECT_TRUE(manager->IsBeingRewinded());
    EXPECT_NEAR(manager->rewindSeconds(), 1.2f, 0.05f);
    Up(-0.1f);
    EXPECT_FALSE(manager->IsBeingRewinded());
    ExpectNoProblems();
}

}  // namespace
}  // namespace fc::test
