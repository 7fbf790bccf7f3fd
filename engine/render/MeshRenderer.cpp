/*
 * Turns the shared mesh of a MeshFilter into world-space triangles. BuildGeometry has Refresh
 * bring the mutable cache _world up to date, then appends from it to the output, either whole or
 * as the runs of blocks the view's cull keeps. Refresh transforms the vertices and regroups the
 * triangles only when the mesh or matrix changed. ComputeBounds does not use that cache and works
 * from the mesh's stored bounds.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace eng {

namespace {

// Triangles per block: sixteen tile quads, small against a screen of tiles.
constexpr std::size_t kBlockTriangles = 32;

const Mesh* MeshOf(const MeshRenderer& renderer) {
    const MeshFilter* filter = renderer.GetComponent<MeshFilter>().Get();
    return filter != nullptr ? filter->sharedMesh().Get() : nullptr;
}

// Bit for bit, so a cache never survives a change that could move a vertex.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    // Unlike ==, the bit test tells 0.0 from -0.0 and lets a NaN entry match itself, so a matrix
    // holding NaN does not force a rebuild each time.
    for (int i = 0; i < 16; ++i) {
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
    }
    return true;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void MeshRenderer::Refresh(const Mesh& mesh, const Matrix4x4& toWorld) const {
    WorldCache& c = _world;
    // The id is compared as well as the version because every new mesh starts at version 0.
    if (c.valid && c.meshId == mesh.GetInstanceID() && c.meshVersion == mesh.version() &&
        SameMatrix(c.toWorld, toWorld))
        return;
    c.valid = true;
    c.meshId = mesh.GetInstanceID();
    c.meshVersion = mesh.version();
    c.toWorld = toWorld;
    RenderGeometry& g = c.geometry;
    g.Clear();
    const std::vector<Vector3>& positions = mesh.vertices();
    const std::vector<Vector2>& uv = mesh.uv();
    const std::vector<Color32>& colors = mesh.colors32();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        RenderVertex v;
        v.position = toWorld.MultiplyPoint3x4(positions[i]);
        if (!uv.empty()) v.uv = uv[i];
        if (!colors.empty()) v.color = Color(colors[i]);
        g.vertices.push_back(v);
    }
    const std::vector<std::uint16_t>& indices = mesh.indexBuffer();
    g.indices.assign(indices.begin(), indices.end());

    c.blocks.clear();
    // Counted in whole triangles, so no block splits one: 100 triangles make 300 indices and
    // blocks of 96, 96, 96 and 12.
    const std::size_t step = 3 * kBlockTriangles;
    std::uint32_t end = 0;  // one past the previous block's vertices
    for (std::size_t first = 0; first < g.indices.size(); first += step) {
        const std::size_t last = std::min(first + step, g.indices.size());
        const auto [lowest, highest] =
            std::minmax_element(g.indices.begin() + static_cast<std::ptrdiff_t>(first),
                                g.indices.begin() + static_cast<std::ptrdiff_t>(last));
        // Ranges must rise without overlap, so that a run's vertices are one slice ending at its
        // last block. Sixteen separate quads on vertices 0 to 63 set end to 64, and a next block
        // starting at 64 passes; one reaching back to 60 drops all blocks, and BuildGeometry then
        // copies the whole mesh.
        if (*lowest < end) {
            c.blocks.clear();
            return;
        }
        Block block;
        block.firstIndex = static_cast<std::uint32_t>(first);
        block.indexCount = static_cast<std::uint32_t>(last - first);
        block.firstVertex = *lowest;
        block.vertexCount = *highest - *lowest + 1;
        block.lo = block.hi = g.vertices[*lowest].position;
        for (std::size_t i = first; i < last; ++i) {
            const Vector3& p = g.vertices[g.indices[i]].position;
            if (!Finite(p)) {
                // Never excluded: the drawer decides what such a vertex draws.
                block.lo = block.hi = Vector3(NAN, NAN, NAN);
                break;
            }
            block.lo = Vector3::Min(block.lo, p);
            block.hi = Vector3::Max(block.hi, p);
        }
        c.blocks.push_back(block);
        end = *highest + 1;
    }
}

void MeshRenderer::BuildGeometry(const RenderView& view, RenderGeometry& out) const {
    const Mesh* mesh = MeshOf(*this);
    if (mesh == nullptr || mesh->indexBuffer().empty()) return;
    Refresh(*mesh, transform()->localToWorldMatrix());
    const RenderGeometry& world = _world.geometry;
    const auto append = [&](std::uint32_t firstIndex, std::uint32_t indexCount, std::uint32_t firstVertex,
                            std::uint32_t vertexCount) {
        // Indices keep their offsets within the run, so the drawer sees the same quads and pairs.
        const auto shift = static_cast<std::uint32_t>(out.vertices.size()) - firstVertex;
        // The shift is read before this insert grows out. It may wrap below zero, which the
        // unsigned addition undoes: with 10 vertices in out and a run from vertex 64, index 64
        // becomes 10.
        out.vertices.insert(out.vertices.end(), world.vertices.begin() + firstVertex,
                            world.vertices.begin() + firstVertex + vertexCount);
        const auto from = world.indices.begin() + firstIndex;
        for (auto i = from; i != from + indexCount; ++i) out.indices.push_back(*i + shift);
    };
    if (view.cull == nullptr || _world.blocks.empty()) {
        append(0, static_cast<std::uint32_t>(world.indices.size()), 0,
               static_cast<std::uint32_t>(world.vertices.size()));
        return;
    }
    // Consecutive kept blocks are copied as one run.
    const Block* run = nullptr;
    std::uint32_t runIndices = 0, runVertices = 0;
    for (const Block& block : _world.blocks) {
        if (view.cull->Excludes(block.lo, block.hi)) {
            if (run != nullptr) append(run->firstIndex, runIndices, run->firstVertex, runVertices);
            run = nullptr;
            continue;
        }
        if (run == nullptr) {
            run = &block;
            runIndices = 0;
        }
        runIndices += block.indexCount;
        // Measured from the run's first vertex, so unused vertices between its blocks are copied
        // too and one shift fits the whole run.
        runVertices = block.firstVertex + block.vertexCount - run->firstVertex;
    }
    // The loop appends a run only when an excluded block ends it; a run reaching the last block is
    // still open here.
    if (run != nullptr) append(run->firstIndex, runIndices, run->firstVertex, runVertices);
}

std::optional<Bounds> MeshRenderer::ComputeBounds() const {
    const Mesh* mesh = MeshOf(*this);
    if (mesh == nullptr || mesh->vertexCount() == 0) return std::nullopt;
    const Matrix4x4 toWorld = transform()->localToWorldMatrix();
    // Vertices written without recalculating these bounds do not widen the box.
    const Vector3 lo = mesh->bounds().min();
    const Vector3 hi = mesh->bounds().max();
    Bounds world(toWorld.MultiplyPoint3x4(lo), Vector3::zero());
    for (int corner = 1; corner < 8; ++corner) {
        // Each bit of corner picks the high side of one axis: 5 gives hi.x, lo.y, hi.z.
        const Vector3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        world.Encapsulate(toWorld.MultiplyPoint3x4(p));
    }
    return world;
}

}  // namespace eng
