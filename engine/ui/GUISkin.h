#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/GUIStyle.h"

namespace eng {

/// The named styles of the immediate-mode GUI.
class GUISkin {
public:
    GUISkin();

    /// Used for styles whose fontSize is 0.
    int defaultFontSize = 14;
    GUIStyle box;
    GUIStyle label;
    GUIStyle button;
    GUIStyle horizontalSlider;
    GUIStyle horizontalSliderThumb;
    /// Styles of the game's own, found by name too.
    std::vector<GUIStyle> customStyles;

    /// The style of that name (built-in names "box", "label", "button", "horizontalslider",
    /// "horizontalsliderthumb" ignore case; custom ones match exactly). An unknown name logs one warning
    /// per name and gives the label style.
    GUIStyle& GetStyle(std::string_view styleName);
    /// The style of that name, or null; logs nothing.
    GUIStyle* FindStyle(std::string_view styleName);
    /// fontSize, or the default when it is 0.
    int ResolvedFontSize(const GUIStyle& style) const;

private:
    std::set<std::string, std::less<>> _warned;
};

}  // namespace eng
