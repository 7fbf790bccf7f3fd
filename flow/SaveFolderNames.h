#pragma once

namespace flow {

/// The save folders of the game's saved records, one constant each, shared by the records' owners and
/// by the game manager's reset of every save.
struct SaveFolderNames {
    static constexpr const char* SoundSettings = "SoundSettings";
    static constexpr const char* WorldMap = "WorldMap";
    static constexpr const char* Achievements = "Achievements";
    static constexpr const char* Inventory = "Inventory";
    static constexpr const char* GameProgress = "GameProgress";
};

}  // namespace flow
