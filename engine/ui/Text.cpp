/*
 * Holds the text and its style, and turns them into glyph quads for drawing. Setters drop the
 * cached layout through Changed(); layout() rebuilds it on demand from Settings(), and
 * OnPopulateMesh() writes its glyphs as vertices. Preferred sizes run through a second layout
 * object, so measuring does not overwrite the cached one.
 */
#include "engine/ui/Text.h"

#include "engine/core/RectTransform.h"
#include "engine/math/Mathf.h"

namespace eng {

Text::Text() { SetColor(Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f)); }

// Setters call this only when the new value differs, so assigning the same value again costs
// neither a layout nor a redraw.
void Text::Changed() {
    _layoutValid = false;
    SetAllDirty();
}

void Text::SetText(std::string value) {
    if (value == _text) return;
    _text = std::move(value);
    Changed();
}

void Text::SetFont(Ref<Font> value) {
    if (value == _font) return;
    _font = value;
    Changed();
}

void Text::SetFontSize(int value) {
    if (value == _fontSize) return;
    _fontSize = value;
    Changed();
}

void Text::SetFontStyle(FontStyle value) {
    if (value == _fontStyle) return;
    _fontStyle = value;
    Changed();
}

void Text::SetAlignment(TextAnchor value) {
    if (value == _alignment) return;
    _alignment = value;
    Changed();
}

void Text::SetLineSpacing(float value) {
    if (value == _lineSpacing) return;
    _lineSpacing = value;
    Changed();
}

void Text::SetSupportRichText(bool value) {
    if (value == _supportRichText) return;
    _supportRichText = value;
    Changed();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode value) {
    if (value == _horizontalOverflow) return;
    _horizontalOverflow = value;
    Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode value) {
    if (value == _verticalOverflow) return;
    _verticalOverflow = value;
    Changed();
}

// Falls back to the built-in font when none is set or the one set is no longer alive. Layout and
// mainTexture() both use this choice, so glyph coordinates and texture come from the same font.
Font& Text::ActiveFont() const {
    if (_font.IsAlive()) return *_font;
    return *Font::builtin();
}

TextSettings Text::Settings(const Rect& rect) const {
    TextSettings s;
    // A plain pointer that does not keep the font alive.
    s.font = &ActiveFont();
    s.fontSize = _fontSize;
    s.fontStyle = _fontStyle;
    s.alignment = _alignment;
    s.lineSpacing = _lineSpacing;
    s.richText = _supportRichText;
    s.horizontalOverflow = _horizontalOverflow;
    s.verticalOverflow = _verticalOverflow;
    s.color = color();
    s.rect = rect;
    return s;
}

// Reuses the cache only while the version, rect, font and atlas generation all match. The returned
// reference points at that cache, so a later call may replace its contents.
const TextLayout& Text::layout() const {
    const RectTransform* rect = rectTransform().Get();
    const Rect r = rect != nullptr ? rect->rect() : Rect::zero();
    Font& font = ActiveFont();
    if (_layoutValid && _layoutVersion == version() && _layoutRect == r &&
        _layoutAtlas == font.atlasGeneration() && _layoutFontId == font.GetInstanceID()) {
        return _layout;
    }
    _layout.Layout(_text, Settings(r));
    // Laying out can itself change the atlas generation. The comparison is with the last cached
    // generation, so a change made before this call also leads to the second pass.
    if (font.atlasGeneration() != _layoutAtlas) {
        // Glyphs placed before an atlas rebuild moved: lay out once more against the new atlas.
        _layoutAtlas = font.atlasGeneration();
        _layout.Layout(_text, Settings(r));
    }
    _layoutValid = true;
    _layoutVersion = version();
    _layoutRect = r;
    _layoutAtlas = font.atlasGeneration();
    _layoutFontId = font.GetInstanceID();
    return _layout;
}

float Text::preferredWidth() const {
    TextSettings s = Settings(Rect::zero());
    // The rect passed in has zero width, so wrapping would put each character on a line of its
    // own.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    _measure.Layout(_text, s);
    return _measure.width();
}

// The height depends on the rect's current width when wrapping is on, so the width must be settled
// first.
float Text::preferredHeight() const {
    const RectTransform* rect = rectTransform().Get();
    TextSettings s = Settings(rect != nullptr ? rect->rect() : Rect::zero());
    s.verticalOverflow = VerticalWrapMode::Overflow;
    _measure.Layout(_text, s);
    return _measure.height();
}

Ref<Texture2D> Text::mainTexture() const { return ActiveFont().atlas(); }

void Text::OnPopulateMesh(VertexHelper& vh) const {
    for (const TextGlyph& g : layout().glyphs()) {
        if (g.shear == 0.0f) {
            vh.AddQuad(g.rect.min(), g.rect.max(), g.uv.min(), g.uv.max(), g.color);
            continue;
        }
        // Slanted quad of a synthesised italic: the bottom edge shifts left of the baseline, the top right.
        const float bottom = (g.rect.yMin() - g.baseline) * g.shear;
        const float top = (g.rect.yMax() - g.baseline) * g.shear;
        // The helper may already hold earlier glyphs, so the triangle indices count from here.
        // Corners go bottom left, top left, top right, bottom right, and the two triangles share
        // the diagonal from first to third.
        const int start = vh.currentVertCount();
        vh.AddVert({g.rect.xMin() + bottom, g.rect.yMin(), 0.0f}, g.color, {g.uv.xMin(), g.uv.yMin()});
        vh.AddVert({g.rect.xMin() + top, g.rect.yMax(), 0.0f}, g.color, {g.uv.xMin(), g.uv.yMax()});
        vh.AddVert({g.rect.xMax() + top, g.rect.yMax(), 0.0f}, g.color, {g.uv.xMax(), g.uv.yMax()});
        vh.AddVert({g.rect.xMax() + bottom, g.rect.yMin(), 0.0f}, g.color, {g.uv.xMax(), g.uv.yMin()});
        vh.AddTriangle(start, start + 1, start + 2);
        vh.AddTriangle(start + 2, start + 3, start);
    }
}

}  // namespace eng
