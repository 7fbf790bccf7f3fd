#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace eng {

/// Triangles over a vertex list with per-vertex channels (UV 0, colours, normals, tangents); one submesh,
/// 16-bit indices. Data only: a MeshRenderer draws it.
///
/// Every channel other than the vertices is either empty or one entry per vertex; an empty colour list
/// means no vertex colours (drawn white). Writes that would break this are refused with an error log
/// and leave the mesh unchanged: more than kMaxVertices vertices, fewer vertices than the triangles
/// use, a channel of another length, triangle indices out of range or not in threes.
class Mesh : public Object {
    ENG_OBJECT(Mesh, Object)
public:
    /// The most vertices a mesh holds (16-bit indices).
    static constexpr int kMaxVertices = 65000;

    Mesh() = default;
    /// A new empty mesh.
    static Ref<Mesh> Create();
    /// A copy of every channel, the bounds and the name of `source`.
    static Ref<Mesh> Create(const Mesh& source);

    int vertexCount() const { return static_cast<int>(_vertices.size()); }
    const std::vector<Vector3>& vertices() const { return _vertices; }
    /// A new vertex count resizes the other non-empty channels (new entries zero, colours white). The
    /// bounds are not recalculated. The copying forms reuse the mesh's storage, so a mesh refilled
    /// every frame from buffers of its owner allocates nothing once it has grown.
    void SetVertices(std::vector<Vector3>&& vertices);
    void SetVertices(const std::vector<Vector3>& vertices);

    /// The index triples of the one submesh.
    std::vector<int> triangles() const;
    std::vector<int> GetTriangles(int submesh) const;
    /// Sets the triangles of `submesh` (0, the only one) and, when asked, recalculates the bounds.
    void SetTriangles(const std::vector<int>& triangles, int submesh = 0, bool calculateBounds = true);
    /// The triangles as stored, for drawing.
    const std::vector<std::uint16_t>& indexBuffer() const { return _indices; }
    int subMeshCount() const { return 1; }

    /// UV channel 0.
    const std::vector<Vector2>& uv() const { return _uv; }
    void SetUv(std::vector<Vector2>&& uv);
    void SetUv(const std::vector<Vector2>& uv);
    /// Channel 0 only; another channel is refused with an error.
    void SetUVs(int channel, std::vector<Vector2>&& uvs);
    void SetUVs(int channel, const std::vector<Vector2>& uvs);
    const std::vector<Color32>& colors32() const { return _colors; }
    void SetColors32(std::vector<Color32>&& colors);
    void SetColors32(const std::vector<Color32>& colors);
    const std::vector<Vector3>& normals() const { return _normals; }
    void SetNormals(std::vector<Vector3>&& normals);
    void SetNormals(const std::vector<Vector3>& normals);
    const std::vector<Vector4>& tangents() const { return _tangents; }
    void SetTangents(std::vector<Vector4>&& tangents);
    void SetTangents(const std::vector<Vector4>& tangents);

    /// Local box of the vertices as last calculated or set.
    const Bounds& bounds() const { return _bounds; }
    void SetBounds(const Bounds& bounds) { _bounds = bounds; }
    /// The box of every vertex; a zero box at the origin without vertices.
    void RecalculateBounds();
    /// Each vertex gets the normalised sum of the area-weighted normals of its triangles (a clockwise
    /// triangle faces the side it is seen clockwise from); unused vertices get zero.
    void RecalculateNormals();

    /// Removes every vertex, channel and triangle; the bounds become zero.
    void Clear();

    /// 0 for a new mesh; every write to the vertices, triangles or a channel changes it to a value no
    /// mesh had before, so a drawer may keep what it derived from the mesh while the version stays.
    std::uint64_t version() const { return _version; }

private:
    // False (with an error) unless a channel of `count` entries fits the vertices.
    bool ChannelFits(std::size_t count, const char* channel) const;
    // False (with an error) unless `count` vertices fit the index range and the triangles.
    bool VerticesFit(std::size_t count) const;
    // Brings the other used channels to the vertex count.
    void ResizeChannels();
    void Changed();

    std::vector<Vector3> _vertices;
    std::vector<std::uint16_t> _indices;
    std::vector<Vector2> _uv;
    std::vector<Color32> _colors;
    std::vector<Vector3> _normals;
    std::vector<Vector4> _tangents;
    Bounds _bounds;
    std::uint64_t _version = 0;

public:
    // Instantiate copies the data.
    ENG_FIELDS(_vertices, _indices, _uv, _colors, _normals, _tangents, _bounds)
};

}  // namespace eng
