#pragma once

namespace foundation {

// The fixed texts of save locations. They are joined by plain concatenation:
//   <persistent data path>/SaveData/<folder name>/<file name>.save
// The base folder carries its own leading separator, so it appends directly to the data path.
class SavePaths {
public:
    static constexpr char BaseFolder[] = "/SaveData/";
    static constexpr char FolderSeparator[] = "/";
    static constexpr char SaveFileExtension[] = ".save";
};

}  // namespace foundation
