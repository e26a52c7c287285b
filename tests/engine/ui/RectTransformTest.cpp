/*
 * Checks how anchors, pivot, offsets and size combine into a UI element's rectangle, in canvas
 * units and in screen pixels. The tests build a small tree under a canvas, change layout inputs
 * and compare against numbers worked out by hand. Two tables vary the screen size, while several
 * other tests count on a starting screen of 1280x720. Screen y grows upwards, so a rectangle's x
 * and y name its lower-left corner. Rectangles are often read straight after a setter, so layout
 * must be current without a frame; scaler and screen changes get a Frame() first.
 */
#include "UiTestSupport.h"
#include "tests/support/CaseName.h"

namespace fc::test {
namespace {

class RectTransformTest : public UiTest {};

// The tolerance absorbs float rounding, and the checks are non-fatal, so one wrong component does
// not hide the others.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

struct ScalerCase {
    const char* label;
    int screenWidth, screenHeight;
    // 0 takes the width ratio, 1 the height ratio, and values between blend logarithmically. For
    // 1024x768 against 1280x720, 0.5 gives sqrt(0.8 * 1.0667) = 0.9238, not the plain average
    // 0.9333.
    float match;
    float expectedScale;
};

class CanvasScalerTable : public RectTransformTest, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(CanvasScalerTable, ScaleFollowsTheReferenceResolution) {
    const ScalerCase& c = GetParam();
    Screen::SetSize(c.screenWidth, c.screenHeight);
    GameObject* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = c.match;
    Frame();
    const Canvas* cv = canvas->GetComponent<Canvas>();
    EXPECT_NEAR(cv->scaleFactor(), c.expectedScale, 1e-4f);
    // The root covers the screen in canvas units and in pixels.
    EXPECT_NEAR(Rt(canvas)->rect().width, c.screenWidth / c.expectedScale, 1e-2f);
    // At 1024x768 and scale 0.8 the root is 1280 units wide but 1024 pixels wide.
    ExpectRect(Rt(canvas)->screenRect(), {0, 0, float(c.screenWidth), float(c.screenHeight)});
}

// 1920x1080 has the reference's aspect ratio, so match must make no difference there; the 1024x768
// rows tell the settings apart.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScalerTable,
                         ::testing::Values(ScalerCase{"reference", 1280, 720, 0.0f, 1.0f},
                                           ScalerCase{"fullHd", 1920, 1080, 0.0f, 1.5f},
                                           ScalerCase{"fullHdByHeight", 1920, 1080, 1.0f, 1.5f},
                                           // 4:3: width says 0.8, height says 1.0667; halfway in log space.
                                           ScalerCase{"wideWidth", 1024, 768, 0.0f, 0.8f},
                                           ScalerCase{"wideHeight", 1024, 768, 1.0f, 1.0666667f},
                                           ScalerCase{"wideBlend", 1024, 768, 0.5f, 0.9237604f}),
                         [](const auto& info) { return std::string(info.param.label); });

// No scale mode is set, so the fixed factor must apply by default: 1280 pixels / 2 = 640 units.
TEST_F(RectTransformTest, ConstantPixelSizeUsesItsFactor) {
    GameObject* canvas = MakeCanvas();
    canvas->AddComponent<CanvasScaler>()->scaleFactor = 2.0f;
    Frame();
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(Rt(canvas)->rect().width, 640.0f);
}

// The same layout on two screens: stretch and point anchors keep their
// proportions in canvas units, and scale with the screen in pixels.
struct AnchorCase {
    const char* name;
    int screenWidth, screenHeight;
    Rect stretchScreen;  // anchors 0.1..0.9 x 0..1, offsets (10, 20) / (-30, -40)
    Rect pointScreen;    // anchored at the top-right corner, pivot (1,1), 200x100 at (-16, -16)
};

class AnchorTable : public RectTransformTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTable, AnchorsAndPivotGiveTheRect) {
    const AnchorCase& c = GetParam();
    Screen::SetSize(c.screenWidth, c.screenHeight);
    GameObject* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    // The reference resolution keeps its default, and the expected factor of 1.5 on Full HD needs
    // that to be 1280x720.
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;

    RectTransform* stretch = Rt(GameObject::Create<RectTransform>("Stretch", canvas));
    stretch->SetAnchors({0.1f, 0.0f}, {0.9f, 1.0f});
    stretch->SetOffsetMin({10, 20});
    // The anchors span 0.8 * 1280 = 1024 units from x 128. The offsets move the left edge to 138
    // and take 40 off the width, leaving 984; negative max offsets pull the edge inwards.
    stretch->SetOffsetMax({-30, -40});

    RectTransform* point = Rt(GameObject::Create<RectTransform>("Point", canvas));
    point->SetAnchors({1, 1}, {1, 1});
    point->SetPivot({1, 1});
    point->SetSizeDelta({200, 100});
    // The pivot is the element's own top-right corner, so that corner goes to (1264, 704) and the
    // lower-left one to (1064, 604).
    point->SetAnchoredPosition({-16, -16});
    Frame();

    // Canvas units are the same on both screens.
    ExpectRect(stretch->rect(), {-(1024 - 40) * 0.5f, -(720 - 60) * 0.5f, 1024 - 40, 720 - 60});
    EXPECT_NEAR(stretch->offsetMin().x, 10, 1e-4f);
    EXPECT_NEAR(stretch->offsetMax().y, -40, 1e-4f);
    // rect() is measured from the pivot: a top-right pivot gives an origin of minus the full size,
    // the centred one above minus half of it.
    ExpectRect(point->rect(), {-200, -100, 200, 100});
    ExpectRect(stretch->screenRect(), c.stretchScreen);
    ExpectRect(point->screenRect(), c.pointScreen);
}

