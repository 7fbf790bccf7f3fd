/*
 * Turns a parsed map into scene objects, driven by the legend. BuildLevel checks the level, makes
 * one tileset shared by the four tilemaps, fills those cell by cell, runs the area builders and
 * last places the prefabs. Tile prefab entries get tiles of their own appended to the tileset
 * before filling, and their indices travel in a vector parallel to the legend. CheckLevel must
 * have passed before anything is built, because the later steps dereference the area builders and
 * platform markers it looked for without testing them again.
 */
#include "demo/levels/LevelBuilder.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "character/PlatformLayers.h"
#include "combat/pickups/PickableItem.h"
#include "demo/RegisterAll.h"
#include "demo/assets/GameAssets.h"
#include "demo/levels/LevelAreas.h"
#include "demo/levels/LevelBrushes.h"
#include "demo/levels/LevelParser.h"
#include "demo/levels/LevelTiles.h"
#include "demo/prefabs/LevelObjects.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color32.h"
#include "engine/math/Quaternion.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/PrefabRegistry.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileFlags.h"
#include "tilemap/TilemapGroup.h"
#include "tilemap/brushes/AnimatedBrush.h"
#include "tilemap/brushes/FourNeighbourBrush.h"
#include "tilemap/brushes/RandomBrush.h"
#include "tilemap/tileset/Tileset.h"
#include "tilemap/tools/TilemapVertexPaint.h"

