#include "ShellTestSupport.h"

#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/ScrollRect.h"
#include "game/shell/SliderController.h"

#include <cmath>

namespace fc::test {
namespace {

// A vertical list four times the height of its view, in the middle of a
// 1280x720 screen that fingers can touch.
class SliderControllerTest : public ShellTest {
protected:
    SliderControllerTest() {
        Screen::SetSize(1280, 720);
        InputSystem::Reset();
        InstallScreenSubsystems(engine, nullptr);
        ActivationBatch batch;
        GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* view = GameObject::Create<RectTransform>("View", canvas);
        static_cast<RectTransform*>(view->transform())->SetSizeDelta({300, 200});
        view->AddComponent<Image>();  // something for the finger to hit
        GameObject* content = GameObject::Create<RectTransform>("Content", view);
        auto* contentRect = static_cast<RectTransform*>(content->transform());
        contentRect->SetSizeDelta({300, 800});
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        scroll->movementType = ScrollRect::MovementType::Clamped;
        scroll->SetContent(contentRect);
        controller = view->AddComponent<SliderController>();
        controller->scrollRect = scroll;
    }
    ~SliderControllerTest() override {
        InputSystem::Reset();
        Screen::Reset();
    }

    // One finger from the middle of the view, `pixels` up (the content
    // follows it up, towards the list's bottom), held there a frame, then
    // lifted.
    void DragUp(float pixels) {
        const float x = 640.0f, y = 360.0f;
        InputSystem::InjectTouch(0, TouchPhase::Began, x, y);
        Run(dt);
        for (float moved = 10.0f; moved <= pixels; moved += 10.0f) {
            InputSystem::InjectTouch(0, TouchPhase::Moved, x, y + moved);
            Run(dt);
        }
        Run(dt);
        InputSystem::InjectTouch(0, TouchPhase::Ended, x, y + pixels);
        Run(dt);
    }

    ScrollRect* scroll = nullptr;
    SliderController* controller = nullptr;
};

TEST_F(SliderControllerTest, StepsStopAtTheEnds) {
    struct Case {
        void (*press)(SliderController&);
        float from;
        float to;
    };
    const Case cases[] = {
        {[](SliderController& o) { o.MoveUp(); }, 0.9f, 1.0f},
        {[](SliderController& o) { o.MoveDown(); }, 0.1f, 0.0f},
        {[](SliderController& o) { o.MoveUp(); }, 0.3f, 0.5f},
        {[](SliderController& o) { o.MoveDown(); }, 1.0f, 0.8f},
    };
    for (const Case& c : cases) {
        controller->targetPos = c.from;
        c.press(*controller);
        EXPECT_NEAR(controller->targetPos, c.to, 1e-6f) << c.from;
    }
    controller->SetPosition(3.0f);
    EXPECT_FLOAT_EQ(controller->targetPos, 1.0f);
    controller->SetPosition(-0.5f);
    EXPECT_FLOAT_EQ(controller->targetPos, 0.0f);
}

TEST_F(SliderControllerTest, ViewStaysPutUntilAButtonAndThenGlidesThere) {
    Run(dt);
    const float start = scroll->verticalNormalizedPosition();
    ASSERT_GT(start, 0.1f);  // away from the bottom, so a glide there shows
    Run(0.5f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), start);

    controller->SetPosition(0.0f);
    Run(dt);
    const float firstStep = std::fabs(scroll->verticalNormalizedPosition() - start);
    // 5 per second of the remaining distance, one frame's worth.
    EXPECT_NEAR(firstStep, std::fabs(start) * 5.0f * dt, 1e-3f);
    Run(2.0f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace fc::test

namespace fc::test {
namespace {

// A swipe is the player's own choice of place: the glide towards the
// arrows' target must not pull the list back from it, and the arrows go on
// from where the swipe left it.
TEST_F(SliderControllerTest, ADragTakesOverFromTheArrowsTarget) {
    scroll->inertia = false;
    Run(dt);
    const float start = scroll->verticalNormalizedPosition();
    ASSERT_NEAR(controller->targetPos, start, 1e-3f);

    DragUp(150.0f);
    const float dragged = scroll->verticalNormalizedPosition();
    ASSERT_LT(dragged, start - 0.15f);  // the finger moved the list
    Run(1.0f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), dragged, 1e-3f);
    EXPECT_NEAR(controller->targetPos, dragged, 1e-3f);

    controller->MoveUp();
    EXPECT_NEAR(controller->targetPos, dragged + controller->stepAmount, 1e-3f);
    Run(2.0f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), dragged + controller->stepAmount, 1e-3f);
}

// Closed mid-glide and opened again, the list goes on to its target and the
// arrows still work.
TEST_F(SliderControllerTest, ClosedMidGlideAndReopenedItGoesOnToItsTarget) {
    Run(dt);
    controller->SetPosition(0.0f);
    Run(0.1f);
    const float halfway = scroll->verticalNormalizedPosition();
    ASSERT_GT(halfway, 0.2f);
    controller->gameObject()->SetActive(false);
    Run(1.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), halfway);
    controller->gameObject()->SetActive(true);
    Run(2.0f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-3f);
    controller->MoveUp();
    Run(2.0f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), controller->stepAmount, 1e-3f);
}

}  // namespace
}  // namespace fc::test
