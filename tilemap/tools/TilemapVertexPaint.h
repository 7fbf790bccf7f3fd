#pragma once

#include <array>

#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "tilemap/chunk/TileColor32.h"

namespace tilemap {

class GridweaveTilemap;

/// Paints cell colours with a round brush in the tilemap's local space.
class TilemapVertexPaint {
public:
    /// Every cell whose centre (or, per corner, every corner) lies within `radius` of `center` gets the
    /// colour blended in with the mode. With a falloff curve the alpha is color.a * 255 * falloff(1 -
    /// distance / radius), truncated and kept to its low 8 bits (a curve above 1 wraps); without one the
    /// colour's own alpha.
    static void VertexPaint(const eng::Ref<GridweaveTilemap>& tilemap, const eng::Vector2& center,
                            float radius, const eng::Color& color, TileColorBlendMode blendMode,
                            bool perCorner, const eng::AnimationCurve* falloff);
    /// One cell, corner by corner; corners outside the circle get (0, 0, 0, 0), which leaves them as they
    /// are in every mode.
    static void PaintTileCorners(const eng::Ref<GridweaveTilemap>& tilemap, int gridX, int gridY,
                                 TileColorBlendMode blendMode, const eng::AnimationCurve* falloff,
                                 const eng::Vector2& cellCenter, const eng::Vector2& center, float radius,
                                 const eng::Color& color);

    /// The corner positions and colours of the cell painted last (bottom-left, bottom-right, top-left,
    /// top-right).
    static const std::array<eng::Vector2, 4>& CornerPositions();
    static const std::array<eng::Color32, 4>& CornerColors();
};

}  // namespace tilemap
