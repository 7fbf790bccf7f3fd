/*
 * Turns a sprite into one textured, tinted quad in world space. LocalQuad derives the corners and
 * UVs from the sprite's pixel data and the flip flags; BuildGeometry and ComputeBounds both start
 * from it, so the drawn quad and its bounds cover the same area. Without a sprite it returns
 * false, and the callers then add no geometry and report no bounds.
 */
#include "engine/render/SpriteRenderer.h"

#include <utility>

#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"

namespace eng {

bool SpriteRenderer::LocalQuad(Vector3 (&corners)[4], Vector2 (&uvs)[4]) const {
    const Sprite* sprite = _sprite.Get();
    if (sprite == nullptr) return false;
    const float ppu = sprite->pixelsPerUnit();
    const Rect rect = sprite->rect();
    const Vector2 pivot = sprite->pivot();
    // Edges are measured from the pivot and scaled to units: a sprite 100 pixels wide with pivot x
    // 25 at 100 pixels per unit runs from -0.25 to 0.75.
    float left = -pivot.x / ppu;
    float right = (rect.width - pivot.x) / ppu;
    float bottom = -pivot.y / ppu;
    float top = (rect.height - pivot.y) / ppu;
    const Rect uv = sprite->uvRect();
    float uLeft = uv.xMin();
    float uRight = uv.xMax();
    float vBottom = uv.yMin();
    float vTop = uv.yMax();
    // Mirroring about the pivot (local 0) swaps the edges and what they show.
    if (_flipX) {
        // Edges -0.25 and 0.75 become -0.75 and 0.25. Left stays the smaller one, so the corners
        // keep their winding while the swapped UVs mirror the picture.
        std::swap(left, right);
        left = -left;
        right = -right;
        std::swap(uLeft, uRight);
    }
    if (_flipY) {
        std::swap(bottom, top);
        bottom = -bottom;
        top = -top;
        std::swap(vBottom, vTop);
    }
    corners[0] = Vector3(left, bottom, 0.0f);
    corners[1] = Vector3(right, bottom, 0.0f);
    corners[2] = Vector3(right, top, 0.0f);
    corners[3] = Vector3(left, top, 0.0f);
    uvs[0] = Vector2(uLeft, vBottom);
    uvs[1] = Vector2(uRight, vBottom);
    uvs[2] = Vector2(uRight, vTop);
    uvs[3] = Vector2(uLeft, vTop);
    return true;
}

void SpriteRenderer::BuildGeometry(const RenderView& /*view*/, RenderGeometry& out) const {
    Vector3 corners[4];
    Vector2 uvs[4];
    if (!LocalQuad(corners, uvs)) return;
    const Matrix4x4 toWorld = transform()->localToWorldMatrix();
    RenderVertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = toWorld.MultiplyPoint3x4(corners[i]);
        v[i].uv = uvs[i];
        v[i].color = _color;
    }
    out.AddQuad(v[0], v[1], v[2], v[3]);
}

std::optional<Bounds> SpriteRenderer::ComputeBounds() const {
    Vector3 corners[4];
    Vector2 uvs[4];
    if (!LocalQuad(corners, uvs)) return std::nullopt;
    const Matrix4x4 toWorld = transform()->localToWorldMatrix();
    const Vector3 first = toWorld.MultiplyPoint3x4(corners[0]);
    // Starts as a point on the first corner, since starting at the origin would wrongly include
    // it. Under rotation any corner can be the extreme one, so all four are added.
    Bounds bounds(first, Vector3::zero());
    for (int i = 1; i < 4; ++i) bounds.Encapsulate(toWorld.MultiplyPoint3x4(corners[i]));
    return bounds;
}

Ref<Material> SpriteRenderer::defaultMaterial() const { return Material::DefaultSprite(); }

}  // namespace eng
