#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// A named 2D drawing layer. Layers draw in table order; "Default" (id 0) is always there. Ids are
/// stable handles, values the position in the table.
struct SortingLayer {
    int id = 0;
    std::string name;
    int value = 0;

    /// The layer of that name; an unknown name gives the default layer and one warning per name.
    static int NameToID(std::string_view name);
    /// Empty for an unknown id.
    static std::string IDToName(int id);
    /// The drawing position of the layer; an unknown id draws as the default layer.
    static int GetLayerValueFromID(int id);
    static int GetLayerValueFromName(std::string_view name);
    static bool IsValid(int id);
    /// Appends a layer after the others (or returns the id of the existing one of that name). Games set
    /// their table up at start-up; the table is reset with the static state.
    static int Add(std::string name);
    static std::vector<SortingLayer> layers();
};

}  // namespace eng
