#include "engine/physics3d/MeshCollider.h"

#include <string>

#include "engine/core/Debug.h"

namespace eng {

void MeshCollider::SetSharedMesh(Ref<Mesh> mesh) {
    _sharedMesh = Ref<Object>::FromParts(mesh.id(), mesh.slot());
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

// The shape itself is taken once the 3D queries use it; until then a read only counts.
void MeshCollider::ReadMesh() {
    if (_sharedMesh != nullptr) ++_meshReads;
}

}  // namespace eng
