/*
 * Turns a chunk's grid of packed tile words into one mesh and keeps that mesh's colours and
 * animated UVs current. An update first binds the chunk to its tilemap, then either refills the
 * whole mesh or resends only vertex colours. A refill walks the cells row by row, lets brushes
 * refresh their words, and appends four vertices per quad to buffers shared between chunks, which
 * are copied into the mesh before another chunk fills them. UVs and animated entries stay with the
 * chunk instead, so animation can later rewrite them in place. Only one fill may run at a time,
 * because buffers, quad context and current-chunk mark are shared.
 */
#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileFlags.h"
#include "tilemap/TilemapConstants.h"
#include "tilemap/brushes/BrushTilemapLookup.h"
#include "tilemap/brushes/TilesetBrush.h"
#include "tilemap/chunk/TilemapChunk.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap {

namespace {

// Class-wide scratch of the mesh fills: valid only while one chunk is processed on the main thread,
// reused (cleared, not reallocated) by the next fill.
struct MeshBuffers {
    std::vector<eng::Vector3> vertices;
    std::vector<int> triangles;
    std::vector<eng::Color32> colors;
    std::vector<eng::Vector4> tangents;
    // Set once the first fill has reserved room; later fills rely on clear() keeping the capacity.
    bool created = false;
};

eng::StaticState<MeshBuffers> s_buffers;
// The first vertex of the tile being processed, for RegisterAnimatedBrush.
eng::StaticState<int> s_tileVertexIndex;
// What every quad of one fill reads from the tilemap and tileset, looked up once per fill.
struct QuadContext {
    float atlasWidth = 0.0f, atlasHeight = 0.0f;
    eng::Vector2 texel, tilePxSize, cellSize;
    float padding = 0.0f;
    // True only between the start of a fill and the end of its FillScope; while false,
    // ProcessTileQuad builds its own context instead of reading this one.
    bool ready = false;
};
eng::StaticState<QuadContext> s_quadContext;
// (tilemap instance id, brush id) pairs already warned about.
eng::StaticState<std::unordered_set<std::uint64_t>> s_missingBrushWarnings;

// Marks the chunk being filled and clears the mark on every way out, so a brush that throws cannot leave
// it set (which would switch the neighbour refresh off for every later write).
class FillScope {
public:
    explicit FillScope(eng::Ref<TilemapChunk> chunk) {
        TilemapChunk::CurrentFillChunk() = chunk;
        s_tileVertexIndex.get() = 0;
    }
    ~FillScope() {
        TilemapChunk::CurrentFillChunk() = {};
        s_tileVertexIndex.get() = 0;
        // The cached sizes belong to this chunk's tilemap and tileset, so they must not outlive
        // the fill and be read for another chunk.
        s_quadContext.get().ready = false;
    }
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;
};

// Dereferences the tileset and its atlas without checking, so both must exist. FillMeshData tests
// them before it calls this.
QuadContext MakeQuadContext(const TilemapChunk& chunk) {
    const tilemap::Tileset& set = *chunk.Tileset();
    const eng::Texture2D& atlas = *set.atlasTexture;
    return {static_cast<float>(atlas.width()),
            static_cast<float>(atlas.height()),
            atlas.texelSize(),
            set.tilePxSize,
            chunk.CellSize(),
            chunk.InnerPadding(),
            true};
}

// Extracts the brush id from a tile word; callers treat 0 as "no brush" and skip the lookup.
int BrushBitsOf(std::uint32_t word) {
    return static_cast<int>((word & TileData::kBrushIdMask) >> TileData::kBrushIdShift);
}

// Whether a cell showing the tile is drawn beneath its prefab instance.
bool TileDrawn(const Tile& tile, TilesetBrush* brush) {
    // A prefab normally replaces the tile's image unless showTileWithPrefab is set. An animated
    // brush is the exception and keeps its quad. FillMeshData and UpdateColors both ask this
    // function, so they agree on which cells have vertices.
    if (tile.prefabData.prefab.IsSet() && !tile.prefabData.showTileWithPrefab) {
        return brush != nullptr && brush->IsAnimated();
    }
    return true;
}

eng::Color32 Mid(const eng::Color32& a, const eng::Color32& b) { return eng::Color32::Lerp(a, b, 0.5f); }

// Averages each channel over the four corners. The sum is done in int, so 255 * 4 = 1020 does not
// overflow, and the shift rounds down: 10 + 20 + 30 + 41 = 101 gives 25.
eng::Color32 Centre(const TileColor32& c) {
    const auto channel = [](int a, int b, int d, int e) {
        return static_cast<std::uint8_t>((a + b + d + e) >> 2);
    };
    return {channel(c.c0.r, c.c1.r, c.c2.r, c.c3.r), channel(c.c0.g, c.c1.g, c.c2.g, c.c3.g),
            channel(c.c0.b, c.c1.b, c.c2.b, c.c3.b), channel(c.c0.a, c.c1.a, c.c2.a, c.c3.a)};
}

// The four vertex colours of subtile i (bottom-left, bottom-right, top-left, top-right), interpolated
// from the cell's corners.
void AppendSubtileColors(std::vector<eng::Color32>& out, const TileColor32& c, int i) {
    // Each subtile keeps the cell's own colour at its outer corner, the centre colour at the
    // opposite one and edge midpoints at the other two, so the four quads together blend across
    // the cell as one. An index outside 0 to 3 appends nothing.
    const eng::Color32 centre = Centre(c);
    switch (i) {
        case 0:
            out.insert(out.end(), {c.c0, Mid(c.c1, c.c0), Mid(c.c2, c.c0), centre});
            break;
        case 1:
            out.insert(out.end(), {Mid(c.c0, c.c1), c.c1, centre, Mid(c.c3, c.c1)});
            break;
        case 2:
            out.insert(out.end(), {Mid(c.c0, c.c2), centre, c.c2, Mid(c.c3, c.c2)});
            break;
        case 3:
            out.insert(out.end(), {centre, Mid(c.c1, c.c3), Mid(c.c2, c.c3), c.c3});
            break;
        default:
            break;
    }
}

void AppendCellColors(std::vector<eng::Color32>& out, const TileColor32& c) {
    out.insert(out.end(), {c.c0, c.c1, c.c2, c.c3});
}

std::string HexWord(std::uint32_t word) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x00000000";
    // Fills from the right: the lowest four bits go to position 9 and the highest to position 2,
    // leaving the "0x" prefix alone. A word of 0x1F becomes "0x0000001F".
    for (int i = 0; i < 8; ++i) text[9 - i] = kDigits[(word >> (4 * i)) & 0xFu];
    return text;
}

}  // namespace

