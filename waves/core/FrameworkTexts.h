#pragma once

// Fixed texts of the waves framework. Reserved and placeholder names are never real names.
namespace waves::texts {

/// Stands for "no variable" or "no pool" in name fields.
inline constexpr const char* kNoneName = "-None-";
/// The category of pool items that name none.
inline constexpr const char* kDefaultCategory = "General";

/// Marks where an object's item name ends: pooled copies are named item name, separator, number and
/// closing text ("Crate [#3]"). Our prefab names never contain it.
inline constexpr const char* kInstanceMarker = " [#";
/// Begins with the marker, so every copy maps back to its prefab's item name.
inline constexpr const char* kInstanceSeparator = " [#";
inline constexpr const char* kInstanceClosing = "]";

/// The tag a killable accepts hits from by default.
inline constexpr const char* kDefaultTag = "Untagged";
/// The message a click sends to an object; killables, despawners and spawners handle it.
inline constexpr const char* kClickMessage = "OnClick";
/// The child of the level settings that holds one prefab pool per child.
inline constexpr const char* kPrefabPoolsHolderName = "PrefabPools";

}  // namespace waves::texts
