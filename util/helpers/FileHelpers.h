#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/persist/Directory.h"

namespace util {

/// The file-system calls the folder search makes, replaceable so tests can count or script them.
class FolderSearchCalls {
public:
    virtual ~FolderSearchCalls() = default;
    /// The application's data folder (Application::dataPath by default).
    virtual std::string DataPath();
    /// Folders below `path` whose names match the pattern (Directory::GetDirectories by default).
    virtual std::vector<std::string> GetDirectories(const std::string& path, std::string_view pattern,
                                                    eng::SearchOption option);
};

/// Folder searches below the application's data folder.
class FileHelpers {
public:
    /// Returned by FindFolder when no folder matches.
    static constexpr std::string_view kFolderNotFound = "FolderNotFound";
    /// Put in place of the data folder's path by FindFolderRelative.
    static constexpr std::string_view kDataFolderReplacement = "Assets";

    /// The first folder of the recursive listing below the data folder whose name matches the pattern
    /// (`*` and `?` wildcards), or kFolderNotFound. With `report` set, no match logs an error and
    /// several matches a warning with their count; without it nothing is logged.
    static std::string FindFolder(std::string_view pattern, bool report);
    /// FindFolder without reporting, with every occurrence of the data folder's path replaced by
    /// kDataFolderReplacement.
    static std::string FindFolderRelative(std::string_view pattern);

    /// Replaces the calls until the static state is reset (null restores the defaults).
    static void SetFolderSearchCalls(std::shared_ptr<FolderSearchCalls> calls);
    static FolderSearchCalls& folderSearchCalls();
};

}  // namespace util
