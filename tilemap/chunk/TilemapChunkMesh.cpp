#include "tilemap/TileFlags.h"
#include "tilemap/chunk/TilemapChunk.h"

namespace tilemap {

// Interim until the mesh builder: the fill itself is missing, and a chunk reports whether it holds a
// tile so that the tilemap keeps exactly the chunks with content.
bool TilemapChunk::UpdateMesh() {
    for (const std::uint32_t word : tileDataList) {
        if (word != TileData::kEmpty) return true;
    }
    return false;
}

}  // namespace tilemap
