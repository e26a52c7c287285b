/*
 * These tests build small UI trees, run a frame and inspect the vertices and batches that the UI
 * render system produced. They cover batching by texture and by clip rectangle, canvas scaling,
 * group alpha, draw order, rotation and steady-state allocations. The batch is read only after
 * Frame(), which fills it from the current tree. Counts rest on six vertices per quad, so an
 * element that should not be drawn shows up as a wrong vertex total.
 */
#include "UiTestSupport.h"

#include "engine/core/AllocationStats.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"

#include <memory>

namespace fc::test {
namespace {

class UiRenderTest : public UiTest {
protected:
    UiRenderTest() { canvas = MakeCanvas(); }
    const SpriteBatch& Drawn() { return engine.GetSubsystem<UiRenderSystem>()->ownBatch(); }
    // Colour of the first vertex drawn with a position inside `r`.
    Color ColorAt(const Rect& r) {
        // This compares vertex positions, not quad interiors, so r must contain a corner of the
        // element meant and no corner of one drawn earlier.
        for (const UiVertex& v : Drawn().vertices()) {
            if (r.Contains(v.pos)) return v.color;
        }
        // ADD_FAILURE marks the test as failed without ending it, so a default colour is still
        // returned to the caller.
        ADD_FAILURE() << "nothing drawn there";
        return {};
    }
    GameObject* canvas = nullptr;
};

TEST_F(UiRenderTest, TextAndPlainImagesShareOneDrawCall) {
    MakeImage("Panel", canvas, 0, 0, 400, 300)->SetColor(Color::blue);
    Text* label = MakeBox("Title", canvas, 10, 10, 300, 40)->AddComponent<Text>();
    label->SetText("Level 1");
    MakeImage("Frame", canvas, 20, 200, 50, 50);
    Frame();
    // The text is drawn between the two images, so a single call means that switching from image
    // to glyphs and back needs no texture change.
    EXPECT_EQ(Drawn().drawCallCount(), 1);
    // A quad per image plus one per visible glyph ("Level 1" has 6).
    EXPECT_EQ(Drawn().vertices().size(), (2u + 6u) * 6u);
}

TEST_F(UiRenderTest, SpriteImagesSplitBatchesOnlyWhereTheTextureChanges) {
    auto texture = std::make_shared<Texture2D>(8, 8);
    auto sprite = Sprite::Create(texture, {0, 0, 8, 8});
    MakeImage("A", canvas, 0, 0, 10, 10);
    MakeImage("Icon1", canvas, 20, 0, 10, 10)->SetSprite(sprite);
    MakeImage("Icon2", canvas, 40, 0, 10, 10)->SetSprite(sprite);
    MakeImage("B", canvas, 60, 0, 10, 10);
    Frame();
    // The order is A, then Icon1 and Icon2, then B. The icons share a texture and merge into the
    // middle batch with 2 x 6 = 12 vertices. The assertion stops the test before batches()[1]
    // could be read out of range.
    ASSERT_EQ(Drawn().drawCallCount(), 3);
    EXPECT_EQ(Drawn().batches()[1].texture, texture.get());
    EXPECT_EQ(Drawn().batches()[1].vertexCount, 12);
}

TEST_F(UiRenderTest, VerticesAreInScreenPixelsUnderTheCanvasScale) {
    // This screen is 1.5 times the fixture's 1280x720 in both directions, and the expected values
    // are the box's units times 1.5: position 100 becomes 150, width 200 becomes 300 and height
    // 100 becomes 150.
    Screen::SetSize(1920, 1080);
    canvas->AddComponent<CanvasScaler>()->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    MakeImage("Box", canvas, 100, 100, 200, 100);
    Frame();
    // The bounds start inside out so that the first vertex replaces all four edges. If nothing
    // were drawn they would stay that way and fail the checks below.
    Rect bounds = Rect::MinMaxRect(1e9f, 1e9f, -1e9f, -1e9f);
    for (const UiVertex& v : Drawn().vertices()) {
        bounds.SetXMin(Mathf::Min(bounds.xMin(), v.pos.x));
        bounds.SetYMin(Mathf::Min(bounds.yMin(), v.pos.y));
        bounds.SetXMax(Mathf::Max(bounds.xMax(), v.pos.x));
        bounds.SetYMax(Mathf::Max(bounds.yMax(), v.pos.y));
    }
    EXPECT_NEAR(bounds.x, 150, 1e-3f);
    EXPECT_NEAR(bounds.y, 150, 1e-3f);
    EXPECT_NEAR(bounds.width, 300, 1e-3f);
    EXPECT_NEAR(bounds.height, 150, 1e-3f);
}

TEST_F(UiRenderTest, CanvasGroupAlphaMultipliesAndNests) {
    GameObject* outer = MakeBox("Outer", canvas, 0, 0, 1280, 720);
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* inner = MakeBox("Inner", outer, 0, 0, 1280, 720);
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* a = MakeImage("A", outer, 0, 0, 100, 100);
    a->SetColor({1, 0, 0, 0.8f});
    MakeImage("B", inner, 200, 0, 100, 100);
    Image* gone = MakeImage("Gone", canvas, 400, 0, 100, 100);
    gone->SetColor({1, 1, 1, 0});
    Frame();
    // A's own alpha times its one group: 0.8 x 0.5 = 0.4. Its red stays at 1, as groups scale
    // alpha only.
    EXPECT_NEAR(ColorAt({0, 0, 100, 100}).a, 0.4f, 1e-5f);
    EXPECT_NEAR(ColorAt({0, 0, 100, 100}).r, 1.0f, 1e-5f);
    // B is opaque but sits under both groups, so 1 x 0.5 x 0.5 = 0.25.
    EXPECT_NEAR(ColorAt({200, 0, 100, 100}).a, 0.25f, 1e-5f);
    EXPECT_EQ(Drawn().vertices().size(), 12u);  // the invisible one costs nothing
}

TEST_F(UiRenderTest, DrawOrderFollowsSortingOrderThenHierarchy) {
    GameObject* top = MakeCanvas("Top", 3);
    // Over is created before Under, so drawing images in creation order would give the opposite
    // result to the one checked.
    MakeImage("Over", top, 0, 0, 10, 10)->SetColor(Color::red);
    MakeImage("Under", canvas, 0, 0, 10, 10)->SetColor(Color::green);
    MakeImage("Hidden", canvas, 0, 0, 10, 10)->gameObject()->SetActive(false);
    Frame();
    const auto verts = Drawn().vertices();
    // Two quads of six vertices; the inactive image adds none.
    ASSERT_EQ(verts.size(), 12u);
    EXPECT_EQ(verts.front().color, Color::green);
    EXPECT_EQ(verts.back().color, Color::red);
}

TEST_F(UiRenderTest, MasksClipTheirChildren) {
    GameObject* view = MakeBox("View", canvas, 100, 100, 200, 200);
    view->AddComponent<RectMask2D>();
    MakeImage("Inside", view, 0, 0, 50, 50);
    GameObject* nested = MakeBox("Nested", view, 150, 150, 200, 200);
    nested->AddComponent<RectMask2D>();
    MakeImage("Deep", nested, 0, 0, 100, 100);
    MakeImage("Outside", canvas, 500, 500, 50, 50);
    Frame();
    const auto batches = Drawn().batches();
    // None of the images has a sprite, so only the change of clip rectangle can split them into
    // three batches.
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_TRUE(batches[0].clipped);
    EXPECT_EQ(batches[0].clipRect, Rect(100, 100, 200, 200));
    EXPECT_TRUE(batches[1].clipped);
    // Nested starts at 100 + 150 = 250 and would reach 450, but View ends at 300, which leaves 50
    // units each way.
    EXPECT_EQ(batches[1].clipRect, Rect(250, 250, 50, 50));  // the two masks intersected
    EXPECT_FALSE(batches[2].clipped);
}

TEST_F(UiRenderTest, RotatedImagesDrawRotated) {
    // MakeBox is not used here because it pins anchors and pivot to the bottom-left. With the
    // defaults the image is centred on the screen at (640, 360) and turns about its middle, so the
    // 200x20 shape ends up 10 pixels either side in x and 100 in y.
    GameObject* wheel = GameObject::Create<RectTransform>("Wheel", canvas);
    Rt(wheel)->SetSizeDelta({200, 20});
    Rt(wheel)->SetLocalEulerAngles({0, 0, 90});
    wheel->AddComponent<Image>();
    Frame();
    for (const UiVertex& v : Drawn().vertices()) {
        EXPECT_NEAR(std::fabs(v.pos.x - 640), 10.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(v.pos.y - 360), 100.0f, 1e-3f);
    }
}

TEST_F(UiRenderTest, SteadyFramesAllocateNothing) {
    MakeImage("Panel", canvas, 0, 0, 400, 300);
    Button* b = MakeButton("Play", canvas, 10, 10, 100, 40);
    Text* label = MakeBox("Label", b->gameObject(), 0, 0, 100, 40)->AddComponent<Text>();
    label->SetText("Play");
    AllocationStats::Enable();
    // These frames run before the baseline is taken, so whatever the first frames allocate is not
    // counted. The next ten must add nothing at all.
    Frame(3);
    const auto before = AllocationStats::allocations();
    Frame(10);
    EXPECT_EQ(AllocationStats::allocations(), before);
}

}  // namespace
}  // namespace fc::test
