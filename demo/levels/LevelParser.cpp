/*
 * Turns the text of a level map into a ParsedLevel, or into one error that names the source and
 * line, and writes a level back out as text. ParseLevel builds a Parser for one call; its Run
 * splits the text into numbered lines, then runs header, rows, areas and placement checks in that
 * order, stopping at the first that fails. The stages share the cursor _next and the growing
 * _level: the header leaves _next on the first map row, and the rows fill the cells that the area
 * search walks. Rows come top first in the text but are stored with y = 0 at the bottom, and
 * PrintLevel undoes that flip.
 */
#include "demo/levels/LevelParser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "demo/levels/LevelBrushes.h"

namespace demo::levels {

namespace {

// Reserved for the empty cell, so ReadLegend refuses to define it as anything else.
constexpr char kEmptySymbol = '.';
// Shared by IsMapLine and PrintLevel, so the printed marker is the one the reader looks for.
constexpr std::string_view kMapLine = "map:";

// One line of the map text, numbered from 1 for error messages. The text is a view into the
// caller's buffer without its line ending, so it is valid only as long as that buffer.
struct Line {
    int number;
    std::string_view text;
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 1;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Drops the '\r' of a Windows line ending; left in place it would count as an extra cell
        // in a map row.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back({number++, line});
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// An empty line counts as blank too, which is what lets ReadHeader look at the first character of
// any line that is not blank.
bool IsBlank(std::string_view line) {
    for (const char c : line) {
        if (!IsSpace(c)) return false;
    }
    return true;
}

// Declared ahead of its definition because IsMapLine uses it.
std::vector<std::string_view> Tokens(std::string_view line);

// "map:", spaces around it allowed.
bool IsMapLine(std::string_view line) {
    const std::vector<std::string_view> tokens = Tokens(line);
    return tokens.size() == 1 && tokens.front() == kMapLine;
}

// Splits a line at runs of spaces and tabs, so " size\t150x24 " gives "size" and "150x24". The
// tokens are views into the line and are never empty; a blank line gives none.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        // After trailing spaces i equals start, and this test keeps an empty token out of the
        // list.
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

// A whole decimal number in [1, max], nothing else.
std::optional<int> PositiveNumber(std::string_view text, int max) {
    int value = 0;
    // At most nine digits are let through, so the largest value, 999999999, fits a 32-bit int. The
    // sign test matters for '-', which from_chars would accept for an int. Leading zeros pass:
    // "016" is 16.
    if (text.empty() || text.size() > 9 || text.front() == '+' || text.front() == '-') return std::nullopt;
    // from_chars stops at the first character that is not a digit and still reports success, so
    // the check below also demands that it reached the end; "16px" stops after "16" and is
    // refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > max)
        return std::nullopt;
    return value;
}

// Letters, digits and underscores, 1..kMaxNameLength of them.
bool IsName(std::string_view text) {
    // Since spaces are not in the allowed set, a name that passes is a single token, and
    // PrintLevel can write it without quoting.
    if (text.empty() || text.size() > kMaxNameLength) return false;
    for (const char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
    }
    return true;
}

// "A, B, C": the names a fault message offers.
template <class Names, class Name>
std::string NameList(const Names& names, Name nameOf) {
    std::string text;
    for (const auto& entry : names) {
        if (!text.empty()) text += ", ";
        text += std::string(nameOf(entry));
    }
    return text;
}

std::string LayerList() {
    return NameList(kLevelLayerNames, [](std::string_view name) { return name; });
}

std::string BrushList() {
    return NameList(kLevelBrushes, [](const LevelBrush& brush) { return brush.name; });
}

// Shows a character in a fault message: printable ASCII in quotes, anything else as its byte
// value. A '#' becomes '#' in quotes, a tab becomes byte 0x09.
std::string Quoted(char c) {
    // The unsigned conversion keeps bytes above 0x7F positive, as the table lookups below need.
    const auto code = static_cast<unsigned char>(c);
    if (code > 0x20 && code < 0x7F) return std::string("'") + c + "'";
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("byte 0x") + kHex[code >> 4] + kHex[code & 0xF];
}

// Holds the state of one parse. It is good for a single Run: the cursor and the flags are not
// reset, and a successful Run moves _level out.
class Parser {
public:
    Parser(std::string_view text, std::string_view source) : _text(text), _source(source) {}

