#pragma once

#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/physics3d/Collider.h"

namespace eng {

class Mesh;

/// A collider shaped by a mesh: its triangles, or their convex hull when `convex` is on. A trigger must
/// be convex. The collider reads the mesh when it is assigned and when the convex setting is written,
/// so a mesh changed in place is seen only after one of those; `meshReadCount` counts the reads.
class MeshCollider : public Collider {
    ENG_OBJECT(MeshCollider, Collider)
public:
    MeshCollider() = default;

    Ref<Mesh> sharedMesh() const { return Ref<Mesh>::FromParts(_sharedMesh.id(), _sharedMesh.slot()); }
    /// Assigning a mesh, the same one again included, makes the collider read it; null clears it.
    void SetSharedMesh(Ref<Mesh> mesh);
    bool convex() const { return _convex; }
    /// Reads the mesh again (also for the value it already has); turning a trigger non-convex is refused
    /// with an error.
    void SetConvex(bool value);
    /// How many times the collider has read a mesh.
    int meshReadCount() const { return _meshReads; }

protected:
    bool CanBeTrigger() const override { return _convex; }

private:
    void ReadMesh();

    // Held as a plain object handle: this module stores meshes without seeing their type.
    Ref<Object> _sharedMesh;
    bool _convex = false;
    int _meshReads = 0;

public:
    ENG_FIELDS(_sharedMesh, _convex)
};

}  // namespace eng
