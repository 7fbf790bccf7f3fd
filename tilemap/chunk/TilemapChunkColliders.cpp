#include "tilemap/chunk/TilemapChunk.h"

namespace tilemap {

// Interim until the collider build: a chunk makes no colliders yet, so there is nothing to rebuild or
// destroy.
void TilemapChunk::UpdateColliders() {}

void TilemapChunk::DestroyColliderMeshIfNeeded() {}

}  // namespace tilemap
