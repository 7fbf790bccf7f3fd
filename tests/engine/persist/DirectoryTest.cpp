/*
 * Exercises listing, wildcard matching, creation and deletion of folders on real files in a
 * temporary folder. Listings are compared as paths relative to the fixture root, so the expected
 * values do not depend on where that folder is. DeleteBelow has a fixture of its own with symbolic
 * links that lead out of the base folder, because there what survives matters as much as what is
 * deleted.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/LogSink.h"
#include "engine/persist/Directory.h"
#include "tests/engine/persist/PersistFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class DirectoryTest : public test::PersistTest {
protected:
    // The paths relative to the fixture root.
    std::vector<std::string> Relative(const std::vector<std::string>& paths) const {
        std::vector<std::string> relative;
        for (const std::string& path : paths) relative.push_back(path.substr(root.size() + 1));
        return relative;
    }
};

TEST_F(DirectoryTest, ListingsMatchWildcardsInOrdinalOrder) {
    for (const char* file : {"b.txt", "B.txt", "a.txt", "a.txt.bak", "ab.dat", "sub/z.txt", "sub/deep/y.txt",
                             "sub.d/x.txt", "other/q.dat"}) {
        PutText(file, "x");
    }
    struct Case {
        std::string pattern;
        SearchOption option;
        std::vector<std::string> files;
    };
    // Ordinal order compares bytes, so B.txt comes before a.txt. In the recursive listings whole
    // paths are compared, and sub.d/x.txt comes before sub/deep/y.txt because '.' is a lower byte
    // than '/'. A pattern has to cover the whole name, which is why *.txt leaves out a.txt.bak,
    // and it is applied to the name without its folders, so *.dat finds other/q.dat.
    const Case cases[] = {
        {"*", SearchOption::TopDirectoryOnly, {"B.txt", "a.txt", "a.txt.bak", "ab.dat", "b.txt"}},
        {"*.txt", SearchOption::TopDirectoryOnly, {"B.txt", "a.txt", "b.txt"}},
        {"?.txt", SearchOption::TopDirectoryOnly, {"B.txt", "a.txt", "b.txt"}},
        {"a*", SearchOption::TopDirectoryOnly, {"a.txt", "a.txt.bak", "ab.dat"}},
        {"a?.dat", SearchOption::TopDirectoryOnly, {"ab.dat"}},
        {"*.txt",
         SearchOption::AllDirectories,
         {"B.txt", "a.txt", "b.txt", "sub.d/x.txt", "sub/deep/y.txt", "sub/z.txt"}},
        {"*.dat", SearchOption::AllDirectories, {"ab.dat", "other/q.dat"}},
        {"none*", SearchOption::AllDirectories, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Relative(Directory::GetFiles(root, c.pattern, c.option)), c.files) << c.pattern;
    }
    // Without further arguments the listing takes every name but stays in the top folder.
    EXPECT_EQ(Relative(Directory::GetDirectories(root)), (std::vector<std::string>{"other", "sub", "sub.d"}));
    EXPECT_EQ(Relative(Directory::GetDirectories(root, "*", SearchOption::AllDirectories)),
              (std::vector<std::string>{"other", "sub", "sub.d", "sub/deep"}));
    EXPECT_THROW(Directory::GetFiles(PathOf("missing")), DirectoryNotFoundError);
}

TEST_F(DirectoryTest, WildcardsMatchWholeCharacters) {
    struct Case {
        std::string name, pattern;
        bool matches;
    };
    // The first name is five bytes but three characters, and each ? must take one whole character.
    // A * may match nothing, so a* accepts a, and *?*?*? accepts any name of at least three
    // characters.
    const Case cases[] = {
        {"\xC3\xA9t\xC3\xA9", "?t?", true},
        {"abc", "a*c", true},
        {"abc", "a*b", false},
        {"a", "a*", true},
        {"", "*", true},
        {"abc", "*?*?*?", true},
        {"ab", "???", false},
        {"ABC", "abc", false},
        {"aXbXc", "a*b*c", true},
        {"aXbX", "a*b*c", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Directory::MatchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    }
}

TEST_F(DirectoryTest, CreateMakesParentsAndDeleteNeedsRecursionForContent) {
    const std::string deep = PathOf("a/b/c");
    Directory::CreateDirectory(deep);
    Directory::CreateDirectory(deep);  // existing: fine
    EXPECT_TRUE(Directory::Exists(deep));
    PutText("a/b/c/file.txt", "x");

    // A refused delete must leave the content alone, not stop halfway through it.
    EXPECT_THROW(Directory::Delete(PathOf("a")), IOError);
    EXPECT_TRUE(Directory::Exists(deep));
    Directory::Delete(PathOf("a"), true);
    EXPECT_FALSE(Directory::Exists(PathOf("a")));
    EXPECT_THROW(Directory::Delete(PathOf("a")), DirectoryNotFoundError);

    PutText("file.txt", "x");
    // A file stands where a parent folder would be needed, so this is an error and the file stays.
    EXPECT_THROW(Directory::CreateDirectory(PathOf("file.txt/sub")), IOError);
    EXPECT_THROW(Directory::Delete(PathOf("file.txt")), IOError);
    Directory::CreateDirectory(PathOf("empty"));
    Directory::Delete(PathOf("empty"));
    EXPECT_EQ(Names(), std::vector<std::string>{"file.txt"});
}

// base/ holds the tree to delete and a link out; outside/ must survive everything.
class DeleteBelowTest : public DirectoryTest {
protected:
    DeleteBelowTest() {
        PutText("outside/keep.txt", "keep");
        PutText("base/saves/slot1/a.dat", "a");
        PutText("base/saves/slot1/deep/b.dat", "b");
        PutText("base/other.dat", "o");
        fs::create_directory_symlink(PathOf("outside"), PathOf("base/link-out"));
        // Lies inside the tree that gets deleted, so a recursive delete that followed links would
        // reach outside/keep.txt.
        fs::create_directory_symlink(PathOf("outside"), PathOf("base/saves/slot1/link-in-tree"));
        base = PathOf("base");
    }
    bool OutsideIntact() const { return ReadText(PathOf("outside/keep.txt")) == "keep"; }
    std::string base;
};

TEST_F(DeleteBelowTest, DeletesANestedTreeButNeverWhatItsLinksPointTo) {
    EXPECT_TRUE(Directory::DeleteBelow(base, PathOf("base/saves/slot1")));
    EXPECT_FALSE(fs::exists(PathOf("base/saves/slot1")));
    EXPECT_TRUE(fs::exists(PathOf("base/saves")));
    EXPECT_TRUE(OutsideIntact());

    // A link inside the base is removed itself.
    EXPECT_TRUE(Directory::DeleteBelow(base, PathOf("base/link-out")));
    // is_symlink looks at the link itself, where exists would follow it to the outside folder.
    EXPECT_FALSE(fs::is_symlink(PathOf("base/link-out")));
    EXPECT_TRUE(OutsideIntact());

    // Nothing there: nothing deleted, nothing logged.
    EXPECT_FALSE(Directory::DeleteBelow(base, PathOf("base/saves/slot9")));
    // A missing path returns false just as a refused one does; the empty log is what tells them
    // apart.
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(DeleteBelowTest, RefusesPathsThatResolveOutsideTheBase) {
    // Each of these has to be judged by where it leads, not by its text. base/saves/../../outside
    // begins with the base but ends up beside it, and base/link-out/ means the folder behind the
    // link, whereas the same path without the slash means the link and may be deleted.
    const std::string refused[] = {
        PathOf("outside"),
        PathOf("base"),     // the base itself
        PathOf("base/.."),  // the root of the fixture
        PathOf("base/saves/../../outside"),
        PathOf("base/link-out/keep.txt"),  // through a link
        PathOf("base/link-out/"),          // the link's target, by the trailing slash
        PathOf("base-sibling"),            // shares the base's name as a prefix
    };
    // The sibling must exist, or the false result could simply mean that nothing was there.
    PutText("base-sibling/x.txt", "x");
    for (const std::string& path : refused) {
        EXPECT_FALSE(Directory::DeleteBelow(base, path)) << path;
    }
    // One error for each refused path, counted from the array so that an added path is covered
    // too.
    log.Expect(LogType::Error, "Refused to delete", static_cast<int>(std::size(refused)));
    EXPECT_TRUE(OutsideIntact());
    EXPECT_TRUE(fs::exists(PathOf("base/saves/slot1/a.dat")));
    EXPECT_TRUE(fs::exists(PathOf("base-sibling/x.txt")));
}

}  // namespace
}  // namespace eng
