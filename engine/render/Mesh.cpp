/*
 * Stores a mesh's vertex channels and triangle indices and refuses edits that would make them
 * disagree. Setters check first; on failure they log an error and change nothing, otherwise they
 * store the data and take a new version. Two rules hold throughout: every index is below the
 * vertex count, and each optional channel is either empty or as long as the vertices. New data
 * therefore goes in vertices first, then channels and triangles. SetVertices does not refresh the
 * bounds; RecalculateBounds, or SetTriangles when asked to, does.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace eng {

namespace {

// Unit length, or zero for a zero vector; in double, so tiny triangles still give a direction.
Vector3 UnitOrZero(const Vector3& v) {
    // Components around 1e-30 have squares around 1e-60, which underflow to zero in float but not
    // in double.
    const double x = v.x, y = v.y, z = v.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    // Written as a negation so that a NaN length also gives zero.
    if (!(length > 0.0)) return Vector3::zero();
    return Vector3(static_cast<float>(x / length), static_cast<float>(y / length),
                   static_cast<float>(z / length));
}

// An empty channel means unused and stays empty. One in use is cut or padded with the fill value
// to match the vertices.
template <class T>
void ResizeIfUsed(std::vector<T>& channel, std::size_t count, const T& fill) {
    if (!channel.empty()) channel.resize(count, fill);
}

// One counter serves all meshes, so a version identifies both the mesh and its state. Relaxed
// order is enough because only the uniqueness of the number matters.
std::uint64_t NextVersion() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

void Mesh::Changed() { _version = NextVersion(); }

Ref<Mesh> Mesh::Create() { return Ref<Mesh>(Engine::current().CreateObject<Mesh>()); }

Ref<Mesh> Mesh::Create(const Mesh& source) {
    auto* mesh = Engine::current().CreateObject<Mesh>();
    mesh->SetName(source.name());
    mesh->_vertices = source._vertices;
    mesh->_indices = source._indices;
    mesh->_uv = source._uv;
    mesh->_colors = source._colors;
    mesh->_normals = source._normals;
    mesh->_tangents = source._tangents;
    mesh->_bounds = source._bounds;
    // The copy takes its own version instead of sharing the source's.
    mesh->Changed();
    return Ref<Mesh>(mesh);
}

bool Mesh::VerticesFit(std::size_t count) const {
    if (count > static_cast<std::size_t>(kMaxVertices)) {
        Debug::LogError("Mesh.vertices: " + std::to_string(count) + " vertices are more than the " +
                            std::to_string(kMaxVertices) + " a mesh can index; the mesh is unchanged",
                        this);
        return false;
    }
    // Shrinking must not strand a triangle: with indices 0, 1, 2, a count of 2 is refused because
    // index 2 would have no vertex. An empty list is refused too while triangles exist; Clear()
    // drops both together.
    for (std::uint16_t index : _indices) {
        if (index >= count) {
            Debug::LogError("Mesh.vertices: " + std::to_string(count) +
                                " vertices are fewer than the triangles use; the mesh is unchanged",
                            this);
            return false;
        }
    }
    return true;
}

// Must run after _vertices is replaced, since it reads the new count. Going from 4 to 6 vertices
// adds two white colours to a mesh that has colours.
void Mesh::ResizeChannels() {
    const std::size_t count = _vertices.size();
    ResizeIfUsed(_uv, count, Vector2::zero());
    ResizeIfUsed(_colors, count, Color32(255, 255, 255, 255));
    ResizeIfUsed(_normals, count, Vector3::zero());
    ResizeIfUsed(_tangents, count, Vector4::zero());
}

void Mesh::SetVertices(std::vector<Vector3>&& vertices) {
    // Checked before the move, so a refused caller still has its vector.
    if (!VerticesFit(vertices.size())) return;
    _vertices = std::move(vertices);
    ResizeChannels();
    Changed();
}

void Mesh::SetVertices(const std::vector<Vector3>& vertices) {
    if (!VerticesFit(vertices.size())) return;
    // assign reuses the existing storage when it is large enough, which helps meshes updated every
    // frame.
    _vertices.assign(vertices.begin(), vertices.end());
    ResizeChannels();
    Changed();
}

std::vector<int> Mesh::triangles() const { return std::vector<int>(_indices.begin(), _indices.end()); }

std::vector<int> Mesh::GetTriangles(int submesh) const {
    if (submesh != 0) {
        Debug::LogError("Mesh.GetTriangles: submesh " + std::to_string(submesh) + " does not exist", this);
        return {};
    }
    return triangles();
}

// All checks come before the first write, so a bad index late in the list cannot leave the
// triangles half replaced.
void Mesh::SetTriangles(const std::vector<int>& triangles, int submesh, bool calculateBounds) {
    if (submesh != 0) {
        Debug::LogError("Mesh.SetTriangles: submesh " + std::to_string(submesh) + " does not exist", this);
        return;
    }
    if (triangles.size() % 3 != 0) {
        Debug::LogError("Mesh.triangles: " + std::to_string(triangles.size()) +
                            " indices are not a whole number of triangles; the mesh is unchanged",
                        this);
        return;
    }
    const int count = vertexCount();
    for (int index : triangles) {
        // With 4 vertices, indices 0 to 3 pass and 4 is refused. Together with the vertex limit,
        // this keeps the narrowing to 16-bit indices below from losing anything.
        if (index < 0 || index >= count) {
            Debug::LogError("Mesh.triangles: index " + std::to_string(index) + " is outside the " +
                                std::to_string(count) + " vertices; the mesh is unchanged",
                            this);
            return;
        }
    }
    _indices.assign(triangles.begin(), triangles.end());
    Changed();
    if (calculateBounds) RecalculateBounds();
}

bool Mesh::ChannelFits(std::size_t count, const char* channel) const {
    // An empty list is accepted and switches the channel off. A mesh of 4 vertices takes 0 or 4
    // entries and refuses 3.
    if (count == 0 || count == _vertices.size()) return true;
    Debug::LogError(std::string("Mesh.") + channel + ": " + std::to_string(count) + " entries for " +
                        std::to_string(_vertices.size()) + " vertices; the mesh is unchanged",
                    this);
    return false;
}

void Mesh::SetUv(std::vector<Vector2>&& uv) {
    if (!ChannelFits(uv.size(), "uv")) return;
    _uv = std::move(uv);
    Changed();
}

void Mesh::SetUv(const std::vector<Vector2>& uv) {
    if (!ChannelFits(uv.size(), "uv")) return;
    _uv.assign(uv.begin(), uv.end());
    Changed();
}

namespace {

bool IsUvChannel0(int channel, const Object* mesh) {
    if (channel == 0) return true;
    Debug::LogError("Mesh.SetUVs: only UV channel 0 exists, not " + std::to_string(channel), mesh);
    return false;
}

}  // namespace

void Mesh::SetUVs(int channel, std::vector<Vector2>&& uvs) {
    // std::move is only a cast, so the caller's vector is untouched if the channel is refused.
    if (IsUvChannel0(channel, this)) SetUv(std::move(uvs));
}

void Mesh::SetUVs(int channel, const std::vector<Vector2>& uvs) {
    if (IsUvChannel0(channel, this)) SetUv(uvs);
}

void Mesh::SetColors32(std::vector<Color32>&& colors) {
    if (!ChannelFits(colors.size(), "colors32")) return;
    _colors = std::move(colors);
    Changed();
}

void Mesh::SetColors32(const std::vector<Color32>& colors) {
    if (!ChannelFits(colors.size(), "colors32")) return;
    _colors.assign(colors.begin(), colors.end());
    Changed();
}

void Mesh::SetNormals(std::vector<Vector3>&& normals) {
    if (!ChannelFits(normals.size(), "normals")) return;
    _normals = std::move(normals);
    Changed();
}

void Mesh::SetNormals(const std::vector<Vector3>& normals) {
    if (!ChannelFits(normals.size(), "normals")) return;
    _normals.assign(normals.begin(), normals.end());
    Changed();
}

void Mesh::SetTangents(std::vector<Vector4>&& tangents) {
    if (!ChannelFits(tangents.size(), "tangents")) return;
    _tangents = std::move(tangents);
    Changed();
}

void Mesh::SetTangents(const std::vector<Vector4>& tangents) {
    if (!ChannelFits(tangents.size(), "tangents")) return;
    _tangents.assign(tangents.begin(), tangents.end());
    Changed();
}

// Changes only the box and takes no new version.
void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _bounds = Bounds();
        return;
    }
    // Starting from a vertex and not from zero keeps the origin out of the box: x values 2 and 5
    // give 2 to 5, not 0 to 5.
    Vector3 lo = _vertices[0];
    Vector3 hi = _vertices[0];
    for (const Vector3& v : _vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    _bounds.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    // Summed in place, so a mesh recalculated every frame keeps its storage.
    _normals.assign(_vertices.size(), Vector3::zero());
    // Adding 2 to i avoids subtracting from an unsigned size, which would wrap for an empty list.
    // The indices need no range check here because the setters keep them valid.
    for (std::size_t i = 0; i + 2 < _indices.size(); i += 3) {
        const std::uint16_t a = _indices[i], b = _indices[i + 1], c = _indices[i + 2];
        // Twice the area, facing the side from which a-b-c runs clockwise.
        const Vector3 face = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        // Adding the face vector unnormalized weights it by area: a triangle of area 3 pulls a
        // shared normal three times as hard as one of area 1. Vertices at the same place but with
        // different indices are not merged, so edges between them stay hard.
        _normals[a] += face;
        _normals[b] += face;
        _normals[c] += face;
    }
    // A vertex that no triangle uses, or only triangles without area, ends with a zero normal.
    for (Vector3& n : _normals) n = UnitOrZero(n);
    Changed();
}

// Empties vertices and indices together, so the index rule holds without a check. The vectors keep
// their capacity for refilling.
void Mesh::Clear() {
    _vertices.clear();
    _indices.clear();
    _uv.clear();
    _colors.clear();
    _normals.clear();
    _tangents.clear();
    _bounds = Bounds();
    Changed();
}

}  // namespace eng
