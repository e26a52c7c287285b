/*
 * Checks the triangles that an Image builds for its filled, sliced and aspect-preserving modes,
 * along with its native size and mesh caching. Tests set properties on one 200x100 image, fetch
 * the mesh and reduce it to a total area and a bounding box, which together show how much is
 * covered and where. The mesh comes back as a view, so tests fetch it again after changing the
 * image.
 */
#include "UiTestSupport.h"

#include "engine/render/Texture2D.h"
#include "tests/support/CaseName.h"

#include <cmath>
#include <memory>

namespace fc::test {
namespace {

// Takes the vertices in threes and adds half the absolute cross product of two edges, so winding
// does not matter. Edges (200, 0) and (0, 100) give 10000. Overlapping triangles count twice,
// which makes a wrong total reveal overlaps as well as gaps.
float Area(std::span<const UiVertex> v) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vector2 a = v[i + 1].pos - v[i].pos, b = v[i + 2].pos - v[i].pos;
        area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

// Starts from an inside-out box that the first vertex collapses to a point. An empty span leaves
// it inside out, so callers must rule out an empty mesh first.
Rect Bounds(std::span<const UiVertex> v) {
    Vector2 lo = Vector2::positiveInfinity, hi = Vector2::negativeInfinity;
    for (const UiVertex& p : v) {
        lo = Vector2::Min(lo, p.pos);
        hi = Vector2::Max(hi, p.pos);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

// A 200x100 image centred on its pivot: local rect (-100, -50) .. (100, 50).
class ImageTest : public UiTest {
protected:
    ImageTest() {
        GameObject* canvas = MakeCanvas();
        GameObject* go = GameObject::Create<RectTransform>("Gauge", canvas);
        Rt(go)->SetSizeDelta({200, 100});
        image = go->AddComponent<Image>();
    }
    std::span<const UiVertex> Mesh() { return image->GetMesh({nullptr, 1.0f}); }
    Image* image = nullptr;
};

// The full image has an area of 20000, so a quarter is 5000. The sweep is stretched to the
// rectangle: an eighth from the bottom ends exactly in the corner (-100, -50), covering 2500 with
// the bounds of a whole quadrant. A true 45 degree angle would end at (-50, -50) and cover just
// 1250.
struct RadialCase {
    const char* name;
    float amount;
    int origin;
    bool clockwise;
    float expectedArea;
    Rect expectedBounds;
};

class RadialFillTable : public ImageTest, public ::testing::WithParamInterface<RadialCase> {};

TEST_P(RadialFillTable, SweepCoversTheExpectedPart) {
    const RadialCase& c = GetParam();
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Radial360);
    image->SetFillOrigin(c.origin);
    image->SetFillClockwise(c.clockwise);
    image->SetFillAmount(c.amount);
    const auto mesh = Mesh();
    EXPECT_EQ(mesh.size() % 3, 0u);
    EXPECT_NEAR(Area(mesh), c.expectedArea, 0.5f);
    // An amount of zero must give no vertices, not flat triangles. The return also keeps Bounds
    // away from an empty mesh.
    if (c.expectedArea == 0.0f) {
        EXPECT_TRUE(mesh.empty());
        return;
    }
    const Rect b = Bounds(mesh);
    EXPECT_NEAR(b.xMin(), c.expectedBounds.xMin(), 1e-3f);
    EXPECT_NEAR(b.yMin(), c.expectedBounds.yMin(), 1e-3f);
    EXPECT_NEAR(b.xMax(), c.expectedBounds.xMax(), 1e-3f);
    EXPECT_NEAR(b.yMax(), c.expectedBounds.yMax(), 1e-3f);
}

// Origin 0 is the bottom, 1 right, 2 top, 3 left. A quarter clockwise from the
// bottom is the bottom-left quadrant; counter-clockwise the bottom-right one.
INSTANTIATE_TEST_SUITE_P(
    Amounts, RadialFillTable,
    ::testing::Values(RadialCase{"Empty", 0.0f, 0, true, 0.0f, {}},
                      RadialCase{"QuarterFromOrigin0", 0.25f, 0, true, 5000.0f, Rect::MinMaxRect(-100, -50, 0, 0)},
                      RadialCase{"QuarterFromOrigin0Anticlockwise", 0.25f, 0, false, 5000.0f,
                                 Rect::MinMaxRect(0, -50, 100, 0)},
                      RadialCase{"QuarterFromOrigin2", 0.25f, 2, true, 5000.0f, Rect::MinMaxRect(0, 0, 100, 50)},
                      RadialCase{"QuarterFromOrigin1", 0.25f, 1, true, 5000.0f, Rect::MinMaxRect(0, -50, 100, 0)},
                      RadialCase{"HalfFromOrigin3", 0.5f, 3, true, 10000.0f, Rect::MinMaxRect(-100, 0, 100, 50)},
                      RadialCase{"EighthFromOrigin0", 0.125f, 0, true, 2500.0f, Rect::MinMaxRect(-100, -50, 0, 0)},
                      RadialCase{"Full", 1.0f, 0, true, 20000.0f, Rect::MinMaxRect(-100, -50, 100, 50)},
                      RadialCase{"FullAnticlockwise", 1.0f, 3, false, 20000.0f, Rect::MinMaxRect(-100, -50, 100, 50)}),
    fc::test::CaseName());

TEST_F(ImageTest, RadialUvsFollowThePositions) {
    image->SetType(Image::Type::Filled);
    image->SetFillAmount(0.25f);
    for (const UiVertex& v : Mesh()) {
        // Texture coordinates depend on position alone: x -100 maps to 0, x 0 to 0.5 and x 100 to
        // 1. A partial fill therefore cuts the picture and does not squeeze it.
        EXPECT_NEAR(v.uv.x, (v.pos.x + 100) / 200, 1e-4f);
        EXPECT_NEAR(v.uv.y, (v.pos.y + 50) / 100, 1e-4f);
    }
}

struct BarCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    Rect expected;
};

class BarFillTable : public ImageTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarFillTable, BarsGrowFromTheirOrigin) {
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(GetParam().method);
    image->SetFillOrigin(GetParam().origin);
    // 0.3 of the width 200 is 60 and of the height 100 is 30. Filling from the right starts at 100
    // - 60 = 40, filling from the top at 50 - 30 = 20.
    image->SetFillAmount(0.3f);
    const auto mesh = Mesh();
    // A bar is a single rectangle made of two triangles.
    ASSERT_EQ(mesh.size(), 6u);
    const Rect b = Bounds(mesh);
    EXPECT_NEAR(b.x, GetParam().expected.x, 1e-3f);
    EXPECT_NEAR(b.y, GetParam().expected.y, 1e-3f);
    EXPECT_NEAR(b.width, GetParam().expected.width, 1e-3f);
    EXPECT_NEAR(b.height, GetParam().expected.height, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Origins, BarFillTable,
                         ::testing::Values(BarCase{"FromTheLeft", Image::FillMethod::Horizontal, 0, {-100, -50, 60, 100}},
                                           BarCase{"FromTheRight", Image::FillMethod::Horizontal, 1, {40, -50, 60, 100}},
                                           BarCase{"FromTheBottom", Image::FillMethod::Vertical, 0, {-100, -50, 200, 30}},
                                           BarCase{"FromTheTop", Image::FillMethod::Vertical, 1, {-100, 20, 200, 30}}),
                         fc::test::CaseName());

TEST_F(ImageTest, FillAmountIsClampedAndRebuildsTheMesh) {
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Horizontal);
    image->SetFillAmount(0.5f);
    EXPECT_NEAR(Area(Mesh()), 10000.0f, 0.5f);
    // Values outside 0 to 1 are pulled to the nearer end, so 3 acts as a full image and -1 as an
    // empty one. The mesh is read after each change to show that the cached one is not reused.
    image->SetFillAmount(3.0f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    EXPECT_NEAR(Area(Mesh()), 20000.0f, 0.5f);
    image->SetFillAmount(-1.0f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);
    EXPECT_TRUE(Mesh().empty());
}

TEST_F(ImageTest, SlicedKeepsBordersAtTheirSize) {
    auto texture = std::make_shared<Texture2D>(64, 64);
    // Borders of 16 on a 64 pixel sprite leave a 32 pixel middle, and 16 / 64 gives the texture
    // coordinate 0.25 checked below.
    image->SetSprite(Sprite::Create(texture, {0, 0, 64, 64}, {0.5f, 0.5f}, 100.0f, {16, 16, 16, 16}));
    image->SetType(Image::Type::Sliced);
    const auto mesh = Mesh();
    // Three by three pieces with two triangles apiece. The loop below steps through the mesh six
    // vertices at a time and relies on this layout.
    ASSERT_EQ(mesh.size(), 9u * 6u);
    EXPECT_NEAR(Area(mesh), 20000.0f, 0.5f);
    // The bottom-left piece is 16x16 and shows the sprite's bottom-left quarter-width band.
    int corner = 0;
    for (size_t i = 0; i < mesh.size(); i += 6) {
        const Rect piece = Bounds(mesh.subspan(i, 6));
        if (piece.x == -100 && piece.y == -50) {
            ++corner;
            EXPECT_FLOAT_EQ(piece.width, 16.0f);
            EXPECT_FLOAT_EQ(piece.height, 16.0f);
            EXPECT_FLOAT_EQ(mesh[i + 2].uv.x, 0.25f);  // top-right corner of the piece
        }
    }
    // Makes sure the corner piece was found once. Without this the checks inside the loop could be
    // skipped unnoticed.
    EXPECT_EQ(corner, 1);
    image->SetFillCenter(false);
    // Without the centre the eight border pieces remain.
    EXPECT_EQ(Mesh().size(), 8u * 6u);
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteByThePivot) {
    auto texture = std::make_shared<Texture2D>(50, 50);
    image->SetSprite(Sprite::Create(texture, {0, 0, 50, 50}));
    image->SetPreserveAspect(true);
    const Rect b = Bounds(Mesh());
    // A square sprite in a 200x100 rect is limited by the height, so it becomes 100x100. With the
    // pivot in the middle the spare width is split evenly and the left edge lands at -50.
    EXPECT_FLOAT_EQ(b.width, 100.0f);
    EXPECT_FLOAT_EQ(b.height, 100.0f);
    EXPECT_FLOAT_EQ(b.x, -50.0f);
}

TEST_F(ImageTest, NativeSizeUsesPixelsPerUnit) {
    auto texture = std::make_shared<Texture2D>(128, 64);
    image->SetSprite(Sprite::Create(texture, {0, 0, 128, 64}, {0.5f, 0.5f}, 200.0f));
    image->SetNativeSize();
    // At 200 pixels per unit the 128x64 sprite comes out at half its pixel size.
    EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(64, 32));
}

TEST_F(ImageTest, MeshIsCachedUntilSomethingChanges) {
    const UiVertex* first = Mesh().data();
    const float area = Area(Mesh());
    // The same address means that the stored vertices were handed out again.
    EXPECT_EQ(Mesh().data(), first);
    image->SetColor(Color::red);  // colour is applied when drawing, not baked in
    EXPECT_EQ(Area(Mesh()), area);
    // A new size does affect the vertices, so the area must drop from 20000 to 100 x 100.
    image->rectTransform()->SetSizeDelta({100, 100});
    EXPECT_NEAR(Area(Mesh()), 10000.0f, 0.5f);
}

}  // namespace
}  // namespace fc::test
