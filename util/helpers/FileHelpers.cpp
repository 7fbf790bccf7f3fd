/*
 * Finds folders below the application's data path by a name pattern. FindFolder gets both the data
 * path and the folder list from the current FolderSearchCalls object, so installing another one
 * through SetFolderSearchCalls redirects the whole search. FindFolderRelative runs the same search
 * and swaps the data path in the result for kDataFolderReplacement.
 */
#include "util/helpers/FileHelpers.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/NumberText.h"

namespace util {

namespace {

std::shared_ptr<FolderSearchCalls>& Calls() {
    static eng::StaticState<std::shared_ptr<FolderSearchCalls>> calls;
    return *calls;
}

// Replaces every occurrence of `from` (non-empty) in `text`.
std::string ReplaceAll(std::string text, const std::string& from, std::string_view to) {
    // An empty text is found at every position, so the loop would never end.
    if (from.empty()) return text;
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Steps over the inserted text, so a replacement that contains `from` is not replaced
        // again.
        at += to.size();
    }
    return text;
}

}  // namespace

std::string FolderSearchCalls::DataPath() { return eng::Application::dataPath(); }

std::vector<std::string> FolderSearchCalls::GetDirectories(const std::string& path, std::string_view pattern,
                                                           eng::SearchOption option) {
    return eng::Directory::GetDirectories(path, pattern, option);
}

void FileHelpers::SetFolderSearchCalls(std::shared_ptr<FolderSearchCalls> calls) {
    // Passing null brings back the default, which folderSearchCalls creates on its next use.
    Calls() = std::move(calls);
}

FolderSearchCalls& FileHelpers::folderSearchCalls() {
    std::shared_ptr<FolderSearchCalls>& calls = Calls();
    if (calls == nullptr) calls = std::make_shared<FolderSearchCalls>();
    return *calls;
}

std::string FileHelpers::FindFolder(std::string_view pattern, bool report) {
    FolderSearchCalls& calls = folderSearchCalls();
    const std::vector<std::string> folders =
        calls.GetDirectories(calls.DataPath(), pattern, eng::SearchOption::AllDirectories);
    if (folders.empty()) {
        if (report) eng::Debug::LogError("FileHelpers: no folder matches '" + std::string(pattern) + "'");
        return std::string(kFolderNotFound);
    }
    if (folders.size() > 1 && report) {
        eng::Debug::LogWarning("FileHelpers: the pattern '" + std::string(pattern) + "' matches " +
                               eng::FormatInt(static_cast<std::int64_t>(folders.size())) +
                               " folders; using the first");
    }
    return folders.front();
}

std::string FileHelpers::FindFolderRelative(std::string_view pattern) {
    // Searches without logging, so neither a missing folder nor several matches are reported.
    // Without a match, kFolderNotFound goes through the same replacement.
    const std::string found = FindFolder(pattern, false);
    return ReplaceAll(found, folderSearchCalls().DataPath(), kDataFolderReplacement);
}

}  // namespace util
