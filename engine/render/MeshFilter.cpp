/*
 * A filter owns its mesh while _mesh and _instance refer to the same one; SetSharedMesh changes
 * only _mesh, so the next mesh() copies again.
 */
#include "engine/render/MeshFilter.h"

namespace eng {

Ref<Mesh> MeshFilter::mesh() {
    if (_mesh != nullptr && _mesh == _instance) return _mesh;
    Ref<Mesh> copy;
    if (const Mesh* shared = _mesh.Get()) {
        copy = Mesh::Create(*shared);
        copy->SetName(shared->name() + " (Instance)");
    } else {
        copy = Mesh::Create();
    }
    _mesh = copy;
    _instance = copy;
    return copy;
}

void MeshFilter::SetMesh(Ref<Mesh> mesh) {
    _mesh = mesh;
    _instance = mesh;
}

}  // namespace eng