namespace demo::levels {

namespace {

using assets::TileId;
using tilemap::TileCollisionShapeType;

// Returns the first match in legend order, or null. The pointer aims into the level's own legend,
// so it lasts no longer than the level.
const LegendEntry* EntryNamed(const ParsedLevel& level, CellKind kind, std::string_view name) {
    for (const LegendEntry& entry : level.legend) {
        if (entry.kind == kind && entry.name == name) return &entry;
    }
    return nullptr;
}

std::string Fault(std::string_view source, int line, const std::string& reason) {
    return std::string(source) + ":" + std::to_string(line) + ": " + reason;
}

// The PlatformEnd marker a moving platform travels to: the nearest one to its right in its row.
std::optional<Placement> PlatformEndOf(const ParsedLevel& level, const Placement& platform) {
    // Keeps the closest candidate while scanning markers in any order: for a platform at x 10 with
    // markers at 4, 18 and 14 in its row, 4 is skipped, 18 is taken, then 14 replaces it. A marker
    // in the platform's own column does not count.
    std::optional<Placement> end;
    for (const Placement& marker : level.markers) {
        if (marker.name != LevelObjectLayout::kPlatformEnd || marker.y != platform.y ||
            marker.x <= platform.x)
            continue;
        if (!end || marker.x < end->x) end = marker;
    }
    return end;
}

// Indexes the tile list by id, so the tileset must already be sliced.
void SetPolygon(tilemap::Tileset& tileset, TileId id, std::vector<eng::Vector2> outline) {
    tilemap::TileCollisionShape& shape = tileset.tiles[static_cast<std::size_t>(id)].collisionShape;
    shape.shapeType = TileCollisionShapeType::Polygon;
    shape.vertices = std::move(outline);
}

// What differs between the four tilemaps; everything else is set alike in MakeTilemap.
struct LayerSettings {
    const char* name;
    int layer;
    bool colliders;
    // Looked up by name and turned into an id when the tilemap is made.
    const char* sortingLayer;
};

eng::Ref<tilemap::GridweaveTilemap> MakeTilemap(const eng::Ref<eng::GameObject>& root,
                                                const eng::Ref<tilemap::Tileset>& tileset,
                                                const LayerSettings& settings) {
    // Built inactive, so the tilemap wakes with its settings in place.
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create(settings.name);
    object->SetActive(false);
    object->transform()->SetParent(root->transform(), false);
    object->SetLayer(settings.layer);
    const eng::Ref<tilemap::GridweaveTilemap> map = object->AddComponent<tilemap::GridweaveTilemap>();
    // One world unit a cell, the scale that CellCentre, the area rectangles and the level bounds
    // also assume.
    map->SetCellSize({1.0f, 1.0f});
    map->SetTileset(tileset);
    map->colliderType = settings.colliders ? tilemap::ColliderType::Collider2D : tilemap::ColliderType::None;
    map->collider2DType = tilemap::Collider2DType::EdgeCollider2D;
    map->SetPixelSnap(true);
    map->SetSortingLayerID(eng::SortingLayer::NameToID(settings.sortingLayer));
    // A tilemap added under its parent hears of no parent change.
    map->parentTilemapGroup = root->GetComponent<tilemap::TilemapGroup>();
    object->SetActive(true);
    return map;
}

using TileAt = std::function<std::optional<TileChoice>(const ParsedLevel&, int, int)>;

// The word a legend entry paints on a layer: a brush cell's brush id with its preview tile, or the tile
// of a tile prefab entry; none for other entries or another layer.
std::optional<std::uint32_t> PaintedWord(const LegendEntry& entry, std::string_view layer,
                                         const tilemap::Tileset& tileset, const std::vector<int>& prefabTiles,
                                         std::size_t entryIndex) {
    // No word here means the caller falls back to its tile function for the cell.
    if (entry.layer != layer) return std::nullopt;
    if (entry.kind == CellKind::TilePrefab) {
        // The index is read for tile prefab entries alone, since for other entries the vector
        // holds 0, which is also a real tile's index.
        return tilemap::TileData::Compose(prefabTiles[entryIndex], 0, tilemap::TileFlags::None);
    }
    // One branch is a temporary, so the whole conditional yields a temporary string; binding it to
    // this reference keeps it alive until the function returns.
    const std::string& brushName = entry.kind == CellKind::Brush  ? entry.name
                                   : entry.kind == CellKind::Area ? entry.areaBrush
                                                                  : std::string();
    // Reached by an area that names no brush, as well as by kinds that never paint.
    if (brushName.empty()) return std::nullopt;
    const int id = LevelBrushId(tileset, brushName);
    const eng::Ref<tilemap::TilesetBrush> brush = tileset.FindBrush(id);
    if (brush == nullptr) return std::nullopt;
    // The preview tile fills the tile part of the word, beside the id of the brush that picks the
    // cell's tile.
    const int tile = tilemap::Tileset::TileIdOf(brush->PreviewTileData());
    return tilemap::TileData::Compose(tile, id, tilemap::TileFlags::None);
}

// Looks at the level's brush name, not the tileset brush id: "Ground" and "CaveGround" paint with
// the same id, so the difference between them survives only in the legend.
bool IsShaded(const LegendEntry& entry) {
    const std::string& brushName = entry.kind == CellKind::Area ? entry.areaBrush : entry.name;
    if (entry.kind != CellKind::Brush && entry.kind != CellKind::Area) return false;
    const LevelBrush* brush = FindLevelBrush(brushName);
    return brush != nullptr && brush->shaded;
}

// Writes the layer's cells, then makes its meshes and colliders. A layer with brush cells takes the
// map's rectangle as its bounds first, so brushes see the same bounds from the first fill on.
void Fill(const ParsedLevel& level, const eng::Ref<tilemap::GridweaveTilemap>& map, std::string_view layer,
          const TileAt& tileAt, const std::vector<int>& prefabTiles) {
    tilemap::GridweaveTilemap& tiles = *map;
    const tilemap::Tileset& tileset = *tiles.Tileset();
    bool painted = false;
    // One legend entry naming the layer is enough, even if no cell of the map uses it.
    for (const LegendEntry& entry : level.legend) painted = painted || entry.layer == layer;
    // Bounds are inclusive: a 48 x 16 map gives (0, 0) to (47, 15).
    if (painted) tiles.SetMapBounds(0, 0, level.width - 1, level.height - 1);
    // Cells hold legend indices, row after row: with a width of 48, cell (3, 2) is element 2 * 48
    // + 3 = 99.
    const auto cellIndex = [&level](int x, int y) {
        return level.cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(level.width) +
                           static_cast<std::size_t>(x)];
    };
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            if (painted) {
                const std::size_t entry = cellIndex(x, y);
                // A painted word wins over the tile function, which is not asked for that cell.
                if (const std::optional<std::uint32_t> word =
                        PaintedWord(level.legend[entry], layer, tileset, prefabTiles, entry)) {
                    tiles.SetTileData(x, y, *word);
                    continue;
                }
            }
            // The water layer passes no function, so its unpainted cells stay empty.
            const std::optional<TileChoice> choice = tileAt ? tileAt(level, x, y) : std::nullopt;
            if (!choice) continue;
            const tilemap::TileFlags flags =
                choice->flipHorizontal ? tilemap::TileFlags::FlipHorizontal : tilemap::TileFlags::None;
            tiles.SetTileData(x, y, tilemap::TileData::Compose(static_cast<int>(choice->tile), 0, flags));
        }
    }
    // Shading is a second pass because a stroke reaches corners shared with neighbouring cells,
    // and by now all of the layer's cells are written.
    if (painted) {
        const eng::Color& shade = LevelLayerLayout::kShadeColor;
        for (int y = 0; y < level.height; ++y) {
            for (int x = 0; x < level.width; ++x) {
                const LegendEntry& entry = level.legend[cellIndex(x, y)];
                if (entry.layer != layer || !IsShaded(entry)) continue;
                // A cell's corners lie about 0.71 from its centre and the next ones about 1.58, so
                // a radius of 0.75 takes just its own four corner points. Strokes multiply: a red
                // value of 1 becomes 0.64 where two shaded cells meet and about 0.41 where four
                // do.
                tilemap::TilemapVertexPaint::VertexPaint(
                    map, {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f},
                    LevelLayerLayout::kShadeRadius, shade, tilemap::TileColorBlendMode::Multiply, true,
                    nullptr);
            }
        }
    }
    // Left until the cells and corner colours are final, so meshes and colliders are made from the
    // finished layer.
    tiles.UpdateMesh();
}