    LevelParseResult Run() {
        LevelParseResult result;
        if (_text.size() > kMaxLevelBytes) {
            Fail(1, "the map text is larger than " + std::to_string(kMaxLevelBytes) + " bytes");
        } else {
            _lines = SplitLines(_text);
            // The order matters: rows need the size and legend from the header, areas need the
            // filled cells, and a missing spawn or exit is known only after every row has been
            // read. The level is moved into the result only if all four succeed, so a half-read
            // level never reaches the caller.
            if (ReadHeader() && ReadRows() && ReadAreas() && CheckPlacements())
                result.level = std::move(_level);
        }
        if (!result.level) {
            result.errorLine = _errorLine;
            result.error = std::string(_source) + ":" + std::to_string(_errorLine) + ": " + _reason;
        }
        return result;
    }

private:
    // Records the fault and returns false, so a check can end with "return Fail(...)". Callers
    // pass the false straight up to Run, which is why the first fault is the one reported.
    bool Fail(int line, std::string reason) {
        _errorLine = line;
        _reason = std::move(reason);
        return false;
    }

    bool ReadHeader() {
        // Must come before any legend line is read: cells start as 0 and defined characters are
        // numbered from 1.
        _level.legend.push_back({});  // index 0: the empty cell
        for (; _next < _lines.size(); ++_next) {
            const Line& line = _lines[_next];
            // A comment needs its ';' as the very first character; with a space before it, the
            // line is read as a header and refused as unknown.
            if (IsBlank(line.text) || line.text.front() == ';') continue;
            if (IsMapLine(line.text)) {
                _mapLine = line.number;
                // Steps past the "map:" line, so ReadRows starts at the first row.
                ++_next;
                return CheckHeaderComplete();
            }
            if (!ReadHeaderLine(line)) return false;
        }
        return Fail(_lines.empty() ? 1 : _lines.back().number, "no \"map:\" line");
    }

    // Handles one header line, which ReadHeader has already found not to be blank, so a first
    // token exists. Headers may come in any order; repeats are refused here, and missing ones are
    // caught by CheckHeaderComplete at "map:".
    bool ReadHeaderLine(const Line& line) {
        const std::vector<std::string_view> tokens = Tokens(line.text);
        const std::string_view key = tokens.front();
        // Branches off before the check for a single value, since legend and area lines carry a
        // varying number of tokens.
        if (key == "legend" || key == "area") return ReadLegend(line, tokens);
        if (key != "name" && key != "size" && key != "tileSize" && key != "music")
            return Fail(line.number, "unknown header \"" + std::string(key) + "\"");
        if (tokens.size() != 2) return Fail(line.number, "\"" + std::string(key) + "\" takes one value");
        const std::string_view value = tokens[1];
        if (key == "name") {
            if (_hasName) return Fail(line.number, "repeated \"name\"");
            if (!IsName(value)) return Fail(line.number, "bad level name \"" + std::string(value) + "\"");
            _level.name = std::string(value);
            _hasName = true;
        } else if (key == "music") {
            if (_hasMusic) return Fail(line.number, "repeated \"music\"");
            if (!IsName(value)) return Fail(line.number, "bad music name \"" + std::string(value) + "\"");
            _level.music = std::string(value);
            _hasMusic = true;
        } else if (key == "tileSize") {
            // Zero means not yet set. PositiveNumber never returns less than 1, so no separate
            // flag is needed, and the same holds for the width below.
            if (_level.tileSize != 0) return Fail(line.number, "repeated \"tileSize\"");
            const std::optional<int> size = PositiveNumber(value, kMaxTileSize);
            if (!size) return Fail(line.number, "tileSize must be 1.." + std::to_string(kMaxTileSize));
            _level.tileSize = *size;
        } else {
            if (_level.width != 0) return Fail(line.number, "repeated \"size\"");
            // Splits at the first 'x': "150x24" gives 150 and 24. In "150x24x2" the second part is
            // "24x2", which PositiveNumber refuses, as it does the empty part in "x24".
            const std::size_t cross = value.find('x');
            const std::optional<int> width = cross == std::string_view::npos
                                                 ? std::nullopt
                                                 : PositiveNumber(value.substr(0, cross), kMaxLevelSide);
            const std::optional<int> height = cross == std::string_view::npos
                                                  ? std::nullopt
                                                  : PositiveNumber(value.substr(cross + 1), kMaxLevelSide);
            if (!width || !height) {
                return Fail(line.number,
                            "size must be WIDTHxHEIGHT, each 1.." + std::to_string(kMaxLevelSide));
            }
            _level.width = *width;
            _level.height = *height;
        }
        return true;
    }

