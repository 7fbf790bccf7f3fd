#include "engine/render/RenderGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Vector4.h"
#include "engine/render/raster/Rasterizer.h"

namespace eng {

bool ScreenCull::Excludes(const Vector3& lo, const Vector3& hi) const {
    const Matrix4x4& m = worldToClip;
    // w = 0·x + 0·y + 0·z + m33 is m33 exactly for finite coordinates.
    if (!(m.m30 == 0.0f && m.m31 == 0.0f && m.m32 == 0.0f && m.m33 > 0.0f)) return false;
    for (float c : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z}) {
        if (!std::isfinite(c)) return false;
    }
    if (clip.width <= 0 || clip.height <= 0) return true;
    float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    // A flat box (tiles, sprites) has four distinct corners.
    const int corners = lo.z == hi.z ? 4 : 8;
    for (int corner = 0; corner < corners; ++corner) {
        const Vector4 c = m * Vector4((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                                      (corner & 4) ? hi.z : lo.z, 1.0f);
        raster::Vertex v;
        v.x = c.x;
        v.y = c.y;
        v.z = c.z;
        v.w = c.w;
        v = raster::ClipToScreen(v, viewport);
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // NaN (an infinite projection) compares false and keeps the box.
    const float left = static_cast<float>(clip.x) - 1.0f, bottom = static_cast<float>(clip.y) - 1.0f;
    const float right = static_cast<float>(clip.x + clip.width) + 1.0f;
    const float top = static_cast<float>(clip.y + clip.height) + 1.0f;
    return maxX < left || minX > right || maxY < bottom || minY > top;
}

}  // namespace eng
