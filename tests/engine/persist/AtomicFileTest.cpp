#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/persist/AtomicFile.h"
#include "tests/engine/persist/PersistFixture.h"

namespace eng {
namespace {

class AtomicFileTest : public test::PersistTest {
protected:
    std::string target = PathOf("save.dat");
};

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const std::vector<std::uint8_t> old = {1, 2, 3, 4, 5, 6, 7, 8};
    Put("save.dat", old);
    const std::string replacement(64, 'n');
    for (const std::int64_t failAfter : {0, 1, 32, 63}) {
        AtomicFile::FailWritesAfterBytes(failAfter);
        try {
            AtomicFile::WriteAllText(target, replacement);
            ADD_FAILURE() << "no failure after " << failAfter << " bytes";
        } catch (const IOError& e) {
            EXPECT_EQ(e.path(), target);
        }
        EXPECT_EQ(ReadBytes(target), old) << failAfter;
        EXPECT_EQ(Names(), std::vector<std::string>{"save.dat"}) << failAfter;
    }
    // Writes no longer than the limit still go through; off again, everything does.
    AtomicFile::FailWritesAfterBytes(64);
    AtomicFile::WriteAllText(target, replacement);
    EXPECT_EQ(ReadText(target), replacement);
    AtomicFile::FailWritesAfterBytes(-1);
    AtomicFile::WriteAllText(target, replacement + "!");
    EXPECT_EQ(ReadText(target), replacement + "!");
}

TEST_F(AtomicFileTest, TheResetTurnsTheFailureHookOff) {
    AtomicFile::FailWritesAfterBytes(0);
    ResetStaticState();
    EXPECT_NO_THROW(AtomicFile::WriteAllText(target, "x"));
}

TEST_F(AtomicFileTest, ALeftoverTemporaryFileIsReplaced) {
    PutText("save.dat.tmp-" + std::to_string(getpid()), "half of an older write");
    AtomicFile::WriteAllText(target, "whole");
    EXPECT_EQ(ReadText(target), "whole");
    EXPECT_EQ(Names(), std::vector<std::string>{"save.dat"});
    EXPECT_EQ(AtomicFile::TemporaryPath(target), target + ".tmp-" + std::to_string(getpid()));
}

TEST_F(AtomicFileTest, AMissingFolderRaisesDirectoryNotFound) {
    const std::string path = PathOf("missing/save.dat");
    try {
        AtomicFile::WriteAllText(path, "x");
        ADD_FAILURE() << "nothing thrown";
    } catch (const DirectoryNotFoundError& e) {
        EXPECT_EQ(e.path(), path);
    }
    EXPECT_TRUE(Names().empty());
}

TEST_F(AtomicFileTest, AReplacedFileKeepsItsPermissions) {
    PutText("save.dat", "old");
    chmod(target.c_str(), 0600);
    AtomicFile::WriteAllText(target, "new");
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AtomicFileTest, AFolderAtTheTargetIsNotReplaced) {
    PutText("save.dat/inside.txt", "x");
    EXPECT_THROW(AtomicFile::WriteAllText(target, "x"), IOError);
    EXPECT_EQ(ReadText(PathOf("save.dat/inside.txt")), "x");
    EXPECT_EQ(Names(), std::vector<std::string>{"save.dat"});
}

}  // namespace
}  // namespace eng
