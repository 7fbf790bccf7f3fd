/*
 * Copies a mesh's triangles into a flat list of local corners and turns them into world corners on
 * demand. Both setters end in ReadMesh, which drops the old copy; FillWorldShape then transforms
 * the corners again only if the pose or the copy changed.
 */
#include "engine/physics3d/MeshCollider.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace eng {

void MeshCollider::SetSharedMesh(Ref<Mesh> mesh) {
    _sharedMesh = mesh;
    ReadMesh();
}

void MeshCollider::SetConvex(bool value) {
    if (!value && isTrigger()) {
        Debug::LogError("MeshCollider '" + name() + "' is a trigger and must stay convex", this);
        return;
    }
    _convex = value;
    ReadMesh();
}

void MeshCollider::ReadMesh() {
    _local.clear();
    // The pose test in FillWorldShape cannot notice new triangles, so the cached corners are
    // invalidated explicitly, also when the mesh is null.
    _worldValid = false;
    MarkShapeChanged();
    const Mesh* mesh = _sharedMesh.Get();
    if (mesh == nullptr) return;
    ++_meshReads;
    const std::vector<Vector3>& vertices = mesh->vertices();
    const std::vector<int> indices = mesh->triangles();
    _local.reserve(indices.size());
    // An incomplete last triple is ignored: 8 indices give 2 triangles.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        const int n = static_cast<int>(vertices.size());
        // One bad index drops the whole triangle, keeping the list in groups of 3.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        _local.push_back(vertices[static_cast<std::size_t>(a)]);
        _local.push_back(vertices[static_cast<std::size_t>(b)]);
        _local.push_back(vertices[static_cast<std::size_t>(c)]);
    }
}

void MeshCollider::FillWorldShape(detail::Shape3D& out) const {
    const Transform& t = *transform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    const Vector3 scale = t.lossyScale();
    if (!_worldValid || !(position == _worldPosition) || !(rotation == _worldRotation) ||
        !(scale == _worldScale)) {
        _world.resize(_local.size());
        for (std::size_t i = 0; i < _local.size(); ++i) _world[i] = t.TransformPoint(_local[i]);
        _worldPosition = position;
        _worldRotation = rotation;
        _worldScale = scale;
        _worldValid = true;
    }
    out.kind = detail::Shape3D::Kind::Mesh;
    out.center = position;
    // Points into this collider's cache, so it is good only until the corners are next rebuilt or
    // the collider goes.
    out.triangles = &_world;
    out.convex = _convex;
}

}  // namespace eng