    // "legend CHARACTER KIND ..." and "area CHARACTER NAME [BRUSH LAYER]": both define a character.
    bool ReadLegend(const Line& line, const std::vector<std::string_view>& tokens) {
        const bool area = tokens[0] == "area";
        // From here on tokens[2] exists for both line forms, and the subtraction for arguments
        // further down cannot go below zero.
        if (tokens.size() < 3) {
            return Fail(line.number, area ? "an area line is \"area CHARACTER NAME [BRUSH LAYER]\""
                                          : "a legend line is \"legend CHARACTER KIND ...\"");
        }
        if (tokens[1].size() != 1) return Fail(line.number, "a legend character is a single character");
        const char symbol = tokens[1].front();
        if (symbol == kEmptySymbol) return Fail(line.number, "'.' is the empty cell and cannot be redefined");
        const auto code = static_cast<unsigned char>(symbol);
        // Spaces and tabs never get this far, as Tokens splits on them; this refuses control
        // characters and bytes outside ASCII. A ';' is allowed, because map rows are not checked
        // for comments.
        if (code <= 0x20 || code >= 0x7F) return Fail(line.number, "legend characters are printable ASCII");
        for (const LegendEntry& entry : _level.legend) {
            if (entry.line != 0 && entry.symbol == symbol) {
                return Fail(line.number, "legend character " + Quoted(symbol) +
                                             " is already defined on line " + std::to_string(entry.line));
            }
        }
        // The list also holds the empty cell at index 0, so a size of 64 means 63 defined
        // characters and leaves room for one more; at 65 the limit of 64 is reached.
        if (_level.legend.size() > kMaxLegendEntries)
            return Fail(line.number, "more than " + std::to_string(kMaxLegendEntries) + " legend entries");

        // Filled in step by step and added to the legend only once its whole line has been
        // accepted.
        LegendEntry entry;
        entry.symbol = symbol;
        entry.line = line.number;
        if (area) {
            if (!ReadArea(line, tokens, entry)) return false;
            _level.legend.push_back(std::move(entry));
            return true;
        }
        const std::string_view kind = tokens[2];
        const std::size_t arguments = tokens.size() - 3;
        if (kind == "ground" || kind == "slopeUp" || kind == "slopeDown" || kind == "oneway") {
            if (arguments != 0) return Fail(line.number, "\"" + std::string(kind) + "\" takes nothing more");
            // The last branch takes whatever is left as OneWay, so a kind added to the condition
            // above needs its own case here as well.
            entry.kind = kind == "ground"      ? CellKind::Ground
                         : kind == "slopeUp"   ? CellKind::SlopeUp
                         : kind == "slopeDown" ? CellKind::SlopeDown
                                               : CellKind::OneWay;
        } else if (kind == "background") {
            if (arguments != 1) return Fail(line.number, "\"background\" takes a tile name");
            // The tile must both exist and be a background tile. Its name is kept next to the id
            // because PrintLevel writes the name.
            const std::optional<assets::TileId> tile = assets::FindTile(tokens[3]);
            if (!tile || !assets::IsBackgroundTile(*tile))
                return Fail(line.number, "unknown background tile \"" + std::string(tokens[3]) + "\"");
            entry.kind = CellKind::Background;
            entry.tile = *tile;
            entry.name = std::string(tokens[3]);
        } else if (kind == "prefab" || kind == "marker") {
            const bool prefab = kind == "prefab";
            // A marker takes no role, so the role code below, which reads tokens[4], is reached
            // only for a prefab with two arguments.
            if (arguments < 1 || arguments > (prefab ? 2u : 1u)) {
                return Fail(line.number, prefab ? "\"prefab\" takes a name and an optional role (spawn, exit)"
                                                : "\"marker\" takes a name");
            }
            if (!IsName(tokens[3])) return Fail(line.number, "bad name \"" + std::string(tokens[3]) + "\"");
            entry.kind = prefab ? CellKind::Prefab : CellKind::Marker;
            entry.name = std::string(tokens[3]);
            if (arguments == 2) {
                if (tokens[4] == "spawn") {
                    entry.role = PlacementRole::Spawn;
                } else if (tokens[4] == "exit") {
                    entry.role = PlacementRole::Exit;
                } else {
                    return Fail(line.number, "unknown role \"" + std::string(tokens[4]) + "\" (spawn, exit)");
                }
            }
        } else if (kind == "brush") {
            if (arguments != 2) return Fail(line.number, "\"brush\" takes a brush name and a layer name");
            if (!CheckBrushAndLayer(line, tokens[3], tokens[4])) return false;
            entry.kind = CellKind::Brush;
            entry.name = std::string(tokens[3]);
            entry.layer = std::string(tokens[4]);
        } else if (kind == "tileprefab") {
            if (arguments != 2)
                return Fail(line.number, "\"tileprefab\" takes a prefab name and a layer name");
            if (!IsName(tokens[3])) return Fail(line.number, "bad name \"" + std::string(tokens[3]) + "\"");
            if (!CheckLayer(line, tokens[4])) return false;
            entry.kind = CellKind::TilePrefab;
            entry.name = std::string(tokens[3]);
            entry.layer = std::string(tokens[4]);
        } else {
            return Fail(line.number, "unknown legend kind \"" + std::string(kind) + "\"");
        }
        _level.legend.push_back(std::move(entry));
        return true;
    }

