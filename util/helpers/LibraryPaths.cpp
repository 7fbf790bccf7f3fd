/*
 * Finds the library's folder through FileHelpers, keeps it in one shared cached string and builds
 * both sub-paths by appending a suffix to it.
 */
#include "util/helpers/LibraryPaths.h"

#include "engine/core/StaticState.h"
#include "util/helpers/FileHelpers.h"
#include "util/helpers/StringExtensions.h"

namespace util {

namespace {

std::string& Cache() {
    static eng::StaticState<std::string> cache;
    return *cache;
}

}  // namespace

std::string LibraryPaths::RootFolder() {
    std::string& cache = Cache();
    if (StringExtensions::IsNullOrEmpty(cache)) cache = FileHelpers::FindFolderRelative(kFolderName);
    return cache;
}

// After a failed search this gives "FolderNotFound/Resources".
std::string LibraryPaths::SubPathA() { return RootFolder() + std::string(kSubPathASuffix); }

std::string LibraryPaths::SubPathB() { return RootFolder() + std::string(kSubPathBSuffix); }

}  // namespace util
