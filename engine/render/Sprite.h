#pragma once

#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture2D.h"

namespace eng {

/// A rectangle of a texture with a pivot and a size in world units. Data only.
class Sprite : public Object {
    ENG_OBJECT(Sprite, Object)
public:
    Sprite() = default;

    /// `rect` in texture pixels, `pivot` normalised within it (0..1), pixelsPerUnit > 0; `border` in
    /// pixels (left, bottom, right, top) for sliced drawing. A rect outside the texture or a
    /// pixelsPerUnit that is not positive raises ArgumentError.
    static Ref<Sprite> Create(Ref<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                              float pixelsPerUnit = 100.0f, const Vector4& border = Vector4::zero());

    Ref<Texture2D> texture() const { return _texture; }
    /// Pixels of the texture this sprite covers.
    Rect rect() const { return _rect; }
    /// Same as rect: sprites are not packed.
    Rect textureRect() const { return _rect; }
    /// In pixels, from the rect's bottom-left.
    Vector2 pivot() const { return _pivot; }
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    /// Left, bottom, right, top in pixels.
    Vector4 border() const { return _border; }
    /// UV rectangle of rect in the texture (0..1).
    Rect uvRect() const;

private:
    Ref<Texture2D> _texture;
    Rect _rect;
    Vector2 _pivot;
    float _pixelsPerUnit = 100.0f;
    Vector4 _border;
};

}  // namespace eng
