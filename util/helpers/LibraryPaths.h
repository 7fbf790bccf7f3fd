#pragma once

#include <string>
#include <string_view>

namespace util {

/// The helper library's own folder below the data folder, found on first use and cached.
class LibraryPaths {
public:
    /// The folder name searched for.
    static constexpr std::string_view kFolderName = "GeneralHelpers";
    static constexpr std::string_view kSubPathASuffix = "/Resources";
    static constexpr std::string_view kSubPathBSuffix = "/Settings";

    /// The cached folder (data folder part replaced); searched while the cache is empty. A failed
    /// search caches the non-empty fallback, so it is not repeated either.
    static std::string RootFolder();
    /// RootFolder followed by its suffix, without a separator of its own.
    static std::string SubPathA();
    static std::string SubPathB();
};

}  // namespace util