// ---- update ----

bool TilemapChunk::UpdateMesh() {
    // The tilemap is looked up on the direct parent only, and again on each update while it is
    // still unset.
    if (parentTilemap == nullptr) {
        const eng::Ref<eng::Transform> parent = transform()->parent();
        if (parent == nullptr) {
            gameObject()->SetHideFlags(eng::HideFlags::None);
        } else {
            parentTilemap = parent->GetComponent<GridweaveTilemap>();
        }
    }
    GridweaveTilemap* tilemap = parentTilemap.Get();
    if (tilemap == nullptr) {
        // An orphan has no tileset to draw with: it keeps its words until it gets a tilemap again.
        if (FillMeshData() == MeshFillOutcome::NoContent) return false;
        if (eng::Mesh* mesh = meshFilter != nullptr ? meshFilter->sharedMesh().Get() : nullptr) mesh->Clear();
        needsUpdateColors = false;
        return true;
    }

    eng::GameObject& object = *gameObject();
    const eng::GameObject& owner = *tilemap->gameObject();
    if (object.layer() != owner.layer()) object.SetLayer(owner.layer());
    if (object.tag() != owner.tag()) object.SetTag(owner.tag());
    const eng::Vector2 cell = CellSize();
    // The chunk sits at its grid origin in cell units, so quads can use chunk-local coordinates.
    // With cells 0.5 wide and gridPosX 16, the local x is 8.
    transform()->SetLocalPosition(
        eng::Vector3(cell.x * static_cast<float>(gridPosX), cell.y * static_cast<float>(gridPosY), 0.0f));
    if (meshFilter == nullptr) FindComponents();
    if (meshFilter->sharedMesh() == nullptr) {
        const eng::Ref<eng::Mesh> mesh = eng::Mesh::Create();
        mesh->SetHideFlags(eng::HideFlags::DontSave);
        mesh->SetName(owner.name() + std::string(TilemapConstants::kChunkMeshSuffix));
        meshFilter->SetMesh(mesh);
        // A new mesh is empty, so a colour-only update would have no vertices to colour; force a
        // full fill.
        needsRebuildMesh = true;
    }
    eng::MeshRenderer& renderer = Renderer();
    renderer.SetSharedMaterial(tilemap->Material());
    renderer.SetEnabled(tilemap->isVisible);

    eng::Mesh& mesh = *meshFilter->sharedMesh();
    MeshBuffers& buffers = s_buffers.get();
    if (needsRebuildMesh) {
        // Cleared before the fill rather than after it, so a rebuild requested while brushes run
        // is kept for the next update.
        needsRebuildMesh = false;
        switch (FillMeshData()) {
            case MeshFillOutcome::NoContent:
                return false;
            case MeshFillOutcome::CannotDraw:
                mesh.Clear();
                // Ask again on the next update, since the tileset or atlas may be there by then.
                // invalidateBrushes is also left as it was, so the later fill still refreshes the
                // brushes.
                needsRebuildMesh = true;
                needsUpdateColors = false;
                return true;
            case MeshFillOutcome::Drawn:
                break;
        }
        invalidateBrushes = false;
        // Order matters from here: old data goes first because the vertex count may change, quads
        // are reordered before the triangles are handed over, and vertices precede everything that
        // is indexed or counted by them.
        mesh.Clear();
        ReverseQuadOrder();
        // The mesh copies each list, so the buffers stay for the next chunk.
        mesh.SetVertices(buffers.vertices);
        mesh.SetTriangles(buffers.triangles, 0, true);
        mesh.SetUVs(0, *uvList);
        mesh.SetColors32(buffers.colors);
        mesh.RecalculateNormals();
        FillTangents(mesh);
    } else if (needsUpdateColors) {
        // Geometry is unchanged here, so this works only because UpdateColors visits cells and
        // subtiles in the same order as the fill that made the vertices.
        UpdateColors();
        mesh.SetColors32(buffers.colors);
    }
    needsUpdateColors = false;
    return true;
}

