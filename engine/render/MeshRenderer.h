#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"  // complete for the copied material fields
#include "engine/render/Renderer.h"

namespace eng {

class Mesh;

/// Draws the mesh of the MeshFilter on its object with its first material (further materials are
/// ignored), moved into the world by the object's transform. Without a filter, a mesh, vertices or a
/// material it draws nothing.
class MeshRenderer : public Renderer {
    ENG_OBJECT(MeshRenderer, Renderer)
    ENG_DISALLOW_MULTIPLE
public:
    MeshRenderer() = default;

    /// The mesh in world space, kept between frames while the mesh's version and the transform stay.
    /// With a cull, runs of triangles whose world box the cull excludes are left out.
    void BuildGeometry(const RenderView& view, RenderGeometry& out) const override;

protected:
    /// The mesh's bounds moved into the world (the box of its eight transformed corners).
    std::optional<Bounds> ComputeBounds() const override;

private:
    // A run of consecutive triangles over its own range of vertices, with the world box of the
    // vertices they use.
    struct Block {
        std::uint32_t firstIndex = 0, indexCount = 0;
        std::uint32_t firstVertex = 0, vertexCount = 0;
        Vector3 lo, hi;
    };
    // The world-space geometry of one mesh version under one transform.
    struct WorldCache {
        int meshId = 0;
        std::uint64_t meshVersion = 0;
        Matrix4x4 toWorld;
        bool valid = false;
        RenderGeometry geometry;
        // Empty when the triangles do not fall into runs of disjoint, increasing vertex ranges.
        std::vector<Block> blocks;
    };
    void Refresh(const Mesh& mesh, const Matrix4x4& toWorld) const;

    mutable WorldCache _world;
};

}  // namespace eng