    bool CheckLayer(const Line& line, std::string_view layer) {
        if (IsLevelLayer(layer)) return true;
        return Fail(line.number, "unknown layer \"" + std::string(layer) + "\" (" + LayerList() + ")");
    }

    // Shared by brush legends and areas. The brush is looked up first, so when both names are
    // wrong the message is about the brush.
    bool CheckBrushAndLayer(const Line& line, std::string_view brush, std::string_view layer) {
        if (FindLevelBrush(brush) == nullptr)
            return Fail(line.number, "unknown brush \"" + std::string(brush) + "\" (" + BrushList() + ")");
        return CheckLayer(line, layer);
    }

    // Fills the entry that ReadLegend began with the symbol and line. The name is tokens[2] here,
    // one place earlier than in a legend line, because an area line has no kind.
    bool ReadArea(const Line& line, const std::vector<std::string_view>& tokens, LegendEntry& entry) {
        // Four tokens would be a brush without a layer, so the pair is given whole or not at all.
        if (tokens.size() != 3 && tokens.size() != 5)
            return Fail(line.number, "\"area\" takes a name and an optional brush and layer");
        if (!IsName(tokens[2])) return Fail(line.number, "bad name \"" + std::string(tokens[2]) + "\"");
        entry.kind = CellKind::Area;
        entry.name = std::string(tokens[2]);
        if (tokens.size() == 5) {
            if (!CheckBrushAndLayer(line, tokens[3], tokens[4])) return false;
            // Stays empty when the line names no brush. Tokens are never empty, so PrintLevel can
            // use an empty areaBrush to tell the two forms apart.
            entry.areaBrush = std::string(tokens[3]);
            entry.layer = std::string(tokens[4]);
        }
        return true;
    }

    // Guards the later stages: past this point width and height are at least 1, which ReadAreas
    // relies on when it divides by the width. Faults are placed on the "map:" line, as there is no
    // line for a missing header.
    bool CheckHeaderComplete() {
        if (!_hasName) return Fail(_mapLine, "no \"name\" before the map");
        if (_level.width == 0) return Fail(_mapLine, "no \"size\" before the map");
        if (_level.tileSize == 0) return Fail(_mapLine, "no \"tileSize\" before the map");
        if (!_hasMusic) return Fail(_mapLine, "no \"music\" before the map");
        return true;
    }

