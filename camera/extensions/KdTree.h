#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace camera {

/// A three-dimensional KD-tree over a fixed array of points, answering which of them lies nearest to
/// a position. Each node stores one point (its pivot) and splits space on x, y, z in turn by depth;
/// values equal to the pivot's go to the lower side, so the depth is bounded by the point count.
class KdTree {
public:
    /// Squared distance beyond which FindNearest finds nothing.
    static constexpr float kSearchLimit = 1e9f;

    /// An empty tree: FindNearest answers -1.
    KdTree() = default;

    /// The tree over `points`; indexes refer to that array. An empty array gives an empty tree.
    static KdTree MakeFromPoints(std::span<const eng::Vector3> points);

    /// Index of the stored point nearest to `point`, or -1 when none lies within a squared distance of
    /// kSearchLimit.
    int FindNearest(const eng::Vector3& point) const;

    /// The pivot indexes, one a line, right-aligned to `level` characters, each subtree (lower, then
    /// upper) two characters further.
    std::string Dump(int level) const;

    /// Lower side, upper side; empty when there is no subtree.
    std::array<std::unique_ptr<KdTree>, 2> children;
    eng::Vector3 pivot;
    int pivotIndex = -1;
    int axis = 0;

private:
    static std::unique_ptr<KdTree> MakeInner(int depth, int start, int end,
                                             std::span<const eng::Vector3> points, std::vector<int>& indices);
    void Search(const eng::Vector3& point, float& bestSquared, int& bestIndex) const;
    void DumpInto(std::string& out, int level) const;
};

}  // namespace camera