// ---- fill ----

TilemapChunk::MeshFillOutcome TilemapChunk::FillMeshData() {
    // A brush called during a fill could trigger another one. That inner fill would clear the
    // shared buffers under the outer loop and remove its mark on leaving, so it is refused before
    // anything is touched.
    if (CurrentFillChunk() != nullptr) {
        eng::Debug::LogError(TilemapConstants::kErrorNestedFill, this);
        return MeshFillOutcome::CannotDraw;
    }
    // Content is judged by the stored words, not by the quads produced: a chunk whose only tile is
    // hidden by its prefab still counts as Drawn.
    bool hasContent = false;
    for (const std::uint32_t word : tileDataList) {
        if (word != TileData::kEmpty) {
            hasContent = true;
            break;
        }
    }
    GridweaveTilemap* tilemap = parentTilemap.Get();
    const eng::Ref<tilemap::Tileset> tilesetRef = Tileset();
    const tilemap::Tileset* set = tilesetRef.Get();
    // Destroys the queued tile objects at once. It runs on the path that cannot draw as well, so
    // the queue does not grow while a tileset is absent; in a normal fill it waits until the cell
    // loop is over.
    const auto destroyQueued = [this] {
        for (const eng::Ref<eng::GameObject>& object : tileObjsToBeRemoved) {
            if (object != nullptr) eng::Object::DestroyImmediate(object);
        }
        tileObjsToBeRemoved.clear();
    };
    if (tilemap == nullptr || set == nullptr || set->atlasTexture == nullptr) {
        destroyQueued();
        return hasContent ? MeshFillOutcome::CannotDraw : MeshFillOutcome::NoContent;
    }

    // Must come before the first brush call, as RegisterAnimatedBrush finds its chunk through this
    // mark, and before the context is stored, as leaving the scope is what invalidates it.
    const FillScope scope(eng::RefTo(*this));
    s_quadContext.get() = MakeQuadContext(*this);
    const std::size_t cells = tileDataList.size();
    MeshBuffers& buffers = s_buffers.get();
    if (!buffers.created) {
        buffers.vertices.reserve(4 * cells);
        buffers.triangles.reserve(6 * cells);
        buffers.colors.reserve(4 * cells);
        buffers.created = true;
    }
    buffers.vertices.clear();
    buffers.triangles.clear();
    buffers.colors.clear();
    // Unlike the other lists, UVs belong to the chunk: UpdateAnimatedTiles edits them long after
    // the shared buffers have been reused by another chunk.
    if (uvList) {
        uvList->clear();
    } else {
        uvList.emplace();
        uvList->reserve(4 * cells);
    }
    // Entries hold vertex indices of the previous fill, so they are collected anew each time.
    animatedTiles.clear();

    const eng::Vector2 cell = CellSize();
    const eng::Vector2 half = cell * 0.5f;
    const std::array<eng::Vector2, 4> subtileOffsets = {eng::Vector2(0.0f, 0.0f), eng::Vector2(half.x, 0.0f),
                                                        eng::Vector2(0.0f, half.y),
                                                        eng::Vector2(half.x, half.y)};
    const eng::Ref<GridweaveTilemap> tilemapRef = parentTilemap;
    // True when this chunk belongs to the tilemap that the brushes themselves use, where a
    // refreshed word must not lose its brush id.
    const bool ownBrushTilemap = [&] {
        const eng::Ref<GridweaveTilemap> brushTilemap = ExistingBrushTilemap();
        return brushTilemap != nullptr && brushTilemap.SameObject(tilemapRef);
    }();
    const bool hasColors = tileColorList.has_value();

    // This traversal fixes the vertex order. UpdateColors repeats it, so a change to the order or
    // to the skip conditions has to be made in both.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int index = x + y * width;
            std::uint32_t word = tileDataList[static_cast<std::size_t>(index)];
            if (word == TileData::kEmpty) continue;
            // Brushes may register animated quads from Refresh as well as from GetSubtiles.
            s_tileVertexIndex.get() = static_cast<int>(buffers.vertices.size());
            const Tile* tile = set->GetTile(tilemap::Tileset::TileIdOf(word));
            const int brushId = BrushBitsOf(word);
            eng::Ref<TilesetBrush> brushRef;
            if (brushId != 0) {
                brushRef = set->FindBrush(brushId);
                if (brushRef == nullptr) {
                    // Drawn as a plain tile; the stored word keeps its brush for when the asset is back.
                    const std::uint64_t key =
                        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(tilemap->GetInstanceID()))
                         << 32) |
                        static_cast<std::uint32_t>(brushId);
                    if (s_missingBrushWarnings.get().insert(key).second) {
                        const std::string sep(TilemapConstants::kWarnSeparator);
                        eng::Debug::LogWarning(
                            std::string(TilemapConstants::kWarnMissingBrush) + tilemap->gameObject()->name() +
                                sep + gameObject()->name() + sep + std::to_string(brushId) + sep +
                                std::to_string(x) + sep + std::to_string(y) + sep + HexWord(word),
                            this);
                    }
                    word &= ~TileData::kBrushIdMask;
                } else if (invalidateBrushes || (word & TileData::kRefreshed) == 0) {
                    std::uint32_t refreshed = brushRef->Refresh(tilemapRef, gridPosX + x, gridPosY + y, word);
                    if (ownBrushTilemap) {
                        // Puts the original brush id back over whatever Refresh returned, while
                        // keeping its tile id and flags.
                        refreshed = (refreshed & ~TileData::kBrushIdMask) |
                                    (static_cast<std::uint32_t>(brushId) << TileData::kBrushIdShift);
                    }
                    // Refresh may hand the cell to another brush. The new one is used for drawing
                    // below, but its own Refresh is not called in this pass.
                    if (BrushBitsOf(refreshed) != brushId) brushRef = set->FindBrush(BrushBitsOf(refreshed));
                    word = refreshed | TileData::kRefreshed;
                    tileDataList[static_cast<std::size_t>(index)] = word;
                    // The tile id may have changed too, so the tile is read again before its
                    // prefab decides whether the cell gets or loses an object.
                    tile = set->GetTile(tilemap::Tileset::TileIdOf(word));
                    if (tile != nullptr && tile->prefabData.prefab.IsSet()) {
                        CreateTileObject(index, tile->prefabData);
                    } else {
                        DestroyTileObject(index);
                    }
                }
            }
            TilesetBrush* brush = brushRef.Get();
            if (brush != nullptr && brush->IsAnimated()) {
                animatedTiles.push_back({static_cast<int>(buffers.vertices.size()), -1, brushRef});
            }
            const TileColor32* color = hasColors && static_cast<std::size_t>(index) < tileColorList->size()
                                           ? &(*tileColorList)[static_cast<std::size_t>(index)]
                                           : nullptr;
            if (brush != nullptr) {
                // A brush that returns no list falls through to the single full-cell quad. A
                // returned list replaces that quad even if it is empty, and entries past the
                // fourth are ignored.
                if (const std::optional<std::vector<std::uint32_t>> subtiles =
                        brush->GetSubtiles(tilemapRef, gridPosX + x, gridPosY + y, word)) {
                    const int count = std::min(static_cast<int>(subtiles->size()), 4);
                    for (int i = 0; i < count; ++i) {
                        const std::uint32_t sub = (*subtiles)[static_cast<std::size_t>(i)];
                        const Tile* subTile = set->GetTile(tilemap::Tileset::TileIdOf(sub));
                        // A subtile without a tile still gets a quad, with an empty rectangle.
                        // Skipping it would shift the following ones, and subtile i must start 4 *
                        // i vertices after the tile's first.
                        ProcessTileQuad(x, y, sub, i, subTile != nullptr ? subTile->uv : eng::Rect(),
                                        subtileOffsets[static_cast<std::size_t>(i)], half);
                        if (color != nullptr) AppendSubtileColors(buffers.colors, *color, i);
                    }
                    continue;
                }
            }
            if (tile != nullptr && TileDrawn(*tile, brush)) {
                ProcessTileQuad(x, y, word, -1, tile->uv, eng::Vector2(), cell);
                if (color != nullptr) AppendCellColors(buffers.colors, *color);
            }
        }
    }
    destroyQueued();
    return hasContent ? MeshFillOutcome::Drawn : MeshFillOutcome::NoContent;
}

