/*
 * Runs the File functions on real files and checks the bytes on disk, the decoded text and the
 * kind of error raised. Fixture files are written and read back without File, so a mistake made
 * equally in its reading and its writing cannot hide itself. Errors are checked for their type and
 * for the path they name.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/persist/File.h"
#include "tests/engine/persist/PersistFixture.h"

namespace eng {
namespace {

using test::PersistTest;
using Bytes = std::vector<std::uint8_t>;

class FileTest : public PersistTest {};

TEST_F(FileTest, ReadsTextInEachEncodingAsUtf8) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::string text;
    };
    // The mark at the start selects the encoding and is not part of the text. In the little-endian
    // case 3D D8 00 DE gives the units D83D and DE00, a surrogate pair for U+1F600, which is F0 9F
    // 98 80 in UTF-8. What cannot be decoded becomes U+FFFD, EF BF BD, and the character after it
    // is kept: a, C3, b reads as a, U+FFFD, b.
    const Case cases[] = {
        {"plain UTF-8", {'h', 0xC3, 0xA9}, "h\xC3\xA9"},
        {"UTF-8 with a mark", {0xEF, 0xBB, 0xBF, 'h', 'i'}, "hi"},
        {"UTF-16 LE with a mark",
         {0xFF, 0xFE, 'h', 0, 0xE9, 0, 0x3D, 0xD8, 0x00, 0xDE},
         "h\xC3\xA9\xF0\x9F\x98\x80"},
        {"UTF-16 BE with a mark", {0xFE, 0xFF, 0, 'h', 0, 0xE9}, "h\xC3\xA9"},
        {"a lone surrogate", {0xFF, 0xFE, 0x3D, 0xD8, 'x', 0}, "\xEF\xBF\xBDx"},
        {"malformed UTF-8",
         {'a', 0xC3, 'b'},
         "a\xEF\xBF\xBD"
         "b"},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) {
        Put("text.txt", c.bytes);
        EXPECT_EQ(File::ReadAllText(PathOf("text.txt")), c.text) << c.name;
    }
}

TEST_F(FileTest, LinesEndAtEachKindOfLineEnd) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // \r\n counts as one line end, not two. A line end closes a line and does not open another, so
    // a\n\nb\n has three lines, \r\n alone has one empty line and an empty file has none.
    const Case cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc\r\n", {"a", "b", "c"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {"one", {"one"}},
    };
    for (const Case& c : cases) {
        PutText("lines.txt", c.text);
        EXPECT_EQ(File::ReadAllLines(PathOf("lines.txt")), c.lines) << testing::PrintToString(c.text);
    }
}

TEST_F(FileTest, WritesUtf8WithoutAMarkAndReplacesTheOldContent) {
    const std::string path = PathOf("out.txt");
    // Longer than the next text, so any part of it left behind would show.
    File::WriteAllText(path, "old and longer");
    File::WriteAllText(path, "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(ReadText(path), "\xC3\xA9t\xC3\xA9");
    // Each line gets a \n, the last one included.
    File::WriteAllLines(path, {"a", "b"});
    EXPECT_EQ(ReadText(path), "a\nb\n");
    File::WriteAllBytes(path, Bytes{0, 1, 2});
    EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{0, 1, 2}));
    EXPECT_EQ(Names(), std::vector<std::string>{"out.txt"});
}

TEST_F(FileTest, MissingPartsRaiseTheirKindAndNameThePath) {
    PutText("here.txt", "x");
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string kind;  // "file", "folder" or "io"
        std::string path;
    };
    const std::string missingFile = PathOf("missing.txt");
    const std::string missingFolder = PathOf("nowhere/file.txt");
    // here.txt is a file, so nothing can lie below it; this counts as a missing folder, not a
    // missing file.
    const std::string underFile = PathOf("here.txt/file.txt");
    // A missing last part is a file error and a missing part before it a folder error. A move
    // names its source, and a folder given where a file is needed raises the general error.
    const Case cases[] = {
        {"read a missing file", [&] { File::ReadAllBytes(missingFile); }, "file", missingFile},
        {"read in a missing folder", [&] { File::ReadAllText(missingFolder); }, "folder", missingFolder},
        {"read below a file", [&] { File::ReadAllBytes(underFile); }, "folder", underFile},
        {"write in a missing folder", [&] { File::WriteAllText(missingFolder, "x"); }, "folder",
         missingFolder},
        {"create in a missing folder", [&] { File::Create(missingFolder); }, "folder", missingFolder},
        {"delete in a missing folder", [&] { File::Delete(missingFolder); }, "folder", missingFolder},
        {"move a missing file", [&] { File::Move(missingFile, PathOf("b.txt")); }, "file", missingFile},
        {"read a folder", [&] { File::ReadAllBytes(root); }, "io", root},
        {"delete a folder", [&] { File::Delete(root); }, "io", root},
    };
    for (const Case& c : cases) {
        // Each handler compares its own kind with the expected one, so the right path with the
        // wrong type still fails. The two not-found handlers come first, which leaves the last one
        // only errors that are neither.
        try {
            c.run();
            ADD_FAILURE() << c.name << ": nothing thrown";
        } catch (const FileNotFoundError& e) {
            EXPECT_EQ(c.kind, "file") << c.name << ": " << e.what();
            EXPECT_EQ(e.path(), c.path) << c.name;
        } catch (const DirectoryNotFoundError& e) {
            EXPECT_EQ(c.kind, "folder") << c.name << ": " << e.what();
            EXPECT_EQ(e.path(), c.path) << c.name;
        } catch (const IOError& e) {
            EXPECT_EQ(c.kind, "io") << c.name << ": " << e.what();
            EXPECT_EQ(e.path(), c.path) << c.name;
            // The system's reason is part of the message.
            EXPECT_NE(std::string(e.what()).find(": "), std::string::npos) << e.what();
        }
    }
    // None of the failed calls may leave anything behind, such as the folder nowhere or the file
    // b.txt.
    EXPECT_EQ(Names(), std::vector<std::string>{"here.txt"});
}

TEST_F(FileTest, DeletingAMissingFileInAnExistingFolderDoesNothing) {
    // Only the file may be missing; a missing folder raises an error, as the table above shows.
    EXPECT_NO_THROW(File::Delete(PathOf("never-there.txt")));
    PutText("gone.txt", "x");
    File::Delete(PathOf("gone.txt"));
    EXPECT_FALSE(File::Exists(PathOf("gone.txt")));
}

TEST_F(FileTest, MoveNeverReplacesTheDestination) {
    PutText("a.txt", "a");
    PutText("b.txt", "b");
    // A plain POSIX rename would silently replace b.txt, so the refusal has to be checked, along
    // with both contents.
    EXPECT_THROW(File::Move(PathOf("a.txt"), PathOf("b.txt")), IOError);
    EXPECT_EQ(ReadText(PathOf("a.txt")), "a");
    EXPECT_EQ(ReadText(PathOf("b.txt")), "b");
    File::Move(PathOf("a.txt"), PathOf("c.txt"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.txt", "c.txt"}));
    EXPECT_EQ(ReadText(PathOf("c.txt")), "a");
}

TEST_F(FileTest, CreateTruncatesAnExistingFile) {
    PutText("a.txt", "content");
    File::Create(PathOf("a.txt"));
    EXPECT_TRUE(File::Exists(PathOf("a.txt")));
    EXPECT_EQ(ReadText(PathOf("a.txt")), "");
}

TEST_F(FileTest, PathsHoldingNulAreRefused) {
    // The length is given because a string built from the bare literal would end at the NUL and be
    // empty. A system call would likewise stop there and act on the file a instead.
    const std::string path = PathOf("a") + std::string("\0b", 2);
    EXPECT_THROW(File::ReadAllBytes(path), ArgumentError);
    EXPECT_THROW(File::WriteAllText(path, "x"), ArgumentError);
    // Exists answers false for such a path, where reading and writing throw.
    EXPECT_FALSE(File::Exists(path));
}

TEST_F(FileTest, AnUnreadableFileRaisesIOError) {
    // Root is not held back by permission bits, so the read below would succeed.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    PutText("secret.txt", "x");
    chmod(PathOf("secret.txt").c_str(), 0);
    EXPECT_THROW(File::ReadAllBytes(PathOf("secret.txt")), IOError);
}

}  // namespace
}  // namespace eng