// One tile per tile prefab entry, after the atlas's: not drawn, its prefab placed by the chunk. Indexed
// by legend entry (0 for other entries).
std::vector<int> AddTilePrefabTiles(const ParsedLevel& level, tilemap::Tileset& tileset) {
    std::vector<int> tiles(level.legend.size(), 0);
    for (std::size_t i = 0; i < level.legend.size(); ++i) {
        const LegendEntry& entry = level.legend[i];
        if (entry.kind != CellKind::TilePrefab) continue;
        tilemap::Tile tile;
        // Reads the registry, so the level object prefabs have to be registered before this runs.
        tile.prefabData.prefab = eng::PrefabRegistry::Get(entry.name);
        tile.prefabData.showTileWithPrefab = false;
        // Taken before the push, so it is the index the new tile is about to get. The atlas has 32
        // tiles, ids 0 to 31, so the first tile prefab entry gets 32 and the next 33.
        tiles[i] = static_cast<int>(tileset.tiles.size());
        tileset.tiles.push_back(std::move(tile));
    }
    return tiles;
}

// Registers one tileset brush per brush kind. The names given here are the ones LevelBrushId
// searches for, so the two must change together.
void AddBrushes(const eng::Ref<tilemap::Tileset>& owner) {
    tilemap::Tileset& tileset = *owner;
    using tilemap::TileData::Compose;
    // A plain tile word with brush id 0 and no flags, the form in which the brushes hold their
    // tiles.
    const auto word = [](assets::TileId id) {
        return Compose(static_cast<int>(id), 0, tilemap::TileFlags::None);
    };

    const auto ground = eng::ScriptableObject::CreateInstance<tilemap::FourNeighbourBrush>();
    ground->SetName("Ground");
    ground->tileset = owner;
    // The ground runs on past the map's edges.
    ground->autotilingMode = static_cast<int>(tilemap::AutotilingMode::Self) |
                             static_cast<int>(tilemap::AutotilingMode::TilemapBounds);
    // The mask is the array index: a cell with ground to its east and south has mask 2 + 4 = 6,
    // which picks GroundTopLeft.
    for (std::size_t mask = 0; mask < kGroundBrushTiles.size(); ++mask)
        ground->neighbourTiles[mask] = word(kGroundBrushTiles[mask]);
    tileset.AddBrush(ground);

    const auto water = eng::ScriptableObject::CreateInstance<tilemap::AnimatedBrush>();
    water->SetName("Water");
    water->tileset = owner;
    water->animFPS = LevelLayerLayout::kWaterFramesPerSecond;
    // The order of insertion is the order of play. At 4 frames a second the three frames repeat
    // every 0.75 seconds.
    for (const TileId id : {TileId::Water0, TileId::Water1, TileId::Water2})
        water->animFrames.push_back({word(id), {}});
    tileset.AddBrush(water);

    const auto backdrop = eng::ScriptableObject::CreateInstance<tilemap::RandomBrush>();
    backdrop->SetName("Backdrop");
    backdrop->tileset = owner;
    // Tiles and weights are paired by index, so both arrays need the same order and length. With
    // weights 6, 2 and 1, Backdrop0 is picked about two times in three and Backdrop2 about one
    // time in nine.
    for (std::size_t i = 0; i < LevelLayerLayout::kBackdropTiles.size(); ++i) {
        backdrop->RandomTileList.push_back(
            {word(LevelLayerLayout::kBackdropTiles[i]), LevelLayerLayout::kBackdropWeights[i]});
    }
    // The list was filled directly, so the brush is told that any order it worked out from the
    // list no longer holds.
    backdrop->InvalidateSortedList();
    tileset.AddBrush(backdrop);
}

}  // namespace

