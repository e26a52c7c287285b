/*
 * Checks a slider's value rules, its events and how its visuals and the pointer map to the value.
 * The fixture builds a complete slider and records each notified value in a list, so tests can
 * compare both the current value and the exact sequence of events. Values pass through range
 * clamping, and optionally rounding, before they are compared with the old one; a notification
 * follows only if the result differs. The track is 400 pixels long from x 100, so a quarter of the
 * range is 100 pixels.
 */
#include "UiTestSupport.h"

#include "engine/platform/LogCapture.h"
#include "engine/ui/Slider.h"

#include <cmath>

namespace fc::test {
namespace {

// A 400x40 slider at (100, 100): background image, a fill area with a fill
// rect and a handle area with a 20-wide handle, as a menu would build it.
class SliderTest : public UiTest {
protected:
    SliderTest() {
        canvas = MakeCanvas();
        GameObject* root = MakeBox("Volume", canvas, 100, 100, 400, 40);
        root->AddComponent<Image>();
        slider = root->AddComponent<Slider>();
        // The listener is attached before the tests touch the value, so the list starts with their
        // first change.
        slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });

        GameObject* fillArea = GameObject::Create<RectTransform>("Fill Area", root);
        Rt(fillArea)->Stretch();
        fill = Rt(GameObject::Create<RectTransform>("Fill", fillArea));
        fill->Stretch();
        fill->gameObject()->AddComponent<Image>();

        GameObject* handleArea = GameObject::Create<RectTransform>("Handle Slide Area", root);
        Rt(handleArea)->Stretch();
        handle = Rt(GameObject::Create<RectTransform>("Handle", handleArea));
        // The anchors meet in x and span the full height, so the slider can place the handle by
        // its anchor x while the delta keeps it 20 wide.
        handle->SetAnchors({0, 0}, {0, 1});
        handle->SetSizeDelta({20, 0});
        handle->gameObject()->AddComponent<Image>();

        slider->SetFillRect(fill);
        slider->SetHandleRect(handle);
        Frame();
    }

    // Turns a fraction of the track into a screen point at mid-height: 0.3 gives (220, 120).
    Vector2 At(float fraction) const { return {100 + 400 * fraction, 120}; }

    GameObject* canvas = nullptr;
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> changes;
};

TEST_F(SliderTest, ValueIsClampedToTheRange) {
    // The maximum is raised first, since a minimum of 10 would lie above the starting maximum of
    // 1.
    slider->SetMaxValue(60);
    slider->SetMinValue(10);
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);  // 0 was below the new minimum
    slider->SetValue(75);
    EXPECT_FLOAT_EQ(slider->value(), 60.0f);
    slider->SetValue(-5);
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    // The first 10 comes from raising the minimum: a range change that moves the value notifies
    // like any other change.
    EXPECT_EQ(changes, (std::vector<float>{10, 60, 10}));
    slider->SetMaxValue(30);  // the value stays inside the narrower range
    slider->SetValue(45);
    EXPECT_FLOAT_EQ(slider->value(), 30.0f);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f);
}

TEST_F(SliderTest, WholeNumbersRoundHalvesToEven) {
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    // Exact halves go to the even neighbour, so 2.5 becomes 2 while 3.5 becomes 4. The last pair
    // shows the range still applies: -1 ends at 0.
    const std::pair<float, float> cases[] = {{2.4f, 2}, {2.5f, 2}, {3.5f, 4}, {7.51f, 8}, {9.9f, 10}, {-1, 0}};
    for (const auto& [input, expected] : cases) {
        slider->SetValue(input);
        EXPECT_FLOAT_EQ(slider->value(), expected) << input;
    }
}

