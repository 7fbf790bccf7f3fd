/*
 * Turns a sprite and its display settings into vertices for the canvas. The setters ignore an
 * unchanged value and otherwise mark what has to be rebuilt; OnPopulateMesh then picks a routine
 * by type and emits the geometry. The texture, preferred size and mesh all come from activeSprite,
 * so an override replaces the normal sprite in each of them. Sizes in sprite pixels are divided by
 * pixelsPerUnit to become canvas units. Radial fills build an oversized sector, clip it to the
 * rect and map each remaining point back to the sprite.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"

namespace eng {

namespace {

// Maps a point in r to the matching point in uv by its fraction along each side. A side of zero
// length uses fraction 0 rather than dividing by zero.
Vector2 UvAt(const Rect& r, const Rect& uv, const Vector2& p) {
    const float tx = r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f;
    const float ty = r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f;
    return {uv.x + uv.width * tx, uv.y + uv.height * ty};
}

// Clips a polygon to one side of an axis-aligned line (Sutherland-Hodgman step).
void ClipAgainst(std::vector<Vector2>& poly, int axis, float bound, bool keepBelow) {
    std::vector<Vector2> out;
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = poly[i];
        const Vector2 b = poly[(i + 1) % n];
        // Points exactly on the line count as inside, which keeps a sector centre lying on the
        // rect's edge or corner.
        const bool aIn = keepBelow ? a[axis] <= bound : a[axis] >= bound;
        const bool bIn = keepBelow ? b[axis] <= bound : b[axis] >= bound;
        if (aIn) out.push_back(a);
        if (aIn != bIn) {
            // The ends lie on different sides here, so their coordinates differ and the divisor
            // can't be zero. From 2 to 6 with a bound of 5, t is 0.75.
            const float t = (bound - a[axis]) / (b[axis] - a[axis]);
            out.push_back(Vector2::LerpUnclamped(a, b, t));
        }
    }
    poly.swap(out);
}

}  // namespace

void Image::SetSprite(Ref<Sprite> value) {
    if (value == _sprite) return;
    _sprite = value;
    // A different sprite can change the preferred size and the texture as well as the mesh, so
    // more than the vertices is marked dirty.
    SetAllDirty();
}

void Image::SetOverrideSprite(Ref<Sprite> value) {
    if (value == _overrideSprite) return;
    _overrideSprite = value;
    SetAllDirty();
}

void Image::SetType(Type value) {
    if (value == _type) return;
    _type = value;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod value) {
    if (value == _fillMethod) return;
    _fillMethod = value;
    // The same origin number means another edge or corner under each method, so it goes back to 0.
    // Callers have to set the method before the origin, or the origin is lost.
    _fillOrigin = 0;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int value) {
    if (value == _fillOrigin) return;
    _fillOrigin = value;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool value) {
    if (value == _fillClockwise) return;
    _fillClockwise = value;
    SetVerticesDirty();
}

void Image::SetFillAmount(float value) {
    // Clamping before the comparison means that passing 1.5 to an already full image triggers no
    // rebuild.
    const float clamped = Mathf::Clamp01(value);
    if (clamped == _fillAmount) return;
    _fillAmount = clamped;
    SetVerticesDirty();
}

void Image::SetFillCenter(bool value) {
    if (value == _fillCenter) return;
    _fillCenter = value;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool value) {
    if (value == _preserveAspect) return;
    _preserveAspect = value;
    SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float value) {
    // The lower bound keeps the multiplier from making pixelsPerUnit zero or negative, since sizes
    // are divided by it.
    const float clamped = std::max(0.01f, value);
    if (clamped == _pixelsPerUnitMultiplier) return;
    _pixelsPerUnitMultiplier = clamped;
    // The multiplier also scales preferredWidth and preferredHeight, so marking the vertices alone
    // would leave the layout out of date.
    SetAllDirty();
}

float Image::pixelsPerUnit() const {
    const Ref<Sprite> s = activeSprite();
    const float spritePpu = s ? s->pixelsPerUnit() : 100.0f;
    Ref<Canvas> c = canvas();
    const float reference = c ? c->referencePixelsPerUnit() : 100.0f;
    // A sprite at 200 pixels per unit on a canvas with reference 100 and multiplier 1 gives 2, so
    // 64 sprite pixels cover 32 canvas units.
    return spritePpu / reference * _pixelsPerUnitMultiplier;
}

void Image::SetNativeSize() {
    const Ref<Sprite> s = activeSprite();
    Ref<RectTransform> rect = rectTransform();
    if (!s || !rect) return;
    const float ppu = pixelsPerUnit();
    // Bringing the anchors together takes the parent's size out of the result, so the size delta
    // set next is the full size.
    rect->SetAnchorMax(rect->anchorMin());
    rect->SetSizeDelta(Vector2(s->rect().width / ppu, s->rect().height / ppu));
}

Ref<Texture2D> Image::mainTexture() const {
    const Ref<Sprite> s = activeSprite();
    return s ? s->texture() : Ref<Texture2D>();
}

float Image::preferredWidth() const {
    const Ref<Sprite> s = activeSprite();
    return s ? s->rect().width / pixelsPerUnit() : 0.0f;
}

float Image::preferredHeight() const {
    const Ref<Sprite> s = activeSprite();
    return s ? s->rect().height / pixelsPerUnit() : 0.0f;
}

// Fits the sprite's proportions inside the rect and centres it. A 2:1 sprite in a 100 by 100 rect
// becomes 100 by 50, moved up by 25. Heights of zero or less return the rect unchanged, which
// avoids dividing by zero.
Rect Image::DrawingRect(const Rect& rect) const {
    const Ref<Sprite> s = activeSprite();
    if (!_preserveAspect || !s || s->rect().height <= 0.0f || rect.height <= 0.0f) return rect;
    const float spriteRatio = s->rect().width / s->rect().height;
    const float rectRatio = rect.width / rect.height;
    Rect r = rect;
    if (spriteRatio > rectRatio) {
        r.height = rect.width / spriteRatio;
        r.y = rect.y + (rect.height - r.height) * 0.5f;
    } else {
        r.width = rect.height * spriteRatio;
        r.x = rect.x + (rect.width - r.width) * 0.5f;
    }
    return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) const {
    const RectTransform* rect = rectTransform().Get();
    if (rect == nullptr) return;
    const Ref<Sprite> s = activeSprite();
    const Rect uv = s ? s->uvRect() : Rect(0.0f, 0.0f, 1.0f, 1.0f);
    const Rect r = rect->rect();
    switch (_type) {
        case Type::Sliced:
            // Without a border there is nothing to slice, so the image falls through to a plain
            // quad, as does a tiled image without a sprite.
            if (s && s->border() != Vector4::zero()) {
                PopulateSliced(vh, r, uv);
                return;
            }
            break;
        case Type::Tiled:
            if (s) {
                PopulateTiled(vh, r, uv);
                return;
            }
            break;
        case Type::Filled:
            PopulateFilled(vh, DrawingRect(r), uv);
            return;
        case Type::Simple:
            break;
    }
    // Aspect is preserved for simple and filled images only; a sliced or tiled type that falls
    // back here still covers the whole rect.
    PopulateSimple(vh, _type == Type::Simple ? DrawingRect(r) : r, uv);
}

void Image::PopulateSimple(VertexHelper& vh, const Rect& r, const Rect& uv) const {
    vh.AddQuad(r.min(), r.max(), uv.min(), uv.max(), color());
}

void Image::PopulateSliced(VertexHelper& vh, const Rect& r, const Rect& uv) const {
    const Ref<Sprite> s = activeSprite();
    const Vector4 border = s->border();  // left, bottom, right, top in pixels
    const float ppu = pixelsPerUnit();
    float left = border.x / ppu, bottom = border.y / ppu, right = border.z / ppu, top = border.w / ppu;
    // Borders wider than the rect shrink in proportion.
    if (left + right > r.width && left + right > 0.0f) {
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0.0f) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float texW = static_cast<float>(s->texture()->width());
    const float texH = static_cast<float>(s->texture()->height());
    const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    // The texture cuts use the full border even when the drawn border was shrunk above, so a
    // squeezed corner shows its whole artwork at a smaller scale.
    const float us[4] = {uv.xMin(), uv.xMin() + border.x / texW, uv.xMax() - border.z / texW, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + border.y / texH, uv.yMax() - border.w / texH, uv.yMax()};
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            if (!_fillCenter && x == 1 && y == 1) continue;
            // Skips cells with no area, such as the left column when the left border is 0 or the
            // middle once the borders have shrunk to meet.
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            vh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]},
                       color());
        }
    }
}

void Image::PopulateTiled(VertexHelper& vh, const Rect& r, const Rect& uv) const {
    const Ref<Sprite> s = activeSprite();
    const float ppu = pixelsPerUnit();
    const float tileW = s->rect().width / ppu;
    const float tileH = s->rect().height / ppu;
    // Written as negated comparisons so that a NaN size is rejected along with zero and negative
    // ones.
    if (!(tileW > 0.0f) || !(tileH > 0.0f)) return;
    // A cap on tiles keeps a tiny sprite on a huge rect from flooding the geometry.
    constexpr int kMaxTiles = 16384;
    const int columns = std::min(kMaxTiles, Mathf::CeilToInt(r.width / tileW));
    // The rows share what the columns leave of the cap: 200 columns allow 16384 / 200 = 81 rows.
    // The inner max avoids dividing by zero when the rect has no width.
    const int rows = std::min(kMaxTiles / std::max(1, columns), Mathf::CeilToInt(r.height / tileH));
    for (int y = 0; y < rows; ++y) {
        const float y0 = r.yMin() + tileH * static_cast<float>(y);
        const float y1 = std::min(r.yMax(), y0 + tileH);
        for (int x = 0; x < columns; ++x) {
            const float x0 = r.xMin() + tileW * static_cast<float>(x);
            const float x1 = std::min(r.xMax(), x0 + tileW);
            // A tile cut off by the rect's edge shows only the matching part of the sprite. A 250
            // wide rect with 100 wide tiles has 3 columns, the last 50 wide and using half the uv
            // width.
            const Vector2 uvMax(uv.xMin() + uv.width * (x1 - x0) / tileW,
                                uv.yMin() + uv.height * (y1 - y0) / tileH);
            vh.AddQuad({x0, y0}, {x1, y1}, uv.min(), uvMax, color());
        }
    }
}

void Image::PopulateFilled(VertexHelper& vh, const Rect& r, const Rect& uv) const {
    if (_fillAmount <= 0.0f) return;
    if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
        const int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
        Vector2 min = r.min(), max = r.max();
        Vector2 uvMin = uv.min(), uvMax = uv.max();
        // Position and uv are cut by the same fraction, so the sprite is uncovered rather than
        // squashed: a width of 200 at 0.25 shows 50 units and a quarter of the texture. Origin 1
        // keeps the far edge, any other value the near one.
        const float length = (max[axis] - min[axis]) * _fillAmount;
        const float uvLength = (uvMax[axis] - uvMin[axis]) * _fillAmount;
        if (_fillOrigin == 1) {
            min[axis] = max[axis] - length;
            uvMin[axis] = uvMax[axis] - uvLength;
        } else {
            max[axis] = min[axis] + length;
            uvMax[axis] = uvMin[axis] + uvLength;
        }
        vh.AddQuad(min, max, uvMin, uvMax, color());
        return;
    }
    PopulateRadial(vh, r, uv);
}

void Image::PopulateRadial(VertexHelper& vh, const Rect& r, const Rect& uv) const {
    if (_fillAmount >= 1.0f) {
        PopulateSimple(vh, r, uv);
        return;
    }
    // Wraps any integer into 0 to 3, so the arrays below can't be indexed out of range: 5 becomes
    // 1.
    const int origin = _fillOrigin & 3;
    Vector2 centre = r.center();
    float start = 0.0f;  // degrees, counter-clockwise from +x
    float total = 360.0f;
    if (_fillMethod == FillMethod::Radial90) {
        const Vector2 corners[4] = {
            {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        centre = corners[origin];
        total = 90.0f;
        // The start is the sector's edge for a clockwise sweep; going the other way starts 90
        // degrees back and covers the same quarter. For the bottom-left corner that is 90 down to
        // 0, or 0 up to 90.
        start = 90.0f - 90.0f * static_cast<float>(origin);
        if (!_fillClockwise) start -= 90.0f;
    } else if (_fillMethod == FillMethod::Radial180) {
        const Vector2 middles[4] = {{r.center().x, r.yMin()},
                                    {r.xMin(), r.center().y},
                                    {r.center().x, r.yMax()},
                                    {r.xMax(), r.center().y}};
        centre = middles[origin];
        total = 180.0f;
        start = 180.0f - 90.0f * static_cast<float>(origin);
        if (!_fillClockwise) start -= 180.0f;
    } else {
        start = -90.0f + 90.0f * static_cast<float>(origin);
    }
    // Angles grow counter-clockwise, so a clockwise fill needs a negative sweep.
    const float sweep = total * _fillAmount * (_fillClockwise ? -1.0f : 1.0f);
    // The sector as a polygon far larger than the rect, then clipped to it.
    const float radius = 2.0f * (r.width + r.height) + 1.0f;
    const int steps = std::max(1, Mathf::CeilToInt(std::fabs(sweep) / 45.0f));
    std::vector<Vector2> poly;
    poly.push_back(centre);
    for (int i = 0; i <= steps; ++i) {
        const float angle =
            (start + sweep * static_cast<float>(i) / static_cast<float>(steps)) * Mathf::Deg2Rad;
        poly.push_back(centre + Vector2(std::cos(angle), std::sin(angle)) * radius);
    }
    ClipAgainst(poly, 0, r.xMin(), false);
    ClipAgainst(poly, 0, r.xMax(), true);
    ClipAgainst(poly, 1, r.yMin(), false);
    ClipAgainst(poly, 1, r.yMax(), true);
    if (poly.size() < 3) return;
    const int base = vh.currentVertCount();
    // The triangles fan out from the centre because a sweep beyond 180 degrees makes a concave
    // shape, which a fan from another point could fill wrongly. The polygon also contains the
    // centre, so the triangles touching that copy have no area.
    vh.AddVert(Vector3(centre.x, centre.y, 0.0f), color(), UvAt(r, uv, centre));
    for (const Vector2& p : poly) vh.AddVert(Vector3(p.x, p.y, 0.0f), color(), UvAt(r, uv, p));
    const int n = static_cast<int>(poly.size());
    for (int i = 0; i < n; ++i) vh.AddTriangle(base, base + 1 + i, base + 1 + (i + 1) % n);
}

}  // namespace eng
