#pragma once

#include <string_view>

namespace tilemap {

/// Fixed texts of the tilemap. Stored scenes and meshes depend on them, so they never change.
namespace TilemapConstants {

/// Between chunkX and chunkY in a chunk object's name: chunk (-1, 2) is "-1_2".
inline constexpr std::string_view kChunkNameSeparator = "_";
/// The sorting layer name a new tilemap starts with.
inline constexpr std::string_view kDefaultSortingLayerName = "Default";
/// Appended to the tilemap's name for a chunk's render mesh.
inline constexpr std::string_view kChunkMeshSuffix = "_mesh";
/// Appended to the tilemap's name for a chunk's collider mesh.
inline constexpr std::string_view kChunkColliderMeshSuffix = "_colmesh";
/// Appended to a material's name for its pixel-snapping copy.
inline constexpr std::string_view kPixelSnapMaterialSuffix = "_pixelSnap";
/// The material float and keyword that turn pixel snapping on.
inline constexpr std::string_view kPixelSnapProperty = "PixelSnap";
inline constexpr std::string_view kPixelSnapKeyword = "PIXELSNAP_ON";
/// Material properties the chunks set through their property block.
inline constexpr std::string_view kColorProperty = "_Color";
inline constexpr std::string_view kMainTexProperty = "_MainTex";
/// Editor commands after which the chunks make fresh meshes.
inline constexpr std::string_view kUndoRedoCommand = "UndoRedoPerformed";
inline constexpr std::string_view kDuplicateCommand = "Duplicate";

/// Text of a cell colour: a single colour "RGBA(255, 0, 0, 128)", four corners
/// "TileColor32(RGBA(...), RGBA(...), RGBA(...), RGBA(...))" in the order c0, c1, c2, c3.
inline constexpr std::string_view kColorOpen = "RGBA(";
inline constexpr std::string_view kTileColorOpen = "TileColor32(";
inline constexpr std::string_view kColorChannelSeparator = ", ";
inline constexpr std::string_view kColorClose = ")";

/// Sent to a tile prefab instance, with the cell it stands on, when it is created or placed again.
inline constexpr std::string_view kTilePrefabCreationMessage = "OnTilePrefabCreation";
/// The mesh of a tile prefab's mesh view.
inline constexpr std::string_view kTilePrefabMeshName = "TilePrefabMesh";
/// Between the parts of a tile sprite's key and name: tileset name, tile id, pixels per unit.
inline constexpr std::string_view kTileSpriteKeySeparator = "_";
/// Sent by a tilemap group's gizmo pass to its selected layer; nothing here handles it.
inline constexpr std::string_view kGroupSelectedLayerMessage = "OnGroupSelectedLayerGizmos";

// Warnings.
inline constexpr std::string_view kWarnInvalidDimensions = "TilemapChunk: invalid dimensions ";
inline constexpr std::string_view kWarnMultipleMaterials =
    "TilemapChunk: the renderer has more than one material; only the first is kept";
inline constexpr std::string_view kWarnCellOutOfRange = "GridweaveTilemap: cell out of the tilemap's range ";
inline constexpr std::string_view kWarnNonFinitePosition = "GridweaveTilemap: position is not finite ";
// Errors.
inline constexpr std::string_view kErrorRenderSize = "TilemapUtils: the map cannot be rendered at ";

/// A name already in use gets an opening text, a counter and a closing text: "A", "A (1)", "A (2)".
/// Shared by tile views and tile parameters.
inline constexpr std::string_view kUniqueNameOpen = " (";
inline constexpr std::string_view kUniqueNameClose = ")";
/// The text of a parameter of type None.
inline constexpr std::string_view kParameterNoneText = "None";
/// The name of autotiling group 0.
inline constexpr std::string_view kDefaultGroupName = "Default";

inline constexpr std::string_view kWarnParameterExists = "TypedParameterList: a parameter is already named ";
inline constexpr std::string_view kWarnSliceStep = "Tileset: the slice step is below one pixel: ";
inline constexpr std::string_view kWarnBrushOfOtherTileset =
    "Tileset: the brush belongs to another tileset: ";
inline constexpr std::string_view kErrorBrushLimit = "Tileset: no more brushes can be added; the limit is ";
/// Brush ids are 1..kMaxBrushId; 4095 is what the brush bits of the empty word read.
inline constexpr int kMaxBrushId = 4094;
inline constexpr std::string_view kWarnMissingBrush =
    "TilemapChunk: the tileset has no brush with this id; the cell is drawn as a plain tile: ";
/// Joins the parts of the missing-brush warning.
inline constexpr std::string_view kWarnSeparator = " | ";
inline constexpr std::string_view kErrorNestedFill =
    "TilemapChunk: a mesh fill was requested while another one runs; refused";

}  // namespace TilemapConstants

}  // namespace tilemap
