/*
 * Builds small panels with layout groups and size fitters, runs a frame and compares the resulting
 * rectangles with values worked out by hand. Positions are given on screen with y pointing up, so
 * stacking downwards means falling y values. Layout is worked out during the frame, which is why
 * tests call Frame() after changing settings and before reading rectangles.
 */
#include "UiTestSupport.h"

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace fc::test {
namespace {

class LayoutTest : public UiTest {
protected:
    LayoutTest() { canvas = MakeCanvas(); }
    GameObject* Child(GameObject* parent, float w, float h) {
        // The counter is shared by all tests in the process, so the number in a name depends on
        // which tests ran before. Use the returned pointer, not the name.
        static int n = 0;
        return MakeBox("Item" + std::to_string(++n), parent, 0, 0, w, h);
    }
    static Rect ScreenOf(GameObject* go) { return Rt(go)->screenRect(); }
    GameObject* canvas = nullptr;
};

// The measured rectangle comes first and the expected one second. The small tolerance absorbs
// float rounding.
void ExpectRect(const Rect& a, const Rect& e) {
    EXPECT_NEAR(a.x, e.x, 1e-3f);
    EXPECT_NEAR(a.y, e.y, 1e-3f);
    EXPECT_NEAR(a.width, e.width, 1e-3f);
    EXPECT_NEAR(a.height, e.height, 1e-3f);
}

TEST_F(LayoutTest, VerticalGroupStacksTopDownWithPaddingAndSpacing) {
    GameObject* panel = MakeBox("Panel", canvas, 100, 100, 300, 500);
    auto* group = panel->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom: the column starts 10 in from the left and 20 below
    // the top, and has no gap at the bottom.
    group->padding = {10, 10, 20, 0};
    group->spacing = 5;
    GameObject* a = Child(panel, 100, 50);
    GameObject* b = Child(panel, 200, 80);
    GameObject* off = Child(panel, 50, 50);
    off->SetActive(false);  // takes no room
    GameObject* c = Child(panel, 300, 30);
    c->AddComponent<LayoutElement>()->ignoreLayout = true;
    Frame();
    // Panel top is at y 600; 20 of padding, then 50, 5, 80.
    ExpectRect(ScreenOf(a), {110, 530, 100, 50});
    ExpectRect(ScreenOf(b), {110, 445, 200, 80});
    EXPECT_FLOAT_EQ(group->PreferredSize(1), 20 + 50 + 5 + 80);
    // The widest child that counts is 200. The 300 wide one ignores the layout and adds neither
    // width, height nor spacing.
    EXPECT_FLOAT_EQ(group->PreferredSize(0), 20 + 200);

    group->childAlignment = TextAnchor::LowerCenter;
    Frame();
    // The column sits on the bottom (345 spare above it), centred across the 280 wide inside.
    ExpectRect(ScreenOf(a), {110 + 90, 185, 100, 50});
    // The inside is 300 - 10 - 10 = 280 wide, so this child is moved in by (280 - 200) / 2 = 40
    // and the narrower one by 90.
    ExpectRect(ScreenOf(b), {110 + 40, 100, 200, 80});
}

TEST_F(LayoutTest, HorizontalGroupControlsAndExpandsChildren) {
    GameObject* bar = MakeBox("Bar", canvas, 0, 0, 600, 100);
    auto* group = bar->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 10;
    group->childControlWidth = true;
    group->childControlHeight = true;
    group->childForceExpandHeight = true;
    GameObject* a = Child(bar, 10, 10);
    // The element's preferred width replaces the child's own width of 10.
    a->AddComponent<LayoutElement>()->preferredWidth = 100;
    GameObject* b = Child(bar, 10, 10);
    auto* flexible = b->AddComponent<LayoutElement>();
    flexible->preferredWidth = 50;
    flexible->flexibleWidth = 1;
    GameObject* c = Child(bar, 70, 10);  // no element: its own width is its preferred width
    Frame();
    // 600 - 100 - 50 - 70 - 20 = 360 spare, all to the only flexible child.
    ExpectRect(ScreenOf(a), {0, 0, 100, 100});
    // Its preferred 50 plus the spare 360 make 410, starting after the first child and one gap at
    // 110. The last child follows at 110 + 410 + 10 = 530.
    ExpectRect(ScreenOf(b), {110, 0, 410, 100});
    ExpectRect(ScreenOf(c), {530, 0, 70, 100});

    group->reverseArrangement = true;
    Frame();
    EXPECT_NEAR(ScreenOf(c).x, 0.0f, 1e-3f);
    // In reverse the widths stay the same: 70, 410 and 100 with two gaps put the first child at
    // 500.
    EXPECT_NEAR(ScreenOf(a).x, 500.0f, 1e-3f);
}

TEST_F(LayoutTest, GridFillsRowsFromTheStartCorner) {
    GameObject* grid = MakeBox("Grid", canvas, 0, 0, 350, 400);
    auto* group = grid->AddComponent<GridLayoutGroup>();
    group->cellSize = {100, 50};
    group->spacing = {10, 5};
    std::vector<GameObject*> items;
    for (int i = 0; i < 5; ++i) items.push_back(Child(grid, 1, 1));
    Frame();
    // 350 wide fits 3 columns of 100 + 10.
    int columns = 0, rows = 0;
    group->CellCounts(5, {350, 400}, columns, rows);
    // The last column needs no gap after it, so the count is (350 + 10) / (100 + 10), rounded down
    // to 3. Five items then need two rows.
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 2);
    ExpectRect(ScreenOf(items[0]), {0, 350, 100, 50});
    ExpectRect(ScreenOf(items[2]), {220, 350, 100, 50});
    // The fourth item opens the second row, one cell and one gap lower: 350 - 50 - 5 = 295.
    ExpectRect(ScreenOf(items[3]), {0, 295, 100, 50});
    EXPECT_FLOAT_EQ(group->PreferredSize(1), 50 + 5 + 50);

    group->startCorner = GridLayoutGroup::Corner::UpperRight;
    group->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    group->constraintCount = 2;
    Frame();
    // Two columns take 210, and that block stays at the left of the grid. Only the filling order
    // turns round, so the first item sits in the right column at 110.
    ExpectRect(ScreenOf(items[0]), {110, 350, 100, 50});
    ExpectRect(ScreenOf(items[1]), {0, 350, 100, 50});
    ExpectRect(ScreenOf(items[4]), {110, 240, 100, 50});
}

TEST_F(LayoutTest, ContentSizeFitterGrowsAListWithItsEntries) {
    GameObject* list = MakeBox("List", canvas, 0, 0, 300, 10);
    Rt(list)->SetAnchors({0, 1}, {0, 1});
    // With anchors and pivot at the top left, a new height moves the bottom edge and leaves the
    // top where it is.
    Rt(list)->SetPivot({0, 1});
    Rt(list)->SetAnchoredPosition({0, 0});
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i) Child(list, 300, 100);
    Frame();
    // Four entries of 100 and three gaps of 10. A fifth entry adds 110.
    EXPECT_FLOAT_EQ(Rt(list)->rect().height, 430.0f);
    EXPECT_NEAR(ScreenOf(list).y, 720 - 430, 1e-3f);  // grew downwards from the top
    Child(list, 300, 100);
    Frame();
    EXPECT_FLOAT_EQ(Rt(list)->rect().height, 540.0f);
}

TEST_F(LayoutTest, FitterSizesATextToItsPreferredWidth) {
    GameObject* go = MakeBox("Label", canvas, 0, 0, 10, 40);
    Text* text = go->AddComponent<Text>();
    text->SetText("Missiles +1");
    // Without wrapping, the starting width of 10 does not break the text into lines, so its full
    // width can be measured.
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    go->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    Frame();
    EXPECT_GT(Rt(go)->rect().width, 50.0f);
    EXPECT_NEAR(Rt(go)->rect().width, text->preferredWidth(), 1e-3f);
}

TEST_F(LayoutTest, SteadyLayoutDoesNotMoveAnything) {
    GameObject* panel = MakeBox("Panel", canvas, 0, 0, 300, 300);
    panel->AddComponent<VerticalLayoutGroup>();
    GameObject* a = Child(panel, 100, 100);
    Frame();
    // The first frame may place the child, so the flag is cleared after it. The next three frames
    // repeat the layout with unchanged input.
    Rt(a)->hasChanged = false;
    Frame(3);
    EXPECT_FALSE(Rt(a)->hasChanged);  // values re-set to the same are not changes
}

}  // namespace
}  // namespace fc::test