// Appends one quad: four vertices and UVs in the order bottom-left, bottom-right, top-left,
// top-right, plus six indices. A subtileIndex of -1 uses the whole image; 0 to 3 uses only that
// quarter of it. The caller adds the colours.
void TilemapChunk::ProcessTileQuad(int x, int y, std::uint32_t tileData, int subtileIndex,
                                   const eng::Rect& uvRect, const eng::Vector2& offset,
                                   const eng::Vector2& size) {
    const QuadContext& shared = s_quadContext.get();
    const QuadContext context = shared.ready ? shared : MakeQuadContext(*this);
    const eng::Vector2 cell = context.cellSize;
    const eng::Vector2 tilePx = context.tilePxSize;
    MeshBuffers& buffers = s_buffers.get();

    const float x0 = offset.x + cell.x * static_cast<float>(x);
    const float y0 = offset.y + cell.y * static_cast<float>(y);
    // A tile whose atlas rectangle is larger than the tileset's tile size covers more than one cell.
    const float pixelW = static_cast<float>(eng::Mathf::RoundToInt(uvRect.width * context.atlasWidth));
    const float pixelH = static_cast<float>(eng::Mathf::RoundToInt(uvRect.height * context.atlasHeight));
    const float x1 = tilePx.x == pixelW ? x0 + size.x : x0 + size.x * pixelW / tilePx.x;
    const float y1 = tilePx.y == pixelH ? y0 + size.y : y0 + size.y * pixelH / tilePx.y;

    const int v = static_cast<int>(buffers.vertices.size());
    buffers.vertices.insert(buffers.vertices.end(), {eng::Vector3(x0, y0, 0.0f), eng::Vector3(x1, y0, 0.0f),
                                                     eng::Vector3(x0, y1, 0.0f), eng::Vector3(x1, y1, 0.0f)});
    // Both triangles share the diagonal from bottom-left to top-right and wind the same way.
    // ReverseQuadOrder depends on there being exactly six indices per quad.
    buffers.triangles.insert(buffers.triangles.end(), {v + 3, v, v + 2, v, v + 3, v + 1});

    const float padding = context.padding;
    const eng::Vector2 texel = context.texel;
    // Pulls every edge inwards by the padding, counted in texels, so sampling at the border does
    // not pick up the neighbouring tile in the atlas.
    const float uMin = uvRect.xMin() + texel.x * padding, vMin = uvRect.yMin() + texel.y * padding;
    const float uMax = uvRect.xMax() - texel.x * padding, vMax = uvRect.yMax() - texel.y * padding;
    const bool flipV = (tileData & TileData::kFlipVertical) != 0;
    const bool flipH = (tileData & TileData::kFlipHorizontal) != 0;
    // Flips only swap the edge values; vertex positions and winding stay as they are.
    const float bottom = flipV ? vMax : vMin, top = flipV ? vMin : vMax;
    const float left = flipH ? uMax : uMin, right = flipH ? uMin : uMax;
    std::array<eng::Vector2, 4> uv;
    if ((tileData & TileData::kRotate90) == 0) {
        uv = {eng::Vector2(left, bottom), eng::Vector2(right, bottom), eng::Vector2(left, top),
              eng::Vector2(right, top)};
    } else {
        // A quarter turn clockwise after the flips.
        uv = {eng::Vector2(right, bottom), eng::Vector2(right, top), eng::Vector2(left, bottom),
              eng::Vector2(left, top)};
    }
    if (subtileIndex >= 0) {
        // The quarter of the image at that corner.
        const eng::Vector2 corner = uv[static_cast<std::size_t>(subtileIndex)];
        for (int i = 0; i < 4; ++i) {
            if (i != subtileIndex)
                uv[static_cast<std::size_t>(i)] = (uv[static_cast<std::size_t>(i)] + corner) * 0.5f;
        }
    }
    uvList->insert(uvList->end(), uv.begin(), uv.end());
}