TEST_F(SliderTest, ChangeEventOnlyOnARealChange) {
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);
    slider->SetValue(7.0f);   // clamps to 1
    slider->SetValue(3.0f);   // clamps to 1 again: no change
    slider->SetValueWithoutNotify(0.25f);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    // The silent call already stored 0.25, so this is no change and adds no event.
    slider->SetValue(0.25f);
    EXPECT_EQ(changes, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(SliderTest, NonFiniteValuesAreIgnoredWithALogLine) {
    LogCapture log;
    slider->SetValue(0.3f);
    slider->SetValue(std::nanf(""));
    // Infinity is rejected like NaN, not clamped to the maximum; the value stays at 0.3 and both
    // calls log a warning.
    slider->SetValue(INFINITY);
    EXPECT_FLOAT_EQ(slider->value(), 0.3f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "non-finite"), 2u);
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
    slider->SetValueWithoutNotify(0.25f);  // silent, but the visuals still move
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.25f);
    EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.0f);
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.25f);
    // The handle sits at 100 + 400 * 0.25 = 200. From right to left it is mirrored to 100 + 400 *
    // 0.75 = 400, and the fill covers the last quarter.
    EXPECT_NEAR(handle->screenCenter().x, 200.0f, 1e-3f);
    EXPECT_NEAR(fill->screenRect().width, 100.0f, 1e-3f);

    slider->SetDirection(Slider::Direction::RightToLeft);
    EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.75f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.0f);
    EXPECT_NEAR(handle->screenCenter().x, 400.0f, 1e-3f);
}

TEST_F(SliderTest, FilledImageFillIsUsedInsteadOfAnchors) {
    Image* image = fill->gameObject()->GetComponent<Image>();
    // The image type is set before the value, so the update that follows finds a filled image: it
    // writes the fill amount and leaves the anchors fully stretched.
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Horizontal);
    slider->SetValue(0.4f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.4f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 1.0f);
}

TEST_F(SliderTest, PressAndDragMapThePointerToTheValue) {
    slider->SetMinValue(0);
    slider->SetMaxValue(200);
    Down(At(0.3f));
    EXPECT_NEAR(slider->value(), 60.0f, 1e-3f);
    MoveTo(At(0.32f));  // followed at once, no drag threshold
    EXPECT_NEAR(slider->value(), 64.0f, 1e-3f);
    MoveTo(At(0.9f));
    EXPECT_NEAR(slider->value(), 180.0f, 1e-3f);
    MoveTo({900, 500});  // far past the end: the maximum
    EXPECT_FLOAT_EQ(slider->value(), 200.0f);
    MoveTo({0, 120});
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    Up({0, 120});
    // One press and four moves make five changes. Releasing at the last point adds none, and
    // neither did setting the range, as the value stayed 0.
    EXPECT_EQ(changes.size(), 5u);
}

TEST_F(SliderTest, GrabbingTheHandleOffCentreDoesNotJump) {
    slider->SetValue(0.5f);
    // Drops the event from the setup call, so the list shows whether the press itself causes one.
    changes.clear();
    const Vector2 handleCentre = handle->screenCenter();
    // 6 pixels is still within the handle's half width of 10. The grab offset is kept during the
    // drag, so moving on to 46 counts as 40 pixels, or 0.1; without it the value would be 0.615.
    Down(handleCentre + Vector2(6, 0));
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_TRUE(changes.empty());
    MoveTo(handleCentre + Vector2(46, 0));
    EXPECT_NEAR(slider->value(), 0.6f, 1e-4f);
}

TEST_F(SliderTest, VerticalSliderReadsY) {
    slider->SetDirection(Slider::Direction::BottomToTop);
    Rt(slider->gameObject())->SetSizeDelta({40, 400});
    Down({120, 200});
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    // Releasing ends the first drag, so the next press is a new one. The same point then reads 1 -
    // 0.25 = 0.75 from the top.
    Up({120, 200});
    slider->SetDirection(Slider::Direction::TopToBottom);
    Down({120, 200});
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
}

// Press, drag and release are all sent, so none of the three may change the value or raise an
// event.
TEST_F(SliderTest, NotInteractableIgnoresThePointer) {
    slider->SetInteractable(false);
    Down(At(0.8f));
    MoveTo(At(0.6f));
    Up(At(0.6f));
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace fc::test
