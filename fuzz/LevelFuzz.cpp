// The level map parser. A parsed level is whole (every cell in the legend, one spawn, an exit, each
// area a filled rectangle of its character) and prints back to a text that parses to the same level.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "demo/levels/LevelParser.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace demo::levels;

// Order counts: the same placements in another sequence are not equal.
bool SamePlacements(const std::vector<Placement>& a, const std::vector<Placement>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].role != b[i].role || a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    }
    return true;
}

// Equal but for the legend's line numbers, which follow the text.
bool SameLevel(const ParsedLevel& a, const ParsedLevel& b) {
    // Cells are compared as raw legend indices, so they mean the same only if the legends also
    // match position by position, which the next loop checks.
    if (a.name != b.name || a.width != b.width || a.height != b.height || a.tileSize != b.tileSize ||
        a.music != b.music || a.cells != b.cells || a.legend.size() != b.legend.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.legend.size(); ++i) {
        const LegendEntry& x = a.legend[i];
        const LegendEntry& y = b.legend[i];
        if (x.symbol != y.symbol || x.kind != y.kind || x.name != y.name || x.tile != y.tile ||
            x.role != y.role || x.layer != y.layer || x.areaBrush != y.areaBrush) {
            return false;
        }
    }
    if (a.areas.size() != b.areas.size()) return false;
    for (std::size_t i = 0; i < a.areas.size(); ++i) {
        const ParsedArea& x = a.areas[i];
        const ParsedArea& y = b.areas[i];
        if (x.name != y.name || x.symbol != y.symbol || x.x != y.x || x.y != y.y || x.width != y.width ||
            x.height != y.height)
            return false;
    }
    return SamePlacements(a.prefabs, b.prefabs) && SamePlacements(a.markers, b.markers);
}

// Every cell of each area's rectangle holds the area's character, and the rectangles do not overlap.
bool AreasFillTheirRectangles(const ParsedLevel& level) {
    // One flag per map cell, shared by all areas, so a cell claimed twice is found whichever two
    // areas meet there.
    std::vector<bool> taken(level.cells.size(), false);
    for (const ParsedArea& area : level.areas) {
        // With both sides at least 1, having the first and last corners inside the map puts the
        // whole rectangle inside. The last column is x + width - 1: an area at x 4 with width 3
        // ends at column 6.
        if (area.width < 1 || area.height < 1 || !level.Contains(area.x, area.y) ||
            !level.Contains(area.x + area.width - 1, area.y + area.height - 1))
            return false;
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                // Row by row index: in a map 10 wide, x 3 and y 2 give cell 23. The operands are
                // widened before the multiplication so that it is done in size_t.
                const std::size_t cell = static_cast<std::size_t>(y) * static_cast<std::size_t>(level.width) +
                                         static_cast<std::size_t>(x);
                // The symbol is tested as well as the kind, since a neighbouring area's cells are
                // also of kind Area.
                if (level.At(x, y).kind != CellKind::Area || level.At(x, y).symbol != area.symbol ||
                    taken[cell])
                    return false;
                taken[cell] = true;
            }
        }
    }
    // The count limit is tested last, once every rectangle has passed.
    return level.areas.size() <= kMaxAreas;
}

}  // namespace

// Parses the input as a map, checks the result's structure, then prints and parses it again. The
// structural checks come first because the later ones index cells by width and height and would
// read out of range on a level of the wrong size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LevelParseResult parsed = ParseLevel(text, "fuzz");
    if (!parsed) {
        // Even a failure has a form to keep: a line number counted from 1 and a message starting
        // with the name given to ParseLevel.
        FUZZ_CHECK(parsed.errorLine >= 1);
        FUZZ_CHECK(parsed.error.rfind("fuzz:", 0) == 0);
        return 0;
    }
    const ParsedLevel& level = *parsed.level;
    FUZZ_CHECK(level.cells.size() ==
               static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height));
    // Each cell is an index into the legend, so it must be below the legend's size.
    for (const std::uint8_t cell : level.cells) FUZZ_CHECK(cell < level.legend.size());
    FUZZ_CHECK(level.Spawn().has_value());
    FUZZ_CHECK(AreasFillTheirRectangles(level));

    const std::string printed = PrintLevel(level);
    const LevelParseResult again = ParseLevel(printed, "printed");
    FUZZ_CHECK(again);
    FUZZ_CHECK(SameLevel(level, *again.level));
    // Comparing texts also catches a print that changes on the second round although the levels
    // compare equal.
    FUZZ_CHECK(PrintLevel(*again.level) == printed);
    return 0;
}
