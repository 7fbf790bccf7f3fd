/*
 * Picks a table entry for a cell from its eight neighbours. NeighbourMask builds the mask, SlotOf
 * turns it into a table position through a reverse table built at compile time, and ChosenEntry
 * joins the two for both Refresh and GetSubtiles, so the two agree on the entry.
 */
#include "tilemap/brushes/EightNeighbourBrush.h"

#include <utility>

namespace tilemap {

namespace {

constexpr std::array<int, EightNeighbourBrush::kSlotCount> kMaskTable = {
    0,   1,   4,   5,   7,   16,  17,  20,  21,  23,  28,  29,  31,  64,  65,  68,  69,
    71,  80,  81,  84,  85,  87,  92,  93,  95,  112, 113, 116, 117, 119, 124, 125, 127,
    193, 197, 199, 209, 213, 215, 221, 223, 241, 245, 247, 253, 255, -1,  -1};

constexpr std::array<signed char, 256> SlotTable() {
    std::array<signed char, 256> slots{};
    // Value initialisation leaves 0, which is a real slot, so masks without an entry need an
    // explicit -1.
    for (signed char& slot : slots) slot = -1;
    for (int k = EightNeighbourBrush::kSlotCount - 1; k >= 0; --k) {
        // The unused -1 entries at the end must be skipped, as they would index before the array.
        if (kMaskTable[k] >= 0) slots[kMaskTable[k]] = static_cast<signed char>(k);
    }
    return slots;
}
constexpr std::array<signed char, 256> kSlots = SlotTable();

}  // namespace

const std::array<int, EightNeighbourBrush::kSlotCount>& EightNeighbourBrush::MaskTable() {
    return kMaskTable;
}

// Mask 7 (N, NE, E) gives slot 4, while mask 2 (NE alone) gives -1.
int EightNeighbourBrush::SlotOf(int mask) { return mask >= 0 && mask < 256 ? kSlots[mask] : -1; }

int EightNeighbourBrush::NeighbourMask(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                                       int brushId) {
    const auto at = [&](int dx, int dy) { return AutotileWith(tilemap, brushId, gridX + dx, gridY + dy); };
    const bool n = at(0, 1), e = at(1, 0), s = at(0, -1), w = at(-1, 0);
    // A diagonal is read only where it can count.
    int mask = (n ? 1 : 0) | (e ? 4 : 0) | (s ? 16 : 0) | (w ? 64 : 0);
    // With N and E present the mask is 5, and a matching NE makes it 7. Without both sides the
    // diagonal bit stays clear, which keeps the mask among those in the table.
    if (n && e && at(1, 1)) mask |= 2;
    if (e && s && at(1, -1)) mask |= 8;
    if (s && w && at(-1, -1)) mask |= 32;
    if (n && w && at(-1, 1)) mask |= 128;
    return mask;
}

// SlotOf's -1 would become a huge index here, so the diagonal rule in NeighbourMask and the mask
// table have to change together.
std::uint32_t EightNeighbourBrush::ChosenEntry(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                                               std::uint32_t tileData) {
    // Every mask the neighbours can give has a slot.
    return neighbourTiles[static_cast<std::size_t>(
        SlotOf(NeighbourMask(std::move(tilemap), gridX, gridY, OwnBrushId(tileData))))];
}

std::uint32_t EightNeighbourBrush::Refresh(eng::Ref<GridweaveTilemap> tilemap, int gridX, int gridY,
                                           std::uint32_t tileData) {
    // The tilemap is passed by copy here because the next call moves it away.
    const std::uint32_t entry = ChosenEntry(tilemap, gridX, gridY, tileData);
    return LinkedResult(std::move(tilemap), gridX, gridY, tileData, entry);
}

std::optional<std::vector<std::uint32_t>> EightNeighbourBrush::GetSubtiles(eng::Ref<GridweaveTilemap> tilemap,
                                                                           int gridX, int gridY,
                                                                           std::uint32_t tileData) {
    // Only an entry naming a brush can animate; the neighbours need no second look otherwise.
    if (AnyEntryNamesBrush(neighbourTiles.data(), neighbourTiles.size())) {
        // The -1 stands for the whole tile, as opposed to a quarter number from 0 to 3.
        RegisterIfAnimated(ChosenEntry(std::move(tilemap), gridX, gridY, tileData), -1);
    }
    return std::nullopt;
}

}  // namespace tilemap
