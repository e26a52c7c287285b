/*
 * Drives a vertical scroll list through its setters, simulated touches and the mouse wheel, and
 * checks where the content ends up. The fixture builds the list once per test, and the tests then
 * read the content's anchored y: 0 shows the top, and 600, the content height minus the viewport
 * height, shows the bottom. The normalized position runs the other way, from 1 at the top to 0 at
 * the bottom. Tests that need exact offsets switch inertia off or choose clamped movement, so that
 * nothing else moves the content.
 */
#include "UiTestSupport.h"

#include "engine/input/Input.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"

namespace fc::test {
namespace {

// A gallery-like vertical list: a 300x400 viewport at (100, 100) over a
// 300x1000 content anchored to the viewport's top.
class ScrollRectTest : public UiTest {
protected:
    ScrollRectTest() {
        canvas = MakeCanvas();
        GameObject* view = MakeBox("Gallery", canvas, 100, 100, 300, 400);
        view->AddComponent<Image>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = Rt(GameObject::Create<RectTransform>("Content", view));
        // Anchors and pivot both sit on the top edge, so an anchored y of 0 lines the two tops up
        // and a positive y scrolls down the list. The zero width delta keeps the content as wide
        // as the viewport.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 1000});
        scroll->SetContent(content);
        Frame();
    }
    GameObject* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, StartsAtTheTopAndNormalizedPositionsMapToContentOffsets) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    scroll->SetVerticalNormalizedPosition(0.0f);  // the bottom: content moved up by the hidden 600
    EXPECT_NEAR(content->anchoredPosition().y, 600.0f, 1e-3f);
    // The offset is (1 - position) * 600, here 0.75 * 600 = 450.
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(content->anchoredPosition().y, 450.0f, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-5f);
}

TEST_F(ScrollRectTest, NormalizedPositionIsClamped) {
    scroll->SetVerticalNormalizedPosition(1.7f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
    scroll->SetVerticalNormalizedPosition(-3.0f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    // Content dragged past its end still reads inside 0..1.
    content->SetAnchoredPosition({0, 900});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    content->SetAnchoredPosition({0, -200});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
}

TEST_F(ScrollRectTest, ClampedDragFollowsTheFingerAndStopsAtTheEnds) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    Down({250, 200});
    MoveTo({250, 215});  // past the threshold: the drag starts here
    // Distance counts from where the drag began, at y 215 and not at the press: 315 - 215 = 100.
    MoveTo({250, 315});
    EXPECT_NEAR(content->anchoredPosition().y, 100.0f, 1e-3f);
    MoveTo({250, 1200});  // far past the end
    EXPECT_NEAR(content->anchoredPosition().y, 600.0f, 1e-3f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    MoveTo({250, -900});
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 1e-3f);
    Up({250, -900});
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0.0f);  // horizontal is off
}

// The movement type is left alone, so this also relies on elastic being the default.
TEST_F(ScrollRectTest, ElasticOvershootsWithResistanceAndSpringsBack) {
    scroll->inertia = false;
    Down({250, 300});
    MoveTo({250, 290});
    MoveTo({250, 90});  // 200 px down at the top: an overshoot
    const float y = content->anchoredPosition().y;
    EXPECT_LT(y, 0.0f);
    EXPECT_GT(y, -200.0f);  // resisted
    Up({250, 90});
    // With inertia off, the way back comes from the spring alone; one simulated second must bring
    // it within half a unit of the top.
    engine.RunFor(1.0f, frameTime);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.5f);
}

TEST_F(ScrollRectTest, InertiaKeepsAFlingGoingAndSlowsDown) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Down({250, 100});
    MoveTo({250, 115});
    // Five steps of 20 pixels put the content near 100 at release, leaving about 500 units for the
    // fling to travel.
    for (int i = 1; i <= 5; ++i) MoveTo({250, 115 + 20.0f * i});
    Up({250, 215});
    const float released = content->anchoredPosition().y;
    EXPECT_GT(scroll->velocity().y, 0.0f);
    Frame(10);
    const float later = content->anchoredPosition().y;
    EXPECT_GT(later, released);
    engine.RunFor(5.0f, frameTime);
    // The comparison is exact, so the velocity has to be brought to zero in the end and not merely
    // shrink.
    EXPECT_EQ(scroll->velocity(), Vector2::zero);
    EXPECT_LE(content->anchoredPosition().y, 600.0f + 1e-3f);
}

TEST_F(ScrollRectTest, ViewportClipsDrawingAndTouches) {
    // The fixture adds no mask itself, so the scroll view must have done it.
    EXPECT_NE(scroll->gameObject()->GetComponent<RectMask2D>(), nullptr);
    int hiddenClicks = 0, shownClicks = 0;
    // 100 tall items, placed by their bottom edge below the content's top.
    Button* shown = MakeButton("Shown", content->gameObject(), 0, 0, 300, 100, &shownClicks);
    Button* hidden = MakeButton("Hidden", content->gameObject(), 0, 0, 300, 100, &hiddenClicks);
    // The anchor moves to the content's top-left before the position is set, so y then counts from
    // the content's top at screen y 500: -100 gives 400 and -500 gives 0.
    Rt(shown->gameObject())->SetAnchors({0, 1}, {0, 1});
    Rt(shown->gameObject())->SetAnchoredPosition({0, -100});
    Rt(hidden->gameObject())->SetAnchors({0, 1}, {0, 1});
    Rt(hidden->gameObject())->SetAnchoredPosition({0, -500});
    // Shown is on screen at y 400..500, inside the viewport; hidden at 0..100, below it.
    EXPECT_NEAR(Rt(hidden->gameObject())->screenRect().y, 0.0f, 1e-3f);
    // This tap lies within the hidden button's rectangle but outside the viewport, so the clipping
    // must stop it.
    Tap({250, 50});
    Tap({250, 450});
    EXPECT_EQ(hiddenClicks, 0);
    EXPECT_EQ(shownClicks, 1);
    content->SetAnchoredPosition({0, 200});  // scrolled: hidden is now at 200..300
    Tap({250, 250});
    EXPECT_EQ(hiddenClicks, 1);
}

TEST_F(ScrollRectTest, WheelScrollsTheListUnderTheMouse) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // The pointer position goes in before the wheel event because it decides which element
    // scrolls. Two notches move the content 40 units, or 20 per notch.
    InputSystem::PushMouseMotion(250, 300);
    InputSystem::PushMouseWheel(0, -2);  // towards the user: further down the list
    Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 40.0f, 1e-3f);
    InputSystem::PushMouseMotion(900, 300);  // not over the list
    InputSystem::PushMouseWheel(0, -2);
    Frame();
    EXPECT_NEAR(content->anchoredPosition().y, 40.0f, 1e-3f);
}

TEST_F(ScrollRectTest, ValueChangedReportsTheNormalizedPosition) {
    std::vector<float> seen;
    scroll->onValueChanged.AddListener([&seen](Vector2 p) { seen.push_back(p.y); });
    scroll->SetVerticalNormalizedPosition(0.5f);
    // Setting the same position again must stay silent, which the single recorded entry confirms.
    scroll->SetVerticalNormalizedPosition(0.5f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0], 0.5f, 1e-5f);
}

}  // namespace
}  // namespace fc::test
