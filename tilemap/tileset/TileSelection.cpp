/*
 * Flips a block by building a new word list and swapping it in, so others who share the old list
 * keep their row order.
 */
#include "tilemap/tileset/TileSelection.h"

#include <algorithm>

namespace tilemap {

TileSelection::TileSelection(std::shared_ptr<WordList> selection, int rowLength)
    : rowLength(std::max(1, rowLength)),
      selectionData(selection != nullptr ? std::move(selection) : std::make_shared<WordList>()) {}

int TileSelection::RowCount() const {
    const int count = static_cast<int>(selectionData->size());
    // With rowLength 4, 5 words give (5 - 1) / 4 + 1 = 2 rows.
    return (count - 1) / rowLength + 1;
}

std::shared_ptr<TileSelection> TileSelection::Clone() const {
    return std::make_shared<TileSelection>(std::make_shared<WordList>(*selectionData), rowLength);
}

void TileSelection::FlipVertical() {
    const WordList& words = *selectionData;
    if (words.empty()) return;
    auto flipped = std::make_shared<WordList>();
    flipped->reserve(words.size());
    const std::size_t row = static_cast<std::size_t>(rowLength);
    // With rows of 2, the words 1 2 3 4 5 become 5, 3 4, 1 2. Testing before the decrement lets
    // the unsigned index reach row 0 and stop.
    for (std::size_t r = (words.size() - 1) / row + 1; r-- > 0;) {
        const std::size_t begin = r * row;
        const std::size_t end = std::min(begin + row, words.size());
        flipped->insert(flipped->end(), words.begin() + static_cast<std::ptrdiff_t>(begin),
                        words.begin() + static_cast<std::ptrdiff_t>(end));
    }
    selectionData = std::move(flipped);
}

}  // namespace tilemap