    // Reads exactly height rows into the cells and records the placements on the way. Rows are
    // taken literally: spaces are not trimmed, and a blank or comment line among them counts as a
    // row.
    bool ReadRows() {
        // Legend index by character; 0xFF marks a character the legend lacks.
        std::array<std::uint8_t, 256> index;
        // 0xFF cannot clash with a real index, because ReadLegend keeps indexes at 64 or below.
        index.fill(0xFF);
        for (std::size_t i = 0; i < _level.legend.size(); ++i)
            index[static_cast<unsigned char>(_level.legend[i].symbol)] = static_cast<std::uint8_t>(i);

        const auto width = static_cast<std::size_t>(_level.width);
        _level.cells.assign(width * static_cast<std::size_t>(_level.height), 0);
        for (int row = 0; row < _level.height; ++row, ++_next) {
            if (_next >= _lines.size()) {
                // The text ran out, so there is no row to point at and the "map:" line is named
                // instead.
                return Fail(_mapLine, "size mismatch: the map has " + std::to_string(row) +
                                          " rows, size says " + std::to_string(_level.height));
            }
            const Line& line = _lines[_next];
            _rowLines.push_back(line.number);
            if (line.text.size() != width) {
                // Only the first row is measured against the size in the message. Later rows are
                // compared with those above, which have already been found to have this width.
                if (row == 0) {
                    return Fail(line.number, "size mismatch: the row has " +
                                                 std::to_string(line.text.size()) + " cells, size says " +
                                                 std::to_string(width));
                }
                return Fail(line.number, "ragged row: " + std::to_string(line.text.size()) +
                                             " cells, the rows above have " + std::to_string(width));
            }
            // Turns the text's top-first order into y counting up from the bottom: with height 24,
            // row 0 becomes y = 23 and row 23 becomes y = 0.
            const int y = _level.height - 1 - row;
            for (std::size_t x = 0; x < width; ++x) {
                const char symbol = line.text[x];
                const std::uint8_t entry = index[static_cast<unsigned char>(symbol)];
                if (entry == 0xFF) {
                    return Fail(line.number, "unknown legend character " + Quoted(symbol) + " in column " +
                                                 std::to_string(x + 1));
                }
                // Cells are stored row by row from the bottom. At width 150, x = 2 and y = 23 land
                // at 23 * 150 + 2 = 3452.
                _level.cells[static_cast<std::size_t>(y) * width + x] = entry;
                const LegendEntry& legend = _level.legend[entry];
                // These cells keep their legend index and also get a Placement. Area cells wait
                // for ReadAreas, since a group is known only once all rows are in.
                if (legend.kind == CellKind::Prefab || legend.kind == CellKind::Marker) {
                    if (!Place(legend, static_cast<int>(x), y, line.number)) return false;
                }
            }
        }
        // Only blank lines may follow the last row; a comment there is reported as a row too many.
        for (; _next < _lines.size(); ++_next) {
            if (!IsBlank(_lines[_next].text)) {
                return Fail(_lines[_next].number, "size mismatch: more than the " +
                                                      std::to_string(_level.height) + " rows size says");
            }
        }
        return true;
    }