// Cell (3, 2) gives (3.5, 2.5, 0).
eng::Vector3 CellCentre(int x, int y) {
    return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f};
}

eng::Ref<tilemap::Tileset> MakeLevelTileset() {
    const assets::GameAssets& assets = assets::RegisterAssets();
    const eng::Ref<tilemap::Tileset> tileset = eng::ScriptableObject::CreateInstance<tilemap::Tileset>();
    tileset->SetName("LevelTiles");
    tileset->atlasTexture = assets.tiles.texture;
    tileset->tilePxSize = {static_cast<float>(assets::kTilePixels), static_cast<float>(assets::kTilePixels)};
    // Sixteen texels a unit makes a 16-texel tile one unit wide, which fills a tilemap cell
    // exactly.
    tileset->SetPixelsPerUnit(static_cast<float>(assets::kTilePixels));
    // Needs the texture and tile size set above, and makes the tiles that the code below indexes
    // by id.
    tileset->Slice();

    for (const TileId id : {TileId::GroundTopLeft, TileId::GroundTop, TileId::GroundTopRight,
                            TileId::GroundLeft, TileId::GroundFill, TileId::GroundRight,
                            TileId::GroundBottomLeft, TileId::GroundBottom, TileId::GroundBottomRight}) {
        tileset->tiles[static_cast<std::size_t>(id)].collisionShape.shapeType =
            TileCollisionShapeType::FullCell;
    }
    // Outlines run clockwise in the unit cell: the two halves of a 2:1 ramp rising to the right.
    SetPolygon(*tileset, TileId::SlopeLow, {{0.0f, 0.0f}, {1.0f, 0.5f}, {1.0f, 0.0f}});
    // Its left edge starts at 0.5, where the low half ends, so a low tile followed by a high one
    // forms one straight surface rising from 0 to 1 over two cells.
    SetPolygon(*tileset, TileId::SlopeHigh, {{0.0f, 0.0f}, {0.0f, 0.5f}, {1.0f, 1.0f}, {1.0f, 0.0f}});
    // The lower edge of the colliding band: 1 - 6 / 16 = 0.625 of the cell's height.
    const float slabBottom =
        1.0f - static_cast<float>(LevelLayerLayout::kSlabPixels) / static_cast<float>(assets::kTilePixels);
    for (const TileId id : {TileId::SlabLeft, TileId::SlabMiddle, TileId::SlabRight}) {
        SetPolygon(*tileset, id, {{0.0f, slabBottom}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, slabBottom}});
    }
    for (const TileId id : kGroundBrushTiles) {
        tileset->tiles[static_cast<std::size_t>(id)].collisionShape.shapeType =
            TileCollisionShapeType::FullCell;
    }
    // Passes the owning reference, not a plain one, because the brushes point back at their
    // tileset.
    AddBrushes(tileset);
    return tileset;
}

