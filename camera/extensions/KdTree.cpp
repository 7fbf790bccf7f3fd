/*
 * Builds a tree by partitioning an array of point indexes in place, then answers nearest-point
 * queries by descending it. MakeFromPoints hands the whole index range to MakeInner, which places
 * a pivot through FindPivotIndex and recurses into the ranges on either side of it. The points
 * themselves are not reordered, and each node copies its pivot, so a query needs no access to the
 * source array.
 */
#include "camera/extensions/KdTree.h"

#include <utility>

#include "camera/CameraTexts.h"

namespace camera {

namespace {

float ValueOn(std::span<const eng::Vector3> points, const std::vector<int>& indices, int at, int axis) {
    return points[static_cast<std::size_t>(indices[static_cast<std::size_t>(at)])][axis];
}

// Median of three over the axis values at start, end and the middle.
int FindSplitPoint(std::span<const eng::Vector3> points, const std::vector<int>& indices, int start, int end,
                   int axis) {
    const int middle = (start + end) / 2;
    const float a = ValueOn(points, indices, start, axis);
    const float b = ValueOn(points, indices, end, axis);
    const float m = ValueOn(points, indices, middle, axis);
    if (a > b) {
        if (m > a) return start;
        if (b > m) return end;
        return middle;
    }
    if (m < a) return start;
    if (m > b) return end;
    return middle;
}

// Partitions indices[start..end] around the split point's value; returns where the pivot ends up.
int FindPivotIndex(std::span<const eng::Vector3> points, std::vector<int>& indices, int start, int end,
                   int axis) {
    const int split = FindSplitPoint(points, indices, start, end, axis);
    const auto at = [&](int i) -> int& { return indices[static_cast<std::size_t>(i)]; };
    std::swap(at(split), at(start));
    const float pivotValue = ValueOn(points, indices, start, axis);
    int cur = start + 1;
    int last = end;
    // The pivot stays at cur - 1 throughout: entries before it are not above its value, entries
    // after last are. With values 5, 3, 8 the pivot 5 swaps past the 3, the 8 is left behind last,
    // and the result is position 1.
    while (cur <= last) {
        if (ValueOn(points, indices, cur, axis) > pivotValue) {
            std::swap(at(cur), at(last));
            --last;
        } else {
            std::swap(at(cur - 1), at(cur));
            ++cur;
        }
    }
    return cur - 1;
}

}  // namespace

KdTree KdTree::MakeFromPoints(std::span<const eng::Vector3> points) {
    if (points.empty()) return {};
    std::vector<int> indices(points.size());
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i);
    std::unique_ptr<KdTree> root = MakeInner(0, 0, static_cast<int>(points.size()) - 1, points, indices);
    return std::move(*root);
}

// Expects start <= end, both inclusive. The checks before each recursion keep empty ranges out, so
// a branch ends at a single entry.
std::unique_ptr<KdTree> KdTree::MakeInner(int depth, int start, int end, std::span<const eng::Vector3> points,
                                          std::vector<int>& indices) {
    auto node = std::make_unique<KdTree>();
    node->axis = depth % 3;
    const int split = FindPivotIndex(points, indices, start, end, node->axis);
    node->pivotIndex = indices[static_cast<std::size_t>(split)];
    node->pivot = points[static_cast<std::size_t>(node->pivotIndex)];
    if (split - 1 >= start) node->children[0] = MakeInner(depth + 1, start, split - 1, points, indices);
    if (split + 1 <= end) node->children[1] = MakeInner(depth + 1, split + 1, end, points, indices);
    return node;
}

int KdTree::FindNearest(const eng::Vector3& point) const {
    if (pivotIndex < 0) return -1;
    // Search compares strictly against this start value, so a point at exactly the limit is not
    // found.
    float bestSquared = kSearchLimit;
    int bestIndex = -1;
    Search(point, bestSquared, bestIndex);
    return bestIndex;
}

void KdTree::Search(const eng::Vector3& point, float& bestSquared, int& bestIndex) const {
    const float squared = (pivot - point).sqrMagnitude();
    if (squared < bestSquared) {
        bestSquared = squared;
        bestIndex = pivotIndex;
    }
    const float planeDistance = point[axis] - pivot[axis];
    // Zero counts as the lower side because the partition put values equal to the pivot's there.
    const KdTree* nearSide = planeDistance <= 0.0f ? children[0].get() : children[1].get();
    const KdTree* farSide = planeDistance <= 0.0f ? children[1].get() : children[0].get();
    if (nearSide != nullptr) nearSide->Search(point, bestSquared, bestIndex);
    // Points on the far side are at least |planeDistance| away, so that side is skipped once the
    // best is no farther. With a planeDistance of -3 it is searched for a best squared distance of
    // 16, but not for 4. The near side goes first so that the best has already shrunk here.
    if (farSide != nullptr && bestSquared > planeDistance * planeDistance)
        farSide->Search(point, bestSquared, bestIndex);
}

std::string KdTree::Dump(int level) const {
    std::string out;
    if (pivotIndex >= 0) DumpInto(out, level);
    return out;
}

void KdTree::DumpInto(std::string& out, int level) const {
    const std::string index = std::to_string(pivotIndex);
    // Level 4 with index 12 gives two spaces; an index longer than the level is written whole.
    if (level > static_cast<int>(index.size()))
        out.append(static_cast<std::size_t>(level) - index.size(), ' ');
    out += index;
    out += texts::kKdTreeDumpSeparator;
    for (const std::unique_ptr<KdTree>& child : children) {
        if (child != nullptr) child->DumpInto(out, level + 2);
    }
}

}  // namespace camera