    // Each 4-connected group of an area character becomes one area, which must fill the rectangle
    // around it. Groups are numbered in map order of their first cell (top row first, left to right).
    bool ReadAreas() {
        const bool anyArea =
            std::any_of(_level.legend.begin(), _level.legend.end(),
                        [](const LegendEntry& entry) { return entry.kind == CellKind::Area; });
        if (!anyArea) return true;
        const int width = _level.width;
        const int height = _level.height;
        const auto index = [width](int x, int y) {
            return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x);
        };
        // The group of each cell, -1 for none; an explicit stack keeps the walk off the call stack.
        std::vector<int> group(_level.cells.size(), -1);
        std::vector<std::size_t> stack;
        for (int y = height - 1; y >= 0; --y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t symbol = _level.cells[index(x, y)];
                const LegendEntry& entry = _level.legend[symbol];
                // Skips cells already claimed by an earlier group, so each group is walked once,
                // from its first cell in map order.
                if (entry.kind != CellKind::Area || group[index(x, y)] >= 0) continue;
                // Tested when one more group turns up, so exactly kMaxAreas areas still pass. The
                // row's line is found by reversing the flip: y = height - 1 is entry 0 of
                // _rowLines.
                if (_level.areas.size() == kMaxAreas) {
                    return Fail(_rowLines[static_cast<std::size_t>(height - 1 - y)],
                                "more than " + std::to_string(kMaxAreas) + " areas");
                }
                const int id = static_cast<int>(_level.areas.size());
                int minX = x, maxX = x, minY = y, maxY = y;
                std::size_t count = 0;
                // Cells are marked when pushed, not when popped. Otherwise a cell with two
                // neighbours in the group could be pushed twice and count would come out too high
                // for the rectangle test.
                group[index(x, y)] = id;
                stack.assign(1, index(x, y));
                while (!stack.empty()) {
                    const std::size_t cell = stack.back();
                    stack.pop_back();
                    ++count;
                    // Undoes index(): the remainder by the width is x and the quotient is y.
                    const int cx = static_cast<int>(cell % static_cast<std::size_t>(width));
                    const int cy = static_cast<int>(cell / static_cast<std::size_t>(width));
                    minX = std::min(minX, cx);
                    maxX = std::max(maxX, cx);
                    minY = std::min(minY, cy);
                    maxY = std::max(maxY, cy);
                    const int next[4][2] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
                    for (const auto& [nx, ny] : next) {
                        // Must come before index(): x = -1 on row 1 would work out as the last
                        // cell of row 0 and join cells on opposite edges of the map.
                        if (!_level.Contains(nx, ny)) continue;
                        const std::size_t neighbour = index(nx, ny);
                        // symbol is a legend index, so two different area characters that touch
                        // stay separate groups.
                        if (group[neighbour] >= 0 || _level.cells[neighbour] != symbol) continue;
                        group[neighbour] = id;
                        stack.push_back(neighbour);
                    }
                }
                const int areaWidth = maxX - minX + 1;
                const int areaHeight = maxY - minY + 1;
                // The group lies inside its bounding rectangle, so equal counts mean it is filled.
                // An L of three cells spans 2 x 2, and 3 is not 4. Two rectangles of one character
                // that touch are a single group and are tested together.
                if (count != static_cast<std::size_t>(areaWidth) * static_cast<std::size_t>(areaHeight)) {
                    // The first row (top first) of the rectangle with a cell outside the group.
                    for (int ry = maxY; ry >= minY; --ry) {
                        for (int rx = minX; rx <= maxX; ++rx) {
                            // Compares the group and not the character, because a separate group
                            // of the same character can lie inside the rectangle. As the counts
                            // differ, some cell fails this test and the loops always end in the
                            // Fail.
                            if (group[index(rx, ry)] == id) continue;
                            return Fail(_rowLines[static_cast<std::size_t>(height - 1 - ry)],
                                        "the area " + Quoted(entry.symbol) + " (line " +
                                            std::to_string(entry.line) + ") in columns " +
                                            std::to_string(minX + 1) + ".." + std::to_string(maxX + 1) +
                                            " does not fill its rectangle: column " + std::to_string(rx + 1) +
                                            " is not part of it");
                        }
                    }
                }
                // minX and minY give the bottom left cell, since y counts upwards.
                _level.areas.push_back(
                    {entry.name, entry.symbol, entry.line, minX, minY, areaWidth, areaHeight});
            }
        }
        return true;
    }

