/*
 * Looks up GUI styles by name and supplies fallbacks. GetStyle relies on FindStyle and falls back
 * to the label style, so callers get a usable style for any name.
 */
#include "engine/ui/GUISkin.h"

#include <cctype>

#include "engine/core/Debug.h"

namespace eng {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast is needed because std::tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

const GUIStyle& GUIStyle::none() {
    static const GUIStyle style;
    return style;
}

GUISkin::GUISkin()
    : box("box"),
      label("label"),
      button("button"),
      horizontalSlider("horizontalslider"),
      horizontalSliderThumb("horizontalsliderthumb") {
    box.alignment = TextAnchor::UpperCenter;
    button.alignment = TextAnchor::MiddleCenter;
}

// Built-in styles are tried first, so a custom style named "Box" cannot be reached by name. A
// pointer into customStyles dangles once that vector reallocates.
GUIStyle* GUISkin::FindStyle(std::string_view styleName) {
    for (GUIStyle* style : {&box, &label, &button, &horizontalSlider, &horizontalSliderThumb}) {
        if (EqualsIgnoreCase(style->name, styleName)) return style;
    }
    for (GUIStyle& style : customStyles) {
        if (style.name == styleName) return &style;
    }
    return nullptr;
}

GUIStyle& GUISkin::GetStyle(std::string_view styleName) {
    if (GUIStyle* style = FindStyle(styleName)) return *style;
    if (_warned.find(styleName) == _warned.end()) {
        _warned.emplace(styleName);
        Debug::LogWarning(Format("Unable to find style '{0}' in skin", std::string(styleName)));
    }
    return label;
}

// A negative size also takes the default.
int GUISkin::ResolvedFontSize(const GUIStyle& style) const {
    return style.fontSize > 0 ? style.fontSize : defaultFontSize;
}

}  // namespace eng
