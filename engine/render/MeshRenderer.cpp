#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace eng {

namespace {

const Mesh* MeshOf(const MeshRenderer& renderer) {
    const MeshFilter* filter = renderer.GetComponent<MeshFilter>().Get();
    return filter != nullptr ? filter->sharedMesh().Get() : nullptr;
}

}  // namespace

void MeshRenderer::BuildGeometry(const RenderView& /*view*/, RenderGeometry& out) const {
    const Mesh* mesh = MeshOf(*this);
    if (mesh == nullptr || mesh->indexBuffer().empty()) return;
    const Matrix4x4 toWorld = transform()->localToWorldMatrix();
    const std::vector<Vector3>& positions = mesh->vertices();
    const std::vector<Vector2>& uv = mesh->uv();
    const std::vector<Color32>& colors = mesh->colors32();
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        RenderVertex v;
        v.position = toWorld.MultiplyPoint3x4(positions[i]);
        if (!uv.empty()) v.uv = uv[i];
        if (!colors.empty()) v.color = Color(colors[i]);
        out.vertices.push_back(v);
    }
    for (std::uint16_t index : mesh->indexBuffer()) out.indices.push_back(base + index);
}

std::optional<Bounds> MeshRenderer::ComputeBounds() const {
    const Mesh* mesh = MeshOf(*this);
    if (mesh == nullptr || mesh->vertexCount() == 0) return std::nullopt;
    const Matrix4x4 toWorld = transform()->localToWorldMatrix();
    const Vector3 lo = mesh->bounds().min();
    const Vector3 hi = mesh->bounds().max();
    Bounds world(toWorld.MultiplyPoint3x4(lo), Vector3::zero());
    for (int corner = 1; corner < 8; ++corner) {
        const Vector3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        world.Encapsulate(toWorld.MultiplyPoint3x4(p));
    }
    return world;
}

}  // namespace eng
