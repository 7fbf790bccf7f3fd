#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace eng {

/// Draws a sprite (none draws white) over its rect: simple, sliced by the sprite border, tiled, or
/// filled part way.
///
/// Fills: horizontal (origin 0 left, 1 right), vertical (0 bottom, 1 top); radial fills cut the rect
/// into the covered sector around a centre: radial 90 around a corner (origin 0 bottom-left, 1
/// top-left, 2 top-right, 3 bottom-right), radial 180 around an edge's middle (0 bottom, 1 left, 2 top,
/// 3 right), radial 360 around the centre starting from an edge (0 bottom, 1 right, 2 top, 3 left).
class Image : public Graphic {
    ENG_COMPONENT(Image, Graphic)
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    Ref<Sprite> sprite() const { return _sprite; }
    void SetSprite(Ref<Sprite> value);
    /// Drawn in place of sprite while set (sprite-swap transitions use it).
    Ref<Sprite> overrideSprite() const { return _overrideSprite; }
    void SetOverrideSprite(Ref<Sprite> value);
    Ref<Sprite> activeSprite() const { return _overrideSprite ? _overrideSprite : _sprite; }

    Type type() const { return _type; }
    void SetType(Type value);
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod value);
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int value);
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool value);
    float fillAmount() const { return _fillAmount; }
    /// Clamped to 0..1.
    void SetFillAmount(float value);
    bool fillCenter() const { return _fillCenter; }
    void SetFillCenter(bool value);
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value);
    float pixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float value);

    /// Sprite pixels per canvas unit: the sprite's pixelsPerUnit ÷ the canvas's reference, times the
    /// multiplier.
    float pixelsPerUnit() const;
    /// Sizes the rect to the sprite's pixel size in canvas units.
    void SetNativeSize();

    Ref<Texture2D> mainTexture() const override;
    float preferredWidth() const override;
    float preferredHeight() const override;
    void OnPopulateMesh(VertexHelper& vh) const override;

    ENG_FIELDS(_sprite, _type, _fillMethod, _fillOrigin, _fillClockwise, _fillAmount, _fillCenter,
               _preserveAspect, _pixelsPerUnitMultiplier)

private:
    Rect DrawingRect(const Rect& rect) const;
    void PopulateSimple(VertexHelper& vh, const Rect& r, const Rect& uv) const;
    void PopulateSliced(VertexHelper& vh, const Rect& r, const Rect& uv) const;
    void PopulateTiled(VertexHelper& vh, const Rect& r, const Rect& uv) const;
    void PopulateFilled(VertexHelper& vh, const Rect& r, const Rect& uv) const;
    void PopulateRadial(VertexHelper& vh, const Rect& r, const Rect& uv) const;

    Ref<Sprite> _sprite;
    Ref<Sprite> _overrideSprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _fillAmount = 1.0f;
    bool _fillCenter = true;
    bool _preserveAspect = false;
    float _pixelsPerUnitMultiplier = 1.0f;
};

}  // namespace eng
