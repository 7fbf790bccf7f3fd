#pragma once

#include <optional>

#include "engine/core/Declare.h"
#include "engine/render/Material.h"  // complete for the copied material fields
#include "engine/render/Renderer.h"

namespace eng {

/// Draws the mesh of the MeshFilter on its object with its first material (further materials are
/// ignored), moved into the world by the object's transform. Without a filter, a mesh, vertices or a
/// material it draws nothing.
class MeshRenderer : public Renderer {
    ENG_OBJECT(MeshRenderer, Renderer)
    ENG_DISALLOW_MULTIPLE
public:
    MeshRenderer() = default;

    void BuildGeometry(const RenderView& view, RenderGeometry& out) const override;

protected:
    /// The mesh's bounds moved into the world (the box of its eight transformed corners).
    std::optional<Bounds> ComputeBounds() const override;
};

}  // namespace eng
