/*
 * Places children in a grid of equal cells. CellCounts turns the child count, the constraint and
 * the rect size into columns and rows, and both the size request and the placement build on it.
 * The horizontal pass does nothing; the vertical pass sets position and size on both axes, since a
 * flexible grid's rows depend on the final width.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/ui/RectTransform.h"

#include <cmath>

namespace fc {
namespace {

// Rounds up, so 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }

// How many cells of `cell` plus `gap` fit along `length`.
int Fit(float length, float cell, float gap) {
    const float step = cell + gap;
    if (step <= 0.0f) return 1;
    // n cells need only n - 1 gaps, hence the extra gap: length 340, cell 100 and gap 20 give 360
    // / 120 = 3. The 0.001 keeps rounding error from dropping a cell that fits exactly.
    return Mathf::Max(1, static_cast<int>(std::floor((length + gap + 0.001f) / step)));
}

}  // namespace

void GridLayoutGroup::CellCounts(int count, const Vector2& size, int& columns, int& rows) const {
    const int fixed = Mathf::Max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        columns = fixed;
        rows = CeilDiv(count, columns);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = fixed;
        columns = CeilDiv(count, rows);
    } else if (startAxis == Axis::Horizontal) {
        columns = Fit(size.x - padding.horizontal(), cellSize.x, spacing.x);
        rows = CeilDiv(count, columns);
    } else {
        rows = Fit(size.y - padding.vertical(), cellSize.y, spacing.y);
        columns = CeilDiv(count, rows);
    }
    // Zero children would give zero lines, and callers divide by these counts.
    columns = Mathf::Max(1, columns);
    rows = Mathf::Max(1, rows);
}

float GridLayoutGroup::PreferredSize(int axis) {
    const int count = static_cast<int>(CollectChildren().size());
    int columns = 1, rows = 1;
    const auto* rt = dynamic_cast<const RectTransform*>(transform());
    CellCounts(count, rt ? rt->rect().size() : Vector2(), columns, rows);
    if (axis == 0 && constraint == Constraint::Flexible && startAxis == Axis::Horizontal) {
        // Asked for its width, a flexible grid would like to be square.
        columns = Mathf::Max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))));
    }
    const int cells = axis == 0 ? columns : rows;
    // Counts are at least 1, so an empty grid still asks for one cell plus padding.
    return PaddingTotal(axis) + cells * cellSize[axis] + Mathf::Max(0, cells - 1) * spacing[axis];
}

void GridLayoutGroup::ApplyLayout(int axis) {
    if (axis != 1) return;
    const auto& kids = CollectChildren();
    const int n = static_cast<int>(kids.size());
    if (n == 0) return;
    const auto* rt = dynamic_cast<const RectTransform*>(transform());
    const Vector2 size = rt ? rt->rect().size() : Vector2();
    int columns = 1, rows = 1;
    CellCounts(n, size, columns, rows);
    // Alignment works on the occupied columns: two children where five would fit are aligned as a
    // block of two.
    const int usedColumns = Mathf::Clamp(columns, 1, n);
    const int usedRows = Mathf::Clamp(rows, 1, n);
    const int perLine = startAxis == Axis::Horizontal ? columns : rows;

    const Vector2 required(usedColumns * cellSize.x + (usedColumns - 1) * spacing.x,
                           usedRows * cellSize.y + (usedRows - 1) * spacing.y);
    // The leftover space is split by the alignment fraction: 500 wide with 340 required and a
    // fraction of 0.5 starts at 80.
    const Vector2 start(padding.left + (size.x - padding.horizontal() - required.x) * AlignmentOnAxis(0),
                        padding.top + (size.y - padding.vertical() - required.y) * AlignmentOnAxis(1));
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        // With 3 per line and a horizontal start axis, child 3 lands at x 0, y 1; starting from
        // the right mirrors x to 2.
        int x = startAxis == Axis::Horizontal ? i % perLine : i / perLine;
        int y = startAxis == Axis::Horizontal ? i / perLine : i % perLine;
        if (fromRight) x = usedColumns - 1 - x;
        if (fromBottom) y = usedRows - 1 - y;
        SetChildAlongAxis(*kids[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
        SetChildAlongAxis(*kids[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

}  // namespace fc
