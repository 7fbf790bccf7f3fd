#pragma once

#include <optional>

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"  // complete for the copied material fields
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace eng {

/// Draws a sprite as one quad in the object's local x-y plane: from −pivot / pixelsPerUnit to
/// (rect size − pivot) / pixelsPerUnit, tinted by `color` through the vertex colours. A flip mirrors the
/// quad about the pivot. Without a material it uses Material::DefaultSprite(); without a sprite it draws
/// nothing.
class SpriteRenderer : public Renderer {
    ENG_OBJECT(SpriteRenderer, Renderer)
    ENG_DISALLOW_MULTIPLE
public:
    SpriteRenderer() = default;

    Ref<Sprite> sprite() const { return _sprite; }
    void SetSprite(Ref<Sprite> sprite) {
        _sprite = sprite;
        MarkBoundsChanged();
    }
    /// Vertex tint, multiplied with the texture and the material colour.
    const Color& color() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    bool flipX() const { return _flipX; }
    void SetFlipX(bool flip) {
        _flipX = flip;
        MarkBoundsChanged();
    }
    bool flipY() const { return _flipY; }
    void SetFlipY(bool flip) {
        _flipY = flip;
        MarkBoundsChanged();
    }

    /// The quad as bottom-left, bottom-right, top-right, top-left of the local rectangle.
    void BuildGeometry(const RenderView& view, RenderGeometry& out) const override;
    /// Sprites draw without depth, in sorting order only.
    bool usesDepth() const override { return false; }
    Ref<Material> defaultMaterial() const override;

protected:
    std::optional<Bounds> ComputeBounds() const override;
    bool cachesBounds() const override { return true; }

private:
    // Local corners in drawing order with their UVs; false without a sprite.
    bool LocalQuad(Vector3 (&corners)[4], Vector2 (&uvs)[4]) const;

    Ref<Sprite> _sprite;
    Color _color = Color::white();
    bool _flipX = false;
    bool _flipY = false;

public:
    ENG_FIELDS(_sprite, _color, _flipX, _flipY)
};

}  // namespace eng