// Goes through the kind, not the name, to find the tileset brush: "CaveGround" is an autotile
// brush, so it gets the id of "Ground".
int LevelBrushId(const tilemap::Tileset& tileset, std::string_view levelBrushName) {
    const LevelBrush* brush = FindLevelBrush(levelBrushName);
    if (brush == nullptr) return 0;
    const char* name = brush->kind == BrushKind::Autotile   ? "Ground"
                       : brush->kind == BrushKind::Animated ? "Water"
                                                            : "Backdrop";
    const int id = tileset.FindBrushIdByName(name);
    // A failed search is negative; it becomes 0, the same answer as for an unknown level brush.
    return id < 0 ? 0 : id;
}

// Walks the legend first, then the spawn, then the moving platforms, and stops at the first fault.
// Legend entries are checked even if no cell uses them.
std::string CheckLevel(const ParsedLevel& level, std::string_view source) {
    for (const LegendEntry& entry : level.legend) {
        const bool prefab = entry.kind == CellKind::Prefab || entry.kind == CellKind::TilePrefab;
        // The level's own prefabs are asked for by name because BuildLevel registers them after
        // this check, so the registry may not hold them yet.
        if (prefab && !IsLevelObjectPrefab(entry.name) && !eng::PrefabRegistry::Contains(entry.name)) {
            return Fault(source, entry.line, "unknown prefab '" + entry.name + "'");
        }
        if (entry.kind == CellKind::Area && !HasAreaBuilder(entry.name)) {
            return Fault(source, entry.line, "no area builder for '" + entry.name + "'");
        }
    }
    // A map without a spawn passes.
    const std::optional<Placement> spawn = level.Spawn();
    if (spawn) {
        // The level manager starts the player at the first checkpoint along the level.
        const LegendEntry* spawnEntry = nullptr;
        for (const LegendEntry& entry : level.legend) {
            if (entry.role == PlacementRole::Spawn) spawnEntry = &entry;
        }
        const int line = spawnEntry != nullptr ? spawnEntry->line : 0;
        if (spawn->name != LevelObjectLayout::kCheckpoint) {
            return Fault(source, line, "the spawn must be a " + std::string(LevelObjectLayout::kCheckpoint));
        }
        // Only columns are compared. The spawn is in this list itself and passes, as does a
        // checkpoint straight above it; with the spawn at x 3, one at x 2 is a fault.
        for (const Placement& placement : level.PlacementsOf(LevelObjectLayout::kCheckpoint)) {
            if (placement.x < spawn->x) return Fault(source, line, "a checkpoint lies before the spawn");
        }
    }
    // Uses the same search as BuildLevel, which then takes the marker for granted.
    for (const Placement& placement : level.PlacementsOf(LevelObjectLayout::kMovingPlatform)) {
        if (!PlatformEndOf(level, placement)) {
            const LegendEntry* entry =
                EntryNamed(level, CellKind::Prefab, LevelObjectLayout::kMovingPlatform);
            return Fault(source, entry != nullptr ? entry->line : 0,
                         "a moving platform has no " + std::string(LevelObjectLayout::kPlatformEnd) +
                             " marker to its right in its row");
        }
    }
    return {};
}

