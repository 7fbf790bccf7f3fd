#pragma once

#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/physics3d/Collider.h"

namespace eng {

class Mesh;

/// A collider shaped by a mesh: its triangles, or, with `convex`, the solid they enclose (the mesh is
/// taken as its own hull). A trigger must be convex. The collider reads the mesh when it is assigned and
/// when the convex setting is written, so a mesh changed in place is seen only after one of those;
/// `meshReadCount` counts the reads.
class MeshCollider : public Collider {
    ENG_OBJECT(MeshCollider, Collider)
public:
    MeshCollider() = default;

    Ref<Mesh> sharedMesh() const { return _sharedMesh; }
    /// Assigning a mesh, the same one again included, makes the collider read it; null clears it.
    void SetSharedMesh(Ref<Mesh> mesh);
    bool convex() const { return _convex; }
    /// Reads the mesh again (also for the value it already has); turning a trigger non-convex is refused
    /// with an error.
    void SetConvex(bool value);
    /// How many times the collider has read a mesh.
    int meshReadCount() const { return _meshReads; }
    /// The triangles as last read, in the object's local space, 3 corners per triangle.
    const std::vector<Vector3>& localTriangles() const { return _local; }
    void FillWorldShape(detail::Shape3D& out) const override;

protected:
    bool CanBeTrigger() const override { return _convex; }

private:
    void ReadMesh();

    Ref<Mesh> _sharedMesh;
    bool _convex = false;
    int _meshReads = 0;
    std::vector<Vector3> _local;
    // The world corners for the pose they were made at.
    mutable std::vector<Vector3> _world;
    mutable Vector3 _worldPosition, _worldScale;
    mutable Quaternion _worldRotation;
    mutable bool _worldValid = false;

public:
    ENG_FIELDS(_sharedMesh, _convex)
};

}  // namespace eng
