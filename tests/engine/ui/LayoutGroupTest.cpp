/*
 * Checks where horizontal, vertical and grid layout groups put their children and what sizes they
 * give them. A test builds a panel under the shared canvas, adds a group and some children, sets
 * the group's public fields, runs a layout and compares the resulting rects. Layout runs either at
 * once through ForceRebuildLayoutImmediate or as part of a world step, and it has to run after a
 * field changes and before the rects are read. Positions go through FromTopLeft, so expected
 * values read as distances right and down from the panel's corner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/LayoutTestSupport.h"

namespace eng::test {
namespace {

class LayoutGroups : public LayoutWorld {
protected:
    // The child's rect in its parent's space, measured from the parent's top-left (y down).
    static Rect FromTopLeft(const RectTransform& child) {
        // The cast gives null for a parent that is not a RectTransform and the result is used at
        // once, so pass only children that sit under another rect.
        const auto* parent = dynamic_cast<const RectTransform*>(child.parentUnchecked());
        const Rect p = parent->rect();
        const Rect c = child.rect();
        const Vector3 at = child.localPosition();
        // Rects have y up, so the gap from the top is the parent's top minus the child's top. In a
        // centred 300 x 100 panel, a 20 x 30 child at local (-130, 30) gives x = -130 - 10 + 150 =
        // 10 and y = 50 - (30 + 15) = 5.
        return {at.x + c.x - p.xMin(), p.yMax() - (at.y + c.yMax()), c.width, c.height};
    }
    std::vector<Ref<RectTransform>> Children(Ref<RectTransform> parent, int count, Vector2 size) {
        std::vector<Ref<RectTransform>> out;
        // Children are added in index order, so the index in the result is also the sibling order
        // that the group lays out by.
        for (int i = 0; i < count; ++i) out.push_back(AddCentred(parent->gameObject(), "C", size));
        return out;
    }
};

TEST_F(LayoutGroups, HorizontalPlacesChildrenAfterPaddingWithSpacing) {
    Ref<RectTransform> panel = AddCentred(canvasObject, "Panel", {300, 100});
    auto group = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->padding = {10, 10, 5, 5};
    group->spacing = 5;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    // With control off on both axes the group only positions the children, and they keep their own
    // 20 x 30 size.
    group->childControlWidth = false;
    group->childControlHeight = false;
    auto children = Children(panel, 3, {20, 30});
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    // The first child starts at the left padding and each next one is a width plus the spacing
    // further: 10, 10 + 25 = 35, 35 + 25 = 60. The y of 5 is the top padding.
    const float xs[] = {10, 35, 60};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(FromTopLeft(*children[static_cast<std::size_t>(i)]), Rect(xs[i], 5, 20, 30)) << i;
    }
    // Lower-right alignment moves the block to the far corner.
    group->childAlignment = TextAnchor::LowerRight;
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    // The last child ends at the far paddings: x = 300 - 10 - 20 = 270 and y = 100 - 5 - 30 = 65.
    EXPECT_EQ(FromTopLeft(*children[2]), Rect(270, 65, 20, 30));
    // Inactive children take no place.
    children[0]->gameObject()->SetActive(false);
    group->childAlignment = TextAnchor::UpperLeft;
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    // The second child now takes the first slot, right after the left padding.
    EXPECT_EQ(FromTopLeft(*children[1]).x, 10);
}

TEST_F(LayoutGroups, ControlledChildrenShareTheSurplusByFlexibleSize) {
    Ref<RectTransform> panel = AddCentred(canvasObject, "Panel", {200, 50});
    auto group = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // Only the width flag is turned off, so surplus width goes by flexibleWidth alone while the
    // height still expands.
    group->childForceExpandWidth = false;
    auto children = Children(panel, 2, {10, 10});
    auto fixed = children[0]->gameObject()->AddComponent<LayoutElement>();
    fixed->preferredWidth = 50;
    auto stretchy = children[1]->gameObject()->AddComponent<LayoutElement>();
    stretchy->preferredWidth = 20;
    stretchy->flexibleWidth = 1;
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    EXPECT_EQ(FromTopLeft(*children[0]), Rect(0, 0, 50, 50));  // force-expanded height fills the panel
    // The preferred widths 50 + 20 leave 200 - 70 = 130 over. Only this child is flexible, so it
    // gets all of it, 20 + 130 = 150, and starts where the first one ends.
    EXPECT_EQ(FromTopLeft(*children[1]), Rect(50, 0, 150, 50));
    // Axis 0 is the width. The total is the sum of the preferred widths, 50 + 20, and does not
    // include the surplus handed out.
    EXPECT_FLOAT_EQ(group->totals(0).preferred, 70);
}

TEST_F(LayoutGroups, VerticalStacksPreferredSizesOfTextsAndImages) {
    Ref<RectTransform> panel = AddCentred(canvasObject, "Panel", {100, 200});
    auto group = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->childForceExpandHeight = false;
    group->spacing = 2;
    Ref<RectTransform> label = AddCentred(panel->gameObject(), "Label", {10, 10});
    auto text = label->gameObject()->AddComponent<Text>();
    text->SetFontSize(16);
    text->SetText("Hi");
    Ref<RectTransform> icon = AddCentred(panel->gameObject(), "Icon", {10, 10});
    auto image = icon->gameObject()->AddComponent<Image>();
    // The sprite's 24 x 12 pixels give the image its preferred height of 12, in place of the 10
    // set on the rect.
    image->SetSprite(Sprite::Create(Texture2D::Create(24, 12), Rect(0, 0, 24, 12), {0.5f, 0.5f}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    EXPECT_EQ(FromTopLeft(*label), Rect(0, 0, 100, 16));
    // The label is as high as its font size, so the icon starts at 16 + 2 spacing = 18. Both are
    // as wide as the panel because the width settings keep their defaults.
    EXPECT_EQ(FromTopLeft(*icon), Rect(0, 18, 100, 12));
}

TEST_F(LayoutGroups, GridFillsRowsFromTheStartCorner) {
    Ref<RectTransform> panel = AddCentred(canvasObject, "Panel", {300, 300});
    auto grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {50, 50};
    grid->spacing = {4, 4};
    // The column count is fixed at two although a 300 wide panel has room for more, so three cells
    // fill a 2 x 2 grid and leave one slot empty.
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    auto children = Children(panel, 3, {10, 10});
    struct Row {
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        Vector2 third;  // top-left of the third child
    };
    // A step between cells is 50 + 4 = 54. The third child opens the second row, which lies below
    // the first from an upper corner but above it from a lower one, hence y = 0 for LowerLeft.
    const Row rows[] = {
        {GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal, {0, 54}},
        {GridLayoutGroup::Corner::UpperRight, GridLayoutGroup::Axis::Horizontal, {54, 54}},
        {GridLayoutGroup::Corner::LowerLeft, GridLayoutGroup::Axis::Horizontal, {0, 0}},
        // Filling columns first with two columns: 2 rows, the third child tops the second column.
        {GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Vertical, {54, 0}},
    };
    // The same grid serves every row, so both the corner and the axis are set anew before each
    // rebuild.
    for (const Row& row : rows) {
        grid->startCorner = row.corner;
        grid->startAxis = row.axis;
        LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
        EXPECT_EQ(FromTopLeft(*children[2]), Rect(row.third, {50, 50})) << static_cast<int>(row.corner);
    }
    // Two cells and one gap on either axis: 2 * 50 + 4 = 104, whatever corner and axis the last
    // row left set.
    EXPECT_FLOAT_EQ(grid->totals(0).preferred, 104);
    EXPECT_FLOAT_EQ(grid->totals(1).preferred, 104);
}

TEST_F(LayoutGroups, LayoutPassRebuildsWhenChildrenChange) {
    Ref<RectTransform> panel = AddCentred(canvasObject, "Panel", {300, 100});
    auto group = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->childControlWidth = false;
    group->childForceExpandWidth = false;
    auto children = Children(panel, 2, {20, 20});
    // No forced rebuild here or below: the ordinary step has to notice by itself that the group
    // and its children need a layout.
    world.Step();
    EXPECT_EQ(FromTopLeft(*children[1]).x, 20);
    Ref<RectTransform> added = AddCentred(panel->gameObject(), "Added", {30, 20});
    added->SetAsFirstSibling();
    world.Step();
    // The new child comes first and is 30 wide, so the old ones move to 30 and 30 + 20 = 50.
    EXPECT_EQ(FromTopLeft(*children[0]).x, 30);
    EXPECT_EQ(FromTopLeft(*children[1]).x, 50);
}

TEST_F(LayoutGroups, NestedGroupsReportTheirTotalsToTheirParent) {
    Ref<RectTransform> outer = AddCentred(canvasObject, "Outer", {400, 100});
    auto row = outer->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->childForceExpandWidth = false;
    row->spacing = 10;
    // The rect starts at 1 x 1, so any width it has later must come from the totals of its own
    // group.
    Ref<RectTransform> inner = AddCentred(outer->gameObject(), "Inner", {1, 1});
    auto column = inner->gameObject()->AddComponent<VerticalLayoutGroup>();
    column->padding = {3, 3, 0, 0};
    column->childForceExpandWidth = false;  // otherwise the column is flexible and takes the surplus
    // The leaves are stacked, so the column's preferred width is that of the widest leaf, 40, and
    // not their sum.
    for (int i = 0; i < 2; ++i) {
        AddCentred(inner->gameObject(), "Leaf", {1, 1})
            ->gameObject()
            ->AddComponent<LayoutElement>()
            ->preferredWidth = 40;
    }
    Ref<RectTransform> after = AddCentred(outer->gameObject(), "After", {1, 1});
    after->gameObject()->AddComponent<LayoutElement>()->preferredWidth = 5;
    LayoutRebuilder::ForceRebuildLayoutImmediate(outer);
    // The widest leaf plus the side paddings: 40 + 3 + 3 = 46. The next sibling then starts at 46
    // + 10 spacing = 56.
    EXPECT_FLOAT_EQ(inner->rect().width, 46);
    EXPECT_EQ(FromTopLeft(*after).x, 56);
}

}  // namespace
}  // namespace eng::test
