#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "demo/levels/ParsedLevel.h"

namespace demo::levels {

/// Bounds of a map text: its size in bytes, the width and height in cells, the legend and the areas.
inline constexpr std::size_t kMaxLevelBytes = 1u << 20;
inline constexpr int kMaxLevelSide = 1024;
inline constexpr int kMaxTileSize = 256;
inline constexpr std::size_t kMaxLegendEntries = 64;
inline constexpr std::size_t kMaxNameLength = 64;
/// Groups of area cells a map may hold.
inline constexpr std::size_t kMaxAreas = 1024;

/// The parsed level, or the first fault.
struct LevelParseResult {
    std::optional<ParsedLevel> level;
    /// The faulty line, counted from 1 (0 on success).
    int errorLine = 0;
    /// "<source>:<line>: <reason>" (empty on success).
    std::string error;

    explicit operator bool() const { return level.has_value(); }
};

/// Reads a level map:
///
///     ; comment lines and blank lines may come before the map
///     name Level1
///     size 150x24             (width x height in cells, each 1..1024)
///     tileSize 16             (texels a cell, 1..256)
///     music Music             (the song's sound group)
///     legend # ground         (also slopeUp, slopeDown, oneway)
///     legend ( background CloudLeft
///     legend o prefab Coin
///     legend S prefab Checkpoint spawn
///     legend E prefab LevelExit exit
///     legend m marker PlatformEnd
///     legend # brush Ground Ground        (a brush of LevelBrushes.h painted on a tile layer)
///     legend t tileprefab Torch Ground    (a tile whose prefab the layer's chunk copies per cell)
///     area w Water Water Water            (AREA-NAME, then an optional BRUSH LAYER for its cells)
///     map:
///     ...rows, top first, '.' for an empty cell...
///
/// Each header line comes once, all before "map:"; exactly `height` rows of `width` cells follow
/// (blank lines may end the text). The map needs exactly one spawn and at least one exit. Area
/// characters share the legend's: each 4-connected group of one becomes a ParsedArea and must fill the
/// rectangle around it. The reader is strict and bounded: any fault gives no level and one error naming
/// its line: an unknown header or legend kind, a repeated or reserved legend character, an unknown
/// background tile, brush or layer, a character the legend lacks, a row of another width than those
/// above it (ragged), a first row or row count that disagrees with `size` (size mismatch), an area
/// group that does not fill its rectangle (the first row of the rectangle with a hole), more than
/// kMaxAreas areas, a second spawn,
/// no spawn, no exit, or text over kMaxLevelBytes. `source` names the text in the message. Prefab,
/// tile prefab and area names are checked by the builder, which knows what the game has.
LevelParseResult ParseLevel(std::string_view text, std::string_view source);

/// The map text of a level, which ParseLevel reads back to the same level: the header, the legend in
/// its order, then the rows. Comments, blank lines and spacing are not kept.
std::string PrintLevel(const ParsedLevel& level);

}  // namespace demo::levels
