/*
 * Checks the path functions on strings alone, without touching any files. One table decides which
 * names may be used as a single path component, the other gives the expected parts of a path, and
 * the remaining checks cover joining and changing extensions.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/persist/Path.h"

namespace eng {
namespace {

TEST(Path, IsSafeComponentRefusesNamesThatLeaveTheirFolder) {
    struct Case {
        std::string name;
        bool safe;
    };
    // Only the exact names . and .. are special, so ... and ..hidden pass. A letter before a colon
    // is refused like a drive prefix, while 1:2 passes, and a backslash is refused just like a
    // slash.
    const Case cases[] = {
        {"", false},       {".", false},
        {"..", false},     {"../x", false},
        {"a/b", false},    {"a\\b", false},
        {"/abs", false},   {"C:x", false},
        {"c:", false},     {std::string("a\0b", 3), false},
        {"x/", false},     {"save.dat", true},
        {"...", true},     {"..hidden", true},
        {"Level 1", true}, {"W\xC3\xB6rth", true},
        {"1:2", true},     {".profile", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Path::IsSafeComponent(c.name), c.safe) << '"' << c.name << '"';
}

TEST(Path, SplitsAndJoinsTheWayTheRuntimeDoes) {
    struct Case {
        std::string path, fileName, stem, extension, directory;
    };
    // The extension starts at the last dot of the file name, so the dot in dir.d does not count. A
    // final dot gives no extension but is still cut from the stem.
    const Case cases[] = {
        {"/data/save.dat", "save.dat", "save", ".dat", "/data"},
        {"/data/archive.tar.gz", "archive.tar.gz", "archive.tar", ".gz", "/data"},
        {"dir.d/file", "file", "file", "", "dir.d"},
        {"file.", "file.", "file", "", ""},
        {".profile", ".profile", "", ".profile", ""},
        {"/save.dat", "save.dat", "save", ".dat", "/"},
        {"/data/", "", "", "", "/data"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Path::GetFileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(Path::GetFileNameWithoutExtension(c.path), c.stem) << c.path;
        EXPECT_EQ(Path::GetExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(Path::HasExtension(c.path), !c.extension.empty()) << c.path;
        EXPECT_EQ(Path::GetDirectoryName(c.path), c.directory) << c.path;
    }

    EXPECT_EQ(Path::Combine("/data", "save.dat"), "/data/save.dat");
    EXPECT_EQ(Path::Combine("/data/", "save.dat"), "/data/save.dat");
    // A second part that is absolute replaces the first.
    EXPECT_EQ(Path::Combine("/data", "/etc/passwd"), "/etc/passwd");
    EXPECT_EQ(Path::Combine("", "save.dat"), "save.dat");
    EXPECT_EQ(Path::Combine("/data", ""), "/data");
    EXPECT_EQ(Path::Combine("/data", "saves", "slot1.dat"), "/data/saves/slot1.dat");

    EXPECT_EQ(Path::ChangeExtension("/data/save.dat", ".bak"), "/data/save.bak");
    // A missing dot is added; below, an empty extension removes the old one together with its dot.
    EXPECT_EQ(Path::ChangeExtension("/data/save", "bak"), "/data/save.bak");
    EXPECT_EQ(Path::ChangeExtension("/data.d/save.dat", ""), "/data.d/save");
}

}  // namespace
}  // namespace eng