// Rebuilds just the colour buffer, in step with the vertices of the last fill. Brushes are asked
// for subtiles again to learn the quad count, but not refreshed. As no fill is marked, a
// RegisterAnimatedBrush call made from GetSubtiles has no effect here.
void TilemapChunk::UpdateColors() {
    MeshBuffers& buffers = s_buffers.get();
    if (!buffers.created) {
        buffers.colors.reserve(4 * tileDataList.size());
    }
    buffers.colors.clear();
    // Without a colour list the buffer stays empty, and UpdateMesh passes that empty list to the
    // mesh.
    if (!tileColorList) return;
    const eng::Ref<tilemap::Tileset> tilesetRef = Tileset();
    const tilemap::Tileset* set = tilesetRef.Get();
    if (set == nullptr) return;
    const eng::Ref<GridweaveTilemap> tilemapRef = parentTilemap;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t index = static_cast<std::size_t>(x + y * width);
            const std::uint32_t word = tileDataList[index];
            if (word == TileData::kEmpty || index >= tileColorList->size()) continue;
            const TileColor32& color = (*tileColorList)[index];
            const Tile* tile = set->GetTile(tilemap::Tileset::TileIdOf(word));
            const int brushId = BrushBitsOf(word);
            const eng::Ref<TilesetBrush> brushRef =
                brushId != 0 ? set->FindBrush(brushId) : eng::Ref<TilesetBrush>();
            TilesetBrush* brush = brushRef.Get();
            if (brush != nullptr) {
                if (const std::optional<std::vector<std::uint32_t>> subtiles =
                        brush->GetSubtiles(tilemapRef, gridPosX + x, gridPosY + y, word)) {
                    const int count = std::min(static_cast<int>(subtiles->size()), 4);
                    for (int i = 0; i < count; ++i) AppendSubtileColors(buffers.colors, color, i);
                    continue;
                }
            }
            if (tile != nullptr && TileDrawn(*tile, brush)) AppendCellColors(buffers.colors, color);
        }
    }
}