std::optional<BuiltLevel> BuildLevel(const ParsedLevel& level, std::string_view source) {
    // Nothing has been created at this point, so a faulty level leaves no objects behind in the
    // scene.
    if (const std::string fault = CheckLevel(level, source); !fault.empty()) {
        eng::Debug::LogError(fault);
        return std::nullopt;
    }
    // Has to come before the tile prefab tiles and the placements, which both fetch prefabs from
    // the registry.
    RegisterLevelObjectPrefabs();

    BuiltLevel built;
    built.root = eng::GameObject::Create(level.name.empty() ? std::string("Level") : level.name);
    const float width = static_cast<float>(level.width);
    const float height = static_cast<float>(level.height);
    // Given as centre and size: a 48 x 16 map is centred on (24, 8).
    built.bounds = eng::Bounds({width * 0.5f, height * 0.5f, 0.0f}, {width, height, 0.0f});

    // A fresh tileset for each build, so the tiles appended next belong to this level alone.
    const eng::Ref<tilemap::Tileset> tileset = MakeLevelTileset();
    const std::vector<int> prefabTiles = AddTilePrefabTiles(level, *tileset);
    const eng::Ref<eng::GameObject> group = eng::GameObject::Create(LevelLayerLayout::kGroupName);
    group->transform()->SetParent(built.root->transform(), false);
    // Added before the tilemaps, since MakeTilemap reads this component from their parent.
    built.tilemaps = group->AddComponent<tilemap::TilemapGroup>();
    using character::PlatformLayers;
    built.background = MakeTilemap(
        group, tileset, {LevelLayerLayout::kBackgroundName, 0, false, SortingLayerNames::kBackground});
    built.background->SetParallaxFactor(LevelLayerLayout::kBackgroundParallax);
    built.ground = MakeTilemap(
        group, tileset,
        {LevelLayerLayout::kGroundName, PlatformLayers::Platforms, true, SortingLayerNames::kGround});
    built.oneWay = MakeTilemap(
        group, tileset,
        {LevelLayerLayout::kOneWayName, PlatformLayers::OneWayPlatforms, true, SortingLayerNames::kGround});
    built.water =
        MakeTilemap(group, tileset, {LevelLayerLayout::kWaterName, 0, false, SortingLayerNames::kForeground});
    // Runs once all four tilemaps exist, so the group can list the complete set.
    built.tilemaps->RefreshTilemapList();
    Fill(level, built.background, kBackgroundLayer, BackgroundTileAt, prefabTiles);
    Fill(level, built.ground, kGroundLayer, GroundTileAt, prefabTiles);
    Fill(level, built.oneWay, kOneWayLayer, OneWayTileAt, prefabTiles);
    Fill(level, built.water, kWaterLayer, nullptr, prefabTiles);

    for (const ParsedArea& area : level.areas) {
        const eng::Rect rect(static_cast<float>(area.x), static_cast<float>(area.y),
                             static_cast<float>(area.width), static_cast<float>(area.height));
        // Built inactive, so it wakes with what its builder added.
        const eng::Ref<eng::GameObject> object = eng::GameObject::Create(area.name);
        object->SetActive(false);
        object->transform()->SetParent(built.root->transform(), false);
        // Placed before the builder runs, so the builder finds the object already at the area's
        // centre: cells from (10, 4), 6 wide and 3 high, give (13, 5.5).
        object->transform()->SetPosition({rect.center().x, rect.center().y, 0.0f});
        (*FindAreaBuilder(area.name))(*object, rect);
        object->SetActive(true);
        built.areas.push_back({area.name, area, rect, object});
    }

    for (const Placement& placement : level.prefabs) {
        const eng::Ref<eng::GameObject> prefab = eng::PrefabRegistry::Get(placement.name);
        const eng::Ref<eng::GameObject> copy =
            eng::Instantiate(prefab, CellCentre(placement.x, placement.y), eng::Quaternion::identity());
        copy->SetName(placement.name);
        // A pick hides the item and its parent, so pickups stay at the scene root.
        if (copy->GetComponent<combat::PickableItem>() == nullptr)
            copy->transform()->SetParent(built.root->transform(), true);
        if (placement.name == LevelObjectLayout::kMovingPlatform) {
            const Placement end = *PlatformEndOf(level, placement);
            // The path is an offset from the platform's own cell: from x 10 to a marker at x 16 it
            // is (6, 0, 0).
            SetPlatformPath(copy, {static_cast<float>(end.x - placement.x), 0.0f, 0.0f});
        }
        if (placement.role == PlacementRole::Spawn) built.spawn = copy->transform()->position();
        // Includes the pickups left out of the root, so this list reaches every placed copy.
        built.objects.push_back(copy);
    }
    return built;
}

// The same source name goes to the parser and the builder, so faults from either stage point at
// the same map.
std::optional<BuiltLevel> BuildLevelFromText(std::string_view text, std::string_view source) {
    const LevelParseResult parsed = ParseLevel(text, source);
    if (!parsed) {
        eng::Debug::LogError(parsed.error);
        return std::nullopt;
    }
    return BuildLevel(*parsed.level, source);
}

}  // namespace demo::levels
