#pragma once

#include "engine/core/Component.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"

namespace eng {

/// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
    ENG_OBJECT(MeshFilter, Component)
    ENG_DISALLOW_MULTIPLE
public:
    MeshFilter() = default;

    /// The mesh as assigned, possibly shared with other filters.
    Ref<Mesh> sharedMesh() const { return _mesh; }
    void SetSharedMesh(Ref<Mesh> mesh) { _mesh = mesh; }
    /// This filter's own mesh: on first use a copy of the shared mesh named "<name> (Instance)" becomes
    /// the shared mesh (a new empty mesh when there is none); later reads return it. Other filters that
    /// shared the original keep it. The copy is an asset of its own and outlives the filter.
    Ref<Mesh> mesh();
    /// Assigns `mesh` as this filter's own: later `mesh()` reads return it without copying.
    void SetMesh(Ref<Mesh> mesh);

private:
    Ref<Mesh> _mesh;
    Ref<Mesh> _instance;

public:
    ENG_FIELDS(_mesh)
};

}  // namespace eng