// Reverses which quad is drawn first by swapping whole groups of six indices from both ends.
// Vertices do not move, so colours, UVs and animated entries keep their indices.
void TilemapChunk::ReverseQuadOrder() {
    const GridweaveTilemap* tilemap = parentTilemap.Get();
    if (tilemap == nullptr || tilemap->tileSortOrder != TileSortOrder::Reversed) return;
    std::vector<int>& triangles = s_buffers.get().triangles;
    const std::size_t quads = triangles.size() / 6;
    // j is one past the right-hand quad. With three quads, 0 and 2 trade places and the loop stops
    // at the middle one; with none or one it does not run.
    for (std::size_t i = 0, j = quads; i + 1 < j; ++i, --j) {
        std::swap_ranges(triangles.begin() + static_cast<std::ptrdiff_t>(6 * i),
                         triangles.begin() + static_cast<std::ptrdiff_t>(6 * i + 6),
                         triangles.begin() + static_cast<std::ptrdiff_t>(6 * (j - 1)));
    }
}

void TilemapChunk::FillTangents(eng::Mesh& mesh) {
    std::vector<eng::Vector4>& tangents = s_buffers.get().tangents;
    // All quads lie flat in the XY plane, so one tangent along X serves every vertex. The count is
    // read from the mesh, which must already have its vertices.
    tangents.assign(static_cast<std::size_t>(mesh.vertexCount()), eng::Vector4(1.0f, 0.0f, 0.0f, -1.0f));
    mesh.SetTangents(tangents);
}

