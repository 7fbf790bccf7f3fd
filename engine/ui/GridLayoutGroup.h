#pragma once

#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace eng {

/// Places its children in cells of one size, filling rows (or columns) from a start corner.
class GridLayoutGroup : public LayoutGroup {
    ENG_COMPONENT(GridLayoutGroup, LayoutGroup)
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 cellSize = {100.0f, 100.0f};
    Vector2 spacing = Vector2::zero();
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    /// Columns or rows for a fixed constraint (at least 1).
    int constraintCount = 2;
    ENG_FIELDS(cellSize, spacing, startCorner, startAxis, constraint, constraintCount)

    void CalculateLayout() override;
    void SetLayout() override;
};

}  // namespace eng