INSTANTIATE_TEST_SUITE_P(Screens, AnchorTable,
                         ::testing::Values(AnchorCase{"Reference", 1280, 720, {138, 20, 984, 660}, {1064, 604, 200, 100}},
                                           AnchorCase{"FullHd", 1920, 1080, {207, 30, 1476, 990}, {1596, 906, 300, 150}}),
                         fc::test::CaseName());

TEST_F(RectTransformTest, SizeDeltaAddsToTheAnchoredSpan) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt = Rt(GameObject::Create<RectTransform>("Bar", canvas));
    rt->SetAnchors({0, 0.5f}, {1, 0.5f});
    // Size is anchor span plus delta: 1280 - 100 = 1180 across, and just 40 in height because the
    // vertical anchors coincide.
    rt->SetSizeDelta({-100, 40});
    EXPECT_FLOAT_EQ(rt->rect().width, 1180.0f);
    EXPECT_FLOAT_EQ(rt->rect().height, 40.0f);
    // The anchors stay put and the delta is solved for, 300 - 1280 = -980. The pivot remains at x
    // 640, hence the left edge at 490.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(rt->rect().width, 300.0f);
    EXPECT_FLOAT_EQ(rt->sizeDelta().x, 300.0f - 1280.0f);
    ExpectRect(rt->screenRect(), {490, 340, 300, 40});
}

TEST_F(RectTransformTest, InsetFromAParentEdge) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt = Rt(GameObject::Create<RectTransform>("Strip", canvas));
    // Each call settles one axis, so the second must keep the result of the first: y = 720 - 10 -
    // 50 = 660, then x = 1280 - 20 - 100 = 1160.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 50);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 20, 100);
    ExpectRect(rt->screenRect(), {1160, 660, 100, 50});
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentsRect) {
    GameObject* canvas = MakeCanvas();
    // The box is held by its lower-left corner, so resizing it below leaves that corner at (100,
    // 50).
    GameObject* panel = MakeBox("Panel", canvas, 100, 50, 400, 300);
    RectTransform* child = Rt(GameObject::Create<RectTransform>("Fill", panel));
    child->Stretch();
    ExpectRect(child->screenRect(), {100, 50, 400, 300});
    Rt(panel)->SetSizeDelta({200, 100});  // the stretched child follows at once
    ExpectRect(child->screenRect(), {100, 50, 200, 100});
    Rt(panel)->SetAnchoredPosition({0, 0});
    ExpectRect(child->screenRect(), {0, 0, 200, 100});
}

TEST_F(RectTransformTest, MovingLocalPositionMovesTheAnchoredPosition) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt = Rt(MakeBox("Box", canvas, 100, 100, 50, 50));
    // Adding an offset keeps the test independent of where local coordinates start; the same (25,
    // -10) must show up in the anchored position.
    rt->SetLocalPosition(rt->localPosition() + Vector3(25, -10, 0));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(125, 90));
    ExpectRect(rt->screenRect(), {125, 90, 50, 50});
    // World positions of UI are screen pixels.
    EXPECT_NEAR(rt->position().x, 125.0f, 1e-3f);
    EXPECT_NEAR(rt->position().y, 90.0f, 1e-3f);
}

TEST_F(RectTransformTest, RotatedAndScaledElementsHitTestInTheirOwnFrame) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt = Rt(GameObject::Create<RectTransform>("Needle", canvas));
    rt->SetSizeDelta({200, 20});  // centred on the screen
    // Turned upright, the needle reaches 100 pixels above and below the centre but 10 to either
    // side. Halving its local x scale shortens that reach to 50, so 90 misses and 45 hits.
    rt->SetLocalEulerAngles({0, 0, 90});
    const Vector2 centre(640, 360);
    EXPECT_TRUE(rt->ContainsScreenPoint(centre + Vector2(0, 90)));
    EXPECT_FALSE(rt->ContainsScreenPoint(centre + Vector2(90, 0)));
    rt->SetLocalScale({0.5f, 1, 1});
    EXPECT_FALSE(rt->ContainsScreenPoint(centre + Vector2(0, 90)));
    EXPECT_TRUE(rt->ContainsScreenPoint(centre + Vector2(0, 45)));
    // A zero scale leaves no area and no inverse transform, so even the centre must be a miss.
    rt->SetLocalScale({0, 1, 1});
    EXPECT_FALSE(rt->ContainsScreenPoint(centre));
}

TEST_F(RectTransformTest, ScreenResizeRelaysTheTree) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt = Rt(GameObject::Create<RectTransform>("Corner", canvas));
    rt->SetAnchors({1, 0}, {1, 0});
    rt->SetPivot({1, 0});
    rt->SetSizeDelta({100, 100});
    Frame();
    ExpectRect(rt->screenRect(), {1180, 0, 100, 100});
    // Without a scaler the box stays 100 pixels wide and keeps to the right edge: 800 - 100 = 700.
    Screen::SetSize(800, 600);
    Frame();
    ExpectRect(rt->screenRect(), {700, 0, 100, 100});
}

TEST_F(RectTransformTest, CanvasOnAPlainObjectGetsARectTransform) {
    GameObject* go = GameObject::Create("HUD");
    go->AddComponent<Canvas>();
    ASSERT_NE(Rt(go), nullptr);
    RectTransform* child = Rt(MakeBox("Badge", go, 10, 20, 30, 40));
    ExpectRect(child->screenRect(), {10, 20, 30, 40});
}

}  // namespace
}  // namespace fc::test