// ---- animated tiles ----

void TilemapChunk::RegisterAnimatedBrush(eng::Ref<TilesetBrush> brush, int subtileIndex) {
    TilemapChunk* chunk = CurrentFillChunk().Get();
    if (chunk == nullptr) return;
    const int vertexIndex = s_tileVertexIndex.get() + (subtileIndex >= 0 ? 4 * subtileIndex : 0);
    chunk->animatedTiles.push_back({vertexIndex, subtileIndex, std::move(brush)});
}

// Writes each brush's current frame over the UVs kept from the last fill and sends the list to the
// mesh once at the end. Positions, triangles and colours are not touched, so no rebuild is needed.
void TilemapChunk::UpdateAnimatedTiles() {
    if (!uvList) return;
    std::vector<eng::Vector2>& uvs = *uvList;
    const float padding = InnerPadding();
    for (const AnimatedTileEntry& entry : animatedTiles) {
        TilesetBrush* brush = entry.brush.Get();
        // An entry whose quad was never drawn has no UVs to rewrite.
        if (brush == nullptr || entry.vertexIndex < 0 ||
            static_cast<std::size_t>(entry.vertexIndex) + 4 > uvs.size()) {
            continue;
        }
        const std::array<eng::Vector2, 4> uv = brush->GetAnimUVWithPadding(padding);
        const std::size_t base = static_cast<std::size_t>(entry.vertexIndex);
        if (entry.subtileIndex >= 0 && entry.subtileIndex < 4) {
            // Same quarter rule as in ProcessTileQuad: the subtile's own corner stays and the
            // other three move halfway to it.
            const eng::Vector2 corner = uv[static_cast<std::size_t>(entry.subtileIndex)];
            for (std::size_t j = 0; j < 4; ++j) {
                uvs[base + j] = static_cast<int>(j) == entry.subtileIndex ? corner : (uv[j] + corner) * 0.5f;
            }
        } else {
            for (std::size_t j = 0; j < 4; ++j) uvs[base + j] = uv[j];
        }
    }
    // The list has been updated even if there is no mesh to receive it.
    if (meshFilter == nullptr) return;
    if (eng::Mesh* mesh = meshFilter->sharedMesh().Get()) mesh->SetUVs(0, uvs);
}

}  // namespace tilemap
