#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/TestWorld.h"
#include "util/helpers/FileHelpers.h"
#include "util/helpers/LibraryPaths.h"

namespace {

using eng::LogType;
using eng::test::TestWorld;
using util::FileHelpers;
using util::LibraryPaths;

// Counts folder listings and answers them from a fixed table.
class CountingCalls : public util::FolderSearchCalls {
public:
    explicit CountingCalls(std::vector<std::string> folders) : _folders(std::move(folders)) {}
    std::string DataPath() override { return "/game/Data"; }
    // Returns the same table whatever is asked, so the tests check the recorded path, pattern and
    // option to know that the right search was made.
    std::vector<std::string> GetDirectories(const std::string& path, std::string_view pattern,
                                            eng::SearchOption option) override {
        ++listings;
        lastPath = path;
        lastPattern = std::string(pattern);
        allDirectories = option == eng::SearchOption::AllDirectories;
        return _folders;
    }
    int listings = 0;
    std::string lastPath;
    std::string lastPattern;
    bool allDirectories = false;

private:
    std::vector<std::string> _folders;
};

TEST(LibraryPaths, SearchesOnceBelowTheDataFolderAndCachesTheRelativePath) {
    // A cached root must not leak between tests: this one and the next expect different roots and
    // may run in the same process, each with a new world and new calls.
    TestWorld world;
    // Two folders match, and the first in the list decides the root.
    auto calls = std::make_shared<CountingCalls>(
        std::vector<std::string>{"/game/Data/Plugins/GeneralHelpers", "/game/Data/Old/GeneralHelpers"});
    FileHelpers::SetFolderSearchCalls(calls);

    // The data path "/game/Data" is replaced by "Assets", and the rest, "/Plugins/GeneralHelpers",
    // is kept.
    EXPECT_EQ(LibraryPaths::RootFolder(), "Assets/Plugins/GeneralHelpers");
    EXPECT_EQ(LibraryPaths::RootFolder(), "Assets/Plugins/GeneralHelpers");
    EXPECT_EQ(LibraryPaths::SubPathA(), "Assets/Plugins/GeneralHelpers/Resources");
    EXPECT_EQ(LibraryPaths::SubPathB(), "Assets/Plugins/GeneralHelpers/Settings");
    // Four reads, two of the root and two of paths below it, share one listing.
    EXPECT_EQ(calls->listings, 1);
    EXPECT_EQ(calls->lastPath, "/game/Data");
    EXPECT_EQ(calls->lastPattern, LibraryPaths::kFolderName);
    EXPECT_TRUE(calls->allDirectories);
}

TEST(LibraryPaths, NoMatchCachesTheFallbackSilently) {
    TestWorld world;  // fails the test on any logged error
    auto calls = std::make_shared<CountingCalls>(std::vector<std::string>{});
    FileHelpers::SetFolderSearchCalls(calls);
    EXPECT_EQ(LibraryPaths::RootFolder(), FileHelpers::kFolderNotFound);
    // The sub paths are appended to the fallback as well, so callers get a path that names no real
    // folder rather than an empty one.
    EXPECT_EQ(LibraryPaths::SubPathA(), std::string(FileHelpers::kFolderNotFound) + "/Resources");
    // A failed search is cached too; otherwise the second read would list again.
    EXPECT_EQ(calls->listings, 1);
}

// The flag changes only what is logged, not what is returned: an error for no match, a warning for
// several. The path comes back as listed, without the "Assets" prefix that LibraryPaths adds.
TEST(FileHelpers, FindFolderReportsOnlyWhenAsked) {
    TestWorld world;
    FileHelpers::SetFolderSearchCalls(std::make_shared<CountingCalls>(std::vector<std::string>{}));
    EXPECT_EQ(FileHelpers::FindFolder("Missing", false), FileHelpers::kFolderNotFound);
    world.log().Expect(LogType::Error, "'Missing'");
    EXPECT_EQ(FileHelpers::FindFolder("Missing", true), FileHelpers::kFolderNotFound);

    FileHelpers::SetFolderSearchCalls(
        std::make_shared<CountingCalls>(std::vector<std::string>{"/a/x", "/b/x"}));
    EXPECT_EQ(FileHelpers::FindFolder("x", false), "/a/x");
    world.log().Expect(LogType::Warning, "'x' matches 2 folders");
    EXPECT_EQ(FileHelpers::FindFolder("x", true), "/a/x");
}

TEST(FileHelpers, DefaultCallsListTheRealDataFolder) {
    // No calls are installed here, so the default ones must be in place. If the table of an
    // earlier test still answered, its "/a/x" would come back instead of the fallback.
    TestWorld world;
    // The data folder is the test executable's own; whatever it holds, the search answers without error.
    const std::string found = FileHelpers::FindFolder("no-folder-has-this-name-*", false);
    EXPECT_EQ(found, FileHelpers::kFolderNotFound);
}

}  // namespace
