#pragma once

#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace fc {

// Children in a grid of equal cells, filled row by row (startAxis Horizontal)
// or column by column from startCorner. Flexible fits as many cells along the
// start axis as the rect allows; the fixed constraints pin the column or row
// count.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    float PreferredSize(int axis) override;
    // The whole grid is placed in the vertical pass, once the width is known.
    void ApplyLayout(int axis) override;

    // Columns and rows for `count` children in a rect of this size.
    void CellCounts(int count, const Vector2& size, int& columns, int& rows) const;
};

}  // namespace fc
