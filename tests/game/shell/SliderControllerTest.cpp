#include "ShellTestSupport.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "game/shell/SliderController.h"

#include <cmath>

namespace fc::test {
namespace {

// A vertical list four times the height of its view.
class SliderControllerTest : public ShellTest {
protected:
    SliderControllerTest() {
        ActivationBatch batch;
        GameObject* canvas = GameObject::Create<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* view = GameObject::Create<RectTransform>("View", canvas);
        static_cast<RectTransform*>(view->transform())->SetSizeDelta({300, 200});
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
