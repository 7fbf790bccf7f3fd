#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Declare.h"

namespace tilemap {

/// A rectangular block of tile data words stored row after row: a palette selection, a named view of a
/// tileset or a block copied from a tilemap.
class TileSelection {
public:
    using WordList = std::vector<std::uint32_t>;

    /// Words per row, at least 1.
    int rowLength = 1;
    /// The words; shared with whoever gave the list to the constructor.
    std::shared_ptr<WordList> selectionData = std::make_shared<WordList>();
    ENG_RECORD_FIELDS(rowLength, selectionData)

    TileSelection() : TileSelection(nullptr, 0) {}
    /// Uses the given list itself (a missing one becomes a new empty list); rowLength = max(1, rowLength).
    TileSelection(std::shared_ptr<WordList> selection, int rowLength);

    const std::shared_ptr<WordList>& SelectionData() const { return selectionData; }
    int RowLength() const { return rowLength; }
    /// (count - 1) / rowLength + 1, truncating: an empty selection has one row unless rows are one word.
    int RowCount() const;
    /// A selection with a copy of the words and the same row length.
    std::shared_ptr<TileSelection> Clone() const;
    /// Puts the rows in reverse order in a new list. An empty list stays as it is; a short last row is
    /// copied as far as it goes and becomes the first.
    void FlipVertical();
};

/// A named tile selection of a tileset's palette; the selection is held by reference.
class TileView {
public:
    std::string name;
    std::shared_ptr<TileSelection> tileSelection;
    ENG_RECORD_FIELDS(name, tileSelection)

    TileView() = default;
    TileView(std::string name, std::shared_ptr<TileSelection> selection)
        : name(std::move(name)), tileSelection(std::move(selection)) {}

    const std::string& Name() const { return name; }
    const std::shared_ptr<TileSelection>& Selection() const { return tileSelection; }
};

}  // namespace tilemap