    // Called by ReadRows for each prefab or marker cell, so placements are listed top row first,
    // left to right. The role belongs to the legend character, so using one spawn character in two
    // cells already counts as a second spawn.
    bool Place(const LegendEntry& legend, int x, int y, int line) {
        if (legend.role == PlacementRole::Spawn) {
            // Zero means no spawn so far; the line is kept so that the message can point to the
            // first one.
            if (_spawnLine != 0)
                return Fail(line, "a second spawn (the first is on line " + std::to_string(_spawnLine) + ")");
            _spawnLine = line;
        }
        // A flag is enough, as any number of exits above zero is accepted.
        if (legend.role == PlacementRole::Exit) _hasExit = true;
        Placement placement{legend.name, legend.role, x, y};
        (legend.kind == CellKind::Prefab ? _level.prefabs : _level.markers).push_back(std::move(placement));
        return true;
    }

    bool CheckPlacements() {
        if (_spawnLine == 0) return Fail(_mapLine, "the map has no spawn");
        if (!_hasExit) return Fail(_mapLine, "the map has no exit");
        return true;
    }

    // The text and source are viewed, not copied, so both must outlive the parser. ParseLevel
    // meets this by finishing Run within the call.
    std::string_view _text;
    std::string_view _source;
    std::vector<Line> _lines;
    // Index into _lines of the next line to read, carried over from ReadHeader to ReadRows.
    std::size_t _next = 0;
    ParsedLevel _level;
    bool _hasName = false;
    bool _hasMusic = false;
    // Line number of "map:", used for faults that have no line of their own, such as a missing
    // header, row, spawn or exit.
    int _mapLine = 0;
    /// The text line of each map row, top first.
    std::vector<int> _rowLines;
    int _spawnLine = 0;
    bool _hasExit = false;
    int _errorLine = 0;
    std::string _reason;
};

}  // namespace

LevelParseResult ParseLevel(std::string_view text, std::string_view source) {
    return Parser(text, source).Run();
}

// Writes the text in the form the parser reads, and expects a level shaped like the parser's own:
// legend index 0 is the empty cell and every cell holds a valid legend index.
std::string PrintLevel(const ParsedLevel& level) {
    std::string text = "name " + level.name + "\nsize " + std::to_string(level.width) + "x" +
                       std::to_string(level.height) + "\ntileSize " + std::to_string(level.tileSize) +
                       "\nmusic " + level.music + "\n";
    // Starts at 1 because the empty cell has no legend line; ReadHeader adds it by itself. Keeping
    // the order gives each character the same index when read back.
    for (std::size_t i = 1; i < level.legend.size(); ++i) {
        const LegendEntry& entry = level.legend[i];
        if (entry.kind == CellKind::Area) {
            text += std::string("area ") + entry.symbol + " " + entry.name;
            if (!entry.areaBrush.empty()) text += " " + entry.areaBrush + " " + entry.layer;
            text += "\n";
            continue;
        }
        text += std::string("legend ") + entry.symbol + " ";
        switch (entry.kind) {
            case CellKind::Ground:
                text += "ground";
                break;
            case CellKind::SlopeUp:
                text += "slopeUp";
                break;
            case CellKind::SlopeDown:
                text += "slopeDown";
                break;
            case CellKind::OneWay:
                text += "oneway";
                break;
            case CellKind::Background:
                text += "background " + entry.name;
                break;
            case CellKind::Prefab:
                text += "prefab " + entry.name;
                if (entry.role == PlacementRole::Spawn) text += " spawn";
                if (entry.role == PlacementRole::Exit) text += " exit";
                break;
            case CellKind::Marker:
                text += "marker " + entry.name;
                break;
            case CellKind::Brush:
                text += "brush " + entry.name + " " + entry.layer;
                break;
            case CellKind::TilePrefab:
                text += "tileprefab " + entry.name + " " + entry.layer;
                break;
            // Areas were written above and never reach the switch; Empty has nothing to add.
            // Naming both in place of a default lets compilers warn when a new CellKind is not
            // handled.
            case CellKind::Area:
            case CellKind::Empty:
                break;
        }
        text += "\n";
    }
    text += std::string(kMapLine) + "\n";
    const auto width = static_cast<std::size_t>(level.width);
    // Runs from the highest y down to 0, so the top row is written first, as ReadRows expects.
    for (int y = level.height - 1; y >= 0; --y) {
        const std::size_t row = static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x) text += level.legend[level.cells[row + x]].symbol;
        text += "\n";
    }
    return text;
}

}  // namespace demo::levels
