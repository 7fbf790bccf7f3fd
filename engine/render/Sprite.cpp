/*
 * Validates and builds sprites, and maps their pixel rectangle to texture coordinates.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"

namespace eng {

Ref<Sprite> Sprite::Create(Ref<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                           float pixelsPerUnit, const Vector4& border) {
    // The checks all run before CreateObject, so a refused call leaves no object behind.
    if (!texture) throw ArgumentError("Sprite.Create: no texture");
    if (rect.x < 0.0f || rect.y < 0.0f || rect.width <= 0.0f || rect.height <= 0.0f ||
        rect.xMax() > static_cast<float>(texture->width()) ||
        rect.yMax() > static_cast<float>(texture->height())) {
        throw ArgumentError("Sprite.Create: the rectangle lies outside the texture");
    }
    // Written as a negation so that NaN is refused too.
    if (!(pixelsPerUnit > 0.0f)) throw ArgumentError("Sprite.Create: pixelsPerUnit must be positive");
    auto* sprite = Engine::current().CreateObject<Sprite>();
    sprite->_texture = texture;
    sprite->_rect = rect;
    // Stored in pixels, the unit of the rectangle: (0.5, 0.5) in a 32 x 64 rectangle becomes (16,
    // 32).
    sprite->_pivot = Vector2(pivot.x * rect.width, pivot.y * rect.height);
    sprite->_pixelsPerUnit = pixelsPerUnit;
    sprite->_border = border;
    return Ref<Sprite>(sprite);
}

Rect Sprite::uvRect() const {
    // A default-constructed sprite has no texture size to divide by, so it gets the full range.
    if (!_texture) return {0.0f, 0.0f, 1.0f, 1.0f};
    const float w = static_cast<float>(_texture->width());
    const float h = static_cast<float>(_texture->height());
    return {_rect.x / w, _rect.y / h, _rect.width / w, _rect.height / h};
}

}  // namespace eng
