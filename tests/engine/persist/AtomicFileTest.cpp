/*
 * Replaces files through AtomicFile in a real temporary folder and checks that a write either
 * takes effect whole or leaves the old file as it was. Each test prepares the folder with the
 * fixture's own helpers, calls the writer on a target path, then compares the content, the
 * permission bits and the names left in the folder. The list of names matters as much as the
 * content, because it shows whether a temporary file stayed behind. The write-failure hook is
 * static state, which the fixture resets around each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/persist/AtomicFile.h"
#include "tests/engine/persist/PersistFixture.h"

namespace eng {
namespace {

class AtomicFileTest : public test::PersistTest {
protected:
    // Built after the base constructor has set root, so PathOf already returns a path inside the
    // new folder.
    std::string target = PathOf("save.dat");
};

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const std::vector<std::uint8_t> old = {1, 2, 3, 4, 5, 6, 7, 8};
    Put("save.dat", old);
    // At 64 bytes the text is longer than every limit in the loop, so each write has to fail:
    // before the first byte, after it, halfway, and one byte short of the end.
    const std::string replacement(64, 'n');
    for (const std::int64_t failAfter : {0, 1, 32, 63}) {
        AtomicFile::FailWritesAfterBytes(failAfter);
        try {
            AtomicFile::WriteAllText(target, replacement);
            ADD_FAILURE() << "no failure after " << failAfter << " bytes";
        } catch (const IOError& e) {
            // The error names the file the caller asked for, not the temporary one that was being
            // written.
            EXPECT_EQ(e.path(), target);
        }
        EXPECT_EQ(ReadBytes(target), old) << failAfter;
        EXPECT_EQ(Names(), std::vector<std::string>{"save.dat"}) << failAfter;
    }
    // Writes no longer than the limit still go through; off again, everything does.
    AtomicFile::FailWritesAfterBytes(64);
    AtomicFile::WriteAllText(target, replacement);
    EXPECT_EQ(ReadText(target), replacement);
    // A negative limit turns the hook off. The next text is 65 bytes, one more than the last
    // limit, so it only gets through if the hook is really off.
    AtomicFile::FailWritesAfterBytes(-1);
    AtomicFile::WriteAllText(target, replacement + "!");
    EXPECT_EQ(ReadText(target), replacement + "!");
}

TEST_F(AtomicFileTest, TheResetTurnsTheFailureHookOff) {
    // With a limit of 0 even the one-byte write below would fail, so it passes only because the
    // reset cleared the limit.
    AtomicFile::FailWritesAfterBytes(0);
    ResetStaticState();
    EXPECT_NO_THROW(AtomicFile::WriteAllText(target, "x"));
}

TEST_F(AtomicFileTest, ALeftoverTemporaryFileIsReplaced) {
    // The leftover carries this process's own id, so it has exactly the name the next write will
    // use. The write must take that name over instead of failing on it or appending to it.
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
    // The failed write must not create the missing folder either.
    EXPECT_TRUE(Names().empty());
}

// The id of a process that has ended and been reaped.
pid_t EndedProcess() {
    const pid_t child = fork();
    // _exit skips the exit handlers and buffered output that the child copied from the test
    // process.
    if (child == 0) _exit(0);
    // Until it is waited for, an ended child is a zombie whose id still counts as existing, so a
    // check for a running process would still find it.
    waitpid(child, nullptr, 0);
    return child;
}

TEST_F(AtomicFileTest, TemporaryFilesOfEndedWritersAreRemovedByTheNextWriteOrLoad) {
    const std::string ended = std::to_string(EndedProcess());
    // The parent runs for as long as the test waits on nothing of it, which gives a live id that
    // differs from the writer's own.
    const std::string live = std::to_string(getppid());
    // Near misses that the cleanup must leave alone. If the ended id is 1234, save.dat.tmp-1234
    // goes, while save.dat.tmp-01234, save.dat.tmp-1234x and save.dat.tmp- stay.
    const std::vector<std::string> kept = {
        "other.dat.tmp-" + ended,  // another target's
        "save.dat.tmp-" + live,    // a running process may still be writing it
        "save.dat.tmp-0" + ended,  // not a name the writer makes
        "save.dat.tmp-" + ended + "x", "save.dat.tmp-", "save.dat.bad",
    };
    // A write and an explicit cleanup must remove the same files. Everything is put back at the
    // start of each round, since the round before has removed the stale file.
    for (const auto& remove : {std::function<void()>([&] { AtomicFile::WriteAllText(target, "new"); }),
                               std::function<void()>([&] { AtomicFile::RemoveStaleTemporaries(target); })}) {
        PutText("save.dat", "old");
        PutText("save.dat.tmp-" + ended, "half of a killed write");
        for (const std::string& name : kept) PutText(name, "x");
        remove();
        std::vector<std::string> expected = kept;
        expected.push_back("save.dat");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(), expected);
    }
    // A folder that is not there is nothing to clean.
    EXPECT_NO_THROW(AtomicFile::RemoveStaleTemporaries(PathOf("missing/save.dat")));
}

TEST_F(AtomicFileTest, ANewFileGetsOrdinaryPermissionsNeverSpecialBits) {
    // A fixed umask makes the mode of a new file predictable: 0666 without the bits of 022 is
    // 0644.
    const mode_t umaskBefore = umask(022);
    struct Case {
        const char* what;
        mode_t old;  // of the regular file replaced; 0 for none
        mode_t expected;
    };
    // The umask counts only when there is no old file, so 0666 stays 0666 here. An old mode is cut
    // down to its read and write bits, 07777 to 0666, and the owner's read and write are added,
    // 0044 to 0644.
    const Case cases[] = {
        {"a new file: 0666 under the umask", 0, 0644},
        {"a private file stays private", 0600, 0600},
        {"read and write bits are kept", 0666, 0666},
        {"set-id, sticky and execute bits are dropped", 07777, 0666},
        {"the owner can always read back", 0044, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the result of the round before, so that an old mode of 0 really means no file.
        std::filesystem::remove(target);
        if (c.old != 0) {
            PutText("save.dat", "old");
            ASSERT_EQ(chmod(target.c_str(), c.old), 0);
        }
        AtomicFile::WriteAllText(target, "new");
        struct stat info {};
        ASSERT_EQ(lstat(target.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, c.expected);
    }
    umask(umaskBefore);
}

TEST_F(AtomicFileTest, WhatIsNotARegularFileIsReplacedAfterOneWarningNeverWrittenThrough) {
    // Under 027 a new file gets 0640, which cannot be mistaken for a mode taken from the linked
    // file: 04777 cut to read and write bits would be 0666.
    const mode_t umaskBefore = umask(027);
    PutText("outside.txt", "not the save");
    ASSERT_EQ(chmod(PathOf("outside.txt").c_str(), 04777), 0);
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* kind;
    };
    const Case cases[] = {
        {"a link to a set-id file", [&] { std::filesystem::create_symlink(PathOf("outside.txt"), target); },
         "is a link"},
        {"a link to a device", [&] { std::filesystem::create_symlink("/dev/null", target); }, "is a link"},
        {"a dangling link", [&] { std::filesystem::create_symlink(PathOf("nowhere"), target); }, "is a link"},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(target.c_str(), 0666), 0); }, "is a pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a link itself, not the file it points to.
        std::filesystem::remove(target);
        c.make();
        const int warnings = log.Count(LogType::Warning);
        // For the pipe, an ordinary open for writing would wait for a reader, so writing through
        // it would hang the test.
        AtomicFile::WriteAllText(target, "new");
        struct stat info {};
        // lstat does not follow links, so a link still in place would be seen as one.
        ASSERT_EQ(lstat(target.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0640u) << "0666 under the umask, whatever was linked";
        EXPECT_EQ(ReadText(target), "new");
        ASSERT_EQ(log.Count(LogType::Warning), warnings + 1);
        EXPECT_NE(log.entries().back().text.find("'" + target + "' " + c.kind), std::string::npos);
        // The next write replaces a regular file again: nothing more to say.
        AtomicFile::WriteAllText(target, "newer");
        EXPECT_EQ(log.Count(LogType::Warning), warnings + 1);
    }
    // Three of the four cases are links and one is a pipe, with one warning each.
    log.Expect(LogType::Warning, "is a link, not a regular file: it is replaced by the new file", 3);
    log.Expect(LogType::Warning, "is a pipe, not a regular file: it is replaced by the new file");
    EXPECT_EQ(ReadText(PathOf("outside.txt")), "not the save");
    struct stat outside {};
    ASSERT_EQ(stat(PathOf("outside.txt").c_str(), &outside), 0);
    EXPECT_EQ(outside.st_mode & 07777, 04777u);
    // Writing through the dangling link would have created this file.
    EXPECT_FALSE(std::filesystem::exists(PathOf("nowhere")));
    umask(umaskBefore);
}

TEST_F(AtomicFileTest, AFolderAtTheTargetIsNotReplaced) {
    // Putting a file below save.dat makes the target itself a folder.
    PutText("save.dat/inside.txt", "x");
    EXPECT_THROW(AtomicFile::WriteAllText(target, "x"), IOError);
    EXPECT_EQ(ReadText(PathOf("save.dat/inside.txt")), "x");
    EXPECT_EQ(Names(), std::vector<std::string>{"save.dat"});
}

}  // namespace
}  // namespace eng
