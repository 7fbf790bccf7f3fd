/*
 * Holds a box's full width and height and turns them, with the collider's offset, into a
 * four-corner local outline; a size change queues a rebuild.
 */
#pragma once

#include "engine/physics2d/Collider2D.h"

namespace eng {

class BoxCollider2D : public Collider2D {
    ENG_OBJECT(BoxCollider2D, Collider2D)
public:
    BoxCollider2D() = default;
    Vector2 size() const { return _size; }
    void SetSize(const Vector2& value);
    detail::LocalShape2D LocalShape() const override;
    void FillLocalShape(detail::LocalShape2D& out) const override;

private:
    Vector2 _size = Vector2::one();

public:
    ENG_FIELDS(_size)
};

}  // namespace eng
