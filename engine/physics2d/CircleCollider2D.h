#pragma once

#include "engine/physics2d/Collider2D.h"

namespace eng {

/// The radius scales with the larger of the object's x and y scale.
class CircleCollider2D : public Collider2D {
    ENG_OBJECT(CircleCollider2D, Collider2D)
public:
    CircleCollider2D() = default;
    float radius() const { return _radius; }
    void SetRadius(float value);
    detail::LocalShape2D LocalShape() const override;

private:
    float _radius = 0.5f;

public:
    ENG_FIELDS(_radius)
};

}  // namespace eng
