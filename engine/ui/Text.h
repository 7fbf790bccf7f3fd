#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace eng {

/// Draws UTF-8 text in its rect with a font (none means the built-in bitmap font). Subclasses may
/// change the settings or the geometry.
class Text : public Graphic {
    ENG_COMPONENT(Text, Graphic)
public:
    Text();

    const std::string& text() const { return _text; }
    virtual void SetText(std::string value);
    /// The font set, which may be none.
    Ref<Font> font() const { return _font; }
    void SetFont(Ref<Font> value);
    int fontSize() const { return _fontSize; }
    void SetFontSize(int value);
    FontStyle fontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyle value);
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor value);
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float value);
    bool supportRichText() const { return _supportRichText; }
    void SetSupportRichText(bool value);
    HorizontalWrapMode horizontalOverflow() const { return _horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode value);
    VerticalWrapMode verticalOverflow() const { return _verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode value);

    /// Width of the widest line without wrapping.
    float preferredWidth() const override;
    /// Height of all lines, wrapped at the current width.
    float preferredHeight() const override;

    /// The layout for the current rect (computed when something changed).
    const TextLayout& layout() const;
    Ref<Texture2D> mainTexture() const override;
    void OnPopulateMesh(VertexHelper& vh) const override;

    ENG_FIELDS(_text, _font, _fontSize, _fontStyle, _alignment, _lineSpacing, _supportRichText,
               _horizontalOverflow, _verticalOverflow)

protected:
    /// The settings the layout uses; subclasses may adjust them.
    virtual TextSettings Settings(const Rect& rect) const;
    Font& ActiveFont() const;
    void Changed();

private:
    std::string _text;
    Ref<Font> _font;
    int _fontSize = 14;
    FontStyle _fontStyle = FontStyle::Normal;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    float _lineSpacing = 1.0f;
    bool _supportRichText = true;
    HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode _verticalOverflow = VerticalWrapMode::Truncate;

    // Cache of the last layout: reused while nothing it depends on changed.
    mutable TextLayout _layout;
    mutable bool _layoutValid = false;
    mutable std::uint64_t _layoutVersion = 0;
    mutable Rect _layoutRect;
    mutable std::uint64_t _layoutAtlas = 0;
    mutable int _layoutFontId = 0;
    mutable TextLayout _measure;
};

}  // namespace eng
