/*
 * Arranges child rects in a grid of equal cells. CalculateLayout reports the group's wanted width
 * and height through SetTotals, and SetLayout then works out the cell counts afresh and positions
 * each child. Both collect the children first and treat the constraint the same way: a fixed
 * column or row count gives the other count by rounding up, while a flexible grid takes its counts
 * from the rect. Because a flexible grid's height depends on the width the rect has at that
 * moment, its row total is only as current as that width.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/math/Mathf.h"

namespace eng {

namespace {

// Integer division rounded up, so a part-filled line still gets a whole row or column: 7 children
// in 3 columns give (7 + 2) / 3 = 3 rows. It needs b above zero, which the std::max(1, ...) calls
// ensure.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

void GridLayoutGroup::CalculateLayout() {
    CollectChildren(_children);
    const int count = static_cast<int>(_children.size());
    const int fixed = std::max(1, constraintCount);
    int minColumns = 0;
    int preferredColumns = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = fixed;
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(count, fixed);
    } else {
        minColumns = 1;
        // A flexible grid prefers a roughly square shape: 10 children have a root of about 3.16,
        // so 4 columns.
        preferredColumns = Mathf::CeilToInt(std::sqrt(static_cast<float>(count)));
    }
    const float h = static_cast<float>(padding.horizontal());
    // Every column is counted with a trailing gap, and the last gap is then taken off: 3 columns
    // of 100 with spacing 10 need 330 - 10 = 320 plus padding.
    SetTotals(0, h + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
              h + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, 0.0f);

    int rows = 0;
    if (constraint == Constraint::FixedColumnCount) {
        rows = CeilDiv(count, fixed);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = fixed;
    } else {
        const float width = rect()->rect().width;
        // Adding one spacing makes up for the last column having no gap after it. The 0.001 keeps
        // rounding error from losing a column that fits exactly.
        const int columns =
            std::max(1, Mathf::FloorToInt((width - h + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
        rows = CeilDiv(count, columns);
    }
    const float v = static_cast<float>(padding.vertical());
    const float height = v + (cellSize.y + spacing.y) * static_cast<float>(rows) - spacing.y;
    SetTotals(1, height, height, 0.0f);
}

void GridLayoutGroup::SetLayout() {
    CollectChildren(_children);
    const int count = static_cast<int>(_children.size());
    if (count == 0) return;
    const Rect own = rect()->rect();
    const int fixed = std::max(1, constraintCount);
    int cellsX = 1;
    int cellsY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = fixed;
        cellsY = CeilDiv(count, cellsX);
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = fixed;
        cellsX = CeilDiv(count, cellsY);
    } else {
        if (cellSize.x + spacing.x > 0.0f) {
            cellsX = std::max(1, Mathf::FloorToInt((own.width - static_cast<float>(padding.horizontal()) +
                                                    spacing.x + 0.001f) /
                                                   (cellSize.x + spacing.x)));
        }
        if (cellSize.y + spacing.y > 0.0f) {
            cellsY = std::max(1, Mathf::FloorToInt((own.height - static_cast<float>(padding.vertical()) +
                                                    spacing.y + 0.001f) /
                                                   (cellSize.y + spacing.y)));
        }
    }
    // The corner's numeric value packs two flags, right in the low bit and lower in the next, so
    // LowerRight (3) gives 1 and 1. Renumbering the enum would break this.
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int perMainAxis = 0;
    int actualX = 0;
    int actualY = 0;
    if (startAxis == Axis::Horizontal) {
        perMainAxis = cellsX;
        // Limits the block to cells in use, so alignment ignores empty ones: 3 children with room
        // for 5 columns are aligned as 3. The early return for no children keeps the upper bound
        // at 1 or more, as std::clamp requires.
        actualX = std::clamp(cellsX, 1, count);
        actualY = std::clamp(cellsY, 1, CeilDiv(count, perMainAxis));
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, count);
        actualX = std::clamp(cellsX, 1, CeilDiv(count, perMainAxis));
    }
    const float requiredX =
        static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x;
    const float requiredY =
        static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y;
    const float startX = StartOffset(0, requiredX);
    const float startY = StartOffset(1, requiredY);
    for (int i = 0; i < count; ++i) {
        int x = startAxis == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int y = startAxis == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
        // Mirrors within the used cells, not the available ones: with 3 columns in use, x = 0
        // becomes 2.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        RectTransform& child = *_children[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, 0, startX + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        SetChildAlongAxis(child, 1, startY + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

}  // namespace eng
