#include "demo/levels/LevelBuilder.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "character/PlatformLayers.h"
#include "combat/pickups/PickableItem.h"
#include "demo/RegisterAll.h"
#include "demo/assets/GameAssets.h"
#include "demo/levels/LevelParser.h"
#include "demo/levels/LevelTiles.h"
#include "demo/prefabs/LevelObjects.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/PrefabRegistry.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TileFlags.h"
#include "tilemap/tileset/Tileset.h"

namespace demo::levels {

namespace {

using assets::TileId;
using tilemap::TileCollisionShapeType;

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
    std::optional<Placement> end;
    for (const Placement& marker : level.markers) {
        if (marker.name != LevelObjectLayout::kPlatformEnd || marker.y != platform.y ||
            marker.x <= platform.x)
            continue;
        if (!end || marker.x < end->x) end = marker;
    }
    return end;
}

void SetPolygon(tilemap::Tileset& tileset, TileId id, std::vector<eng::Vector2> outline) {
    tilemap::TileCollisionShape& shape = tileset.tiles[static_cast<std::size_t>(id)].collisionShape;
    shape.shapeType = TileCollisionShapeType::Polygon;
    shape.vertices = std::move(outline);
}

struct LayerSettings {
    const char* name;
    int layer;
    bool colliders;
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
    map->SetCellSize({1.0f, 1.0f});
    map->SetTileset(tileset);
    map->colliderType = settings.colliders ? tilemap::ColliderType::Collider2D : tilemap::ColliderType::None;
    map->collider2DType = tilemap::Collider2DType::EdgeCollider2D;
    map->SetPixelSnap(true);
    map->SetSortingLayerID(eng::SortingLayer::NameToID(settings.sortingLayer));
    object->SetActive(true);
    return map;
}

void Fill(const ParsedLevel& level, tilemap::GridweaveTilemap& map,
          const std::function<std::optional<TileChoice>(const ParsedLevel&, int, int)>& tileAt) {
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            const std::optional<TileChoice> choice = tileAt(level, x, y);
            if (!choice) continue;
            const tilemap::TileFlags flags =
                choice->flipHorizontal ? tilemap::TileFlags::FlipHorizontal : tilemap::TileFlags::None;
            map.SetTileData(x, y, tilemap::TileData::Compose(static_cast<int>(choice->tile), 0, flags));
        }
    }
    map.UpdateMesh();
}

}  // namespace

eng::Vector3 CellCentre(int x, int y) {
    return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.0f};
}

eng::Ref<tilemap::Tileset> MakeLevelTileset() {
    const assets::GameAssets& assets = assets::RegisterAssets();
    const eng::Ref<tilemap::Tileset> tileset = eng::ScriptableObject::CreateInstance<tilemap::Tileset>();
    tileset->SetName("LevelTiles");
    tileset->atlasTexture = assets.tiles.texture;
    tileset->tilePxSize = {static_cast<float>(assets::kTilePixels), static_cast<float>(assets::kTilePixels)};
    tileset->SetPixelsPerUnit(static_cast<float>(assets::kTilePixels));
    tileset->Slice();

    for (const TileId id : {TileId::GroundTopLeft, TileId::GroundTop, TileId::GroundTopRight,
                            TileId::GroundLeft, TileId::GroundFill, TileId::GroundRight,
                            TileId::GroundBottomLeft, TileId::GroundBottom, TileId::GroundBottomRight}) {
        tileset->tiles[static_cast<std::size_t>(id)].collisionShape.shapeType =
            TileCollisionShapeType::FullCell;
    }
    // Outlines run clockwise in the unit cell: the two halves of a 2:1 ramp rising to the right.
    SetPolygon(*tileset, TileId::SlopeLow, {{0.0f, 0.0f}, {1.0f, 0.5f}, {1.0f, 0.0f}});
    SetPolygon(*tileset, TileId::SlopeHigh, {{0.0f, 0.0f}, {0.0f, 0.5f}, {1.0f, 1.0f}, {1.0f, 0.0f}});
    const float slabBottom =
        1.0f - static_cast<float>(LevelLayerLayout::kSlabPixels) / static_cast<float>(assets::kTilePixels);
    for (const TileId id : {TileId::SlabLeft, TileId::SlabMiddle, TileId::SlabRight}) {
        SetPolygon(*tileset, id, {{0.0f, slabBottom}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, slabBottom}});
    }
    return tileset;
}

std::string CheckLevel(const ParsedLevel& level, std::string_view source) {
    for (const LegendEntry& entry : level.legend) {
        if (entry.kind == CellKind::Prefab && !IsLevelObjectPrefab(entry.name)) {
            return Fault(source, entry.line, "unknown prefab '" + entry.name + "'");
        }
    }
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
        for (const Placement& placement : level.PlacementsOf(LevelObjectLayout::kCheckpoint)) {
            if (placement.x < spawn->x) return Fault(source, line, "a checkpoint lies before the spawn");
        }
    }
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
    if (const std::string fault = CheckLevel(level, source); !fault.empty()) {
        eng::Debug::LogError(fault);
        return std::nullopt;
    }
    RegisterLevelObjectPrefabs();

    BuiltLevel built;
    built.root = eng::GameObject::Create(level.name.empty() ? std::string("Level") : level.name);
    const float width = static_cast<float>(level.width);
    const float height = static_cast<float>(level.height);
    built.bounds = eng::Bounds({width * 0.5f, height * 0.5f, 0.0f}, {width, height, 0.0f});

    const eng::Ref<tilemap::Tileset> tileset = MakeLevelTileset();
    using character::PlatformLayers;
    built.background = MakeTilemap(
        built.root, tileset, {LevelLayerLayout::kBackgroundName, 0, false, SortingLayerNames::kBackground});
    built.background->SetParallaxFactor(LevelLayerLayout::kBackgroundParallax);
    built.ground = MakeTilemap(
        built.root, tileset,
        {LevelLayerLayout::kGroundName, PlatformLayers::Platforms, true, SortingLayerNames::kGround});
    built.oneWay = MakeTilemap(
        built.root, tileset,
        {LevelLayerLayout::kOneWayName, PlatformLayers::OneWayPlatforms, true, SortingLayerNames::kGround});
    Fill(level, *built.background, BackgroundTileAt);
    Fill(level, *built.ground, GroundTileAt);
    Fill(level, *built.oneWay, OneWayTileAt);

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
            SetPlatformPath(copy, {static_cast<float>(end.x - placement.x), 0.0f, 0.0f});
        }
        if (placement.role == PlacementRole::Spawn) built.spawn = copy->transform()->position();
        built.objects.push_back(copy);
    }
    return built;
}

std::optional<BuiltLevel> BuildLevelFromText(std::string_view text, std::string_view source) {
    const LevelParseResult parsed = ParseLevel(text, source);
    if (!parsed) {
        eng::Debug::LogError(parsed.error);
        return std::nullopt;
    }
    return BuildLevel(*parsed.level, source);
}

}  // namespace demo::levels
