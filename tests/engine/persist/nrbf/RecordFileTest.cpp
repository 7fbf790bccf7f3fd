/*
 * Saves records to real files and loads them back, typed and untyped, then checks both the result
 * and what is left in the folder. A missing file gives an empty result without a trace. A file
 * whose bytes do not decode also gives an empty result, but it is renamed to a free .bad name and
 * a warning is logged. A valid record of the wrong class, or a failed read or write, throws
 * instead. Save does not create folders, so tests that need one first call Put, which does.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/LogSink.h"
#include "engine/persist/AtomicFile.h"
#include "engine/persist/nrbf/RecordDump.h"
#include "engine/persist/nrbf/RecordFile.h"
#include "tests/engine/persist/PersistFixture.h"
#include "tests/engine/persist/nrbf/TestRecords.h"

namespace eng::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

class RecordFileTest : public PersistTest {
protected:
    // Sets one member only, so the others keep their defaults and a load can be checked against
    // both kinds of value.
    GameSaveRecord Progress(std::int32_t points) {
        GameSaveRecord record;
        record.bankedPoints = points;
        return record;
    }
    // A default record encodes to 305 bytes, so this keeps the first 152: a correct header and a
    // stream that stops partway.
    Bytes Truncated() const {
        Bytes bytes = nrbf::Encode(GameSaveRecord{});
        bytes.resize(bytes.size() / 2);
        return bytes;
    }
    // Builds a path and nothing on disk; the saves folder appears when a test puts a file there.
    std::string save = PathOf("saves/progress.dat");
};

TEST_F(RecordFileTest, ASavedRecordLoadsBackTypedOrUntyped) {
    Put("saves/.keep", {});
    nrbf::Save(save, Progress(1234));
    const std::optional<GameSaveRecord> typed = nrbf::Load<GameSaveRecord>(save);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->bankedPoints, 1234);
    EXPECT_EQ(typed->mixerVolume, -3.0f);

    // The typed save registered the class, so the untyped load knows it.
    const std::optional<nrbf::AnyRecord> untyped = nrbf::Load(save);
    ASSERT_TRUE(untyped);
    EXPECT_EQ(nrbf::Dump(*untyped), nrbf::Dump(Progress(1234)));

    // The second save must replace the first record, and the listing then shows that no temporary
    // or numbered file stays beside it.
    nrbf::Save(save, Progress(5));
    EXPECT_EQ(nrbf::Load<GameSaveRecord>(save)->bankedPoints, 5);
    EXPECT_EQ(Names("saves"), (std::vector<std::string>{".keep", "progress.dat"}));
}

TEST_F(RecordFileTest, AMissingFolderOrFileIsNoRecordAndLeavesNoTrace) {
    Put("saves/.keep", {});
    // The third path treats the regular file .keep as a folder. The system reports that
    // differently from a missing entry, yet it must count as no record too.
    const std::string paths[] = {PathOf("nowhere/progress.dat"), PathOf("saves/none.dat"),
                                 PathOf("saves/.keep/below-a-file.dat")};
    for (const std::string& path : paths) {
        EXPECT_FALSE(nrbf::Load<GameSaveRecord>(path)) << path;
        EXPECT_FALSE(nrbf::Load(path)) << path;
    }
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(Names(), std::vector<std::string>{"saves"});
    EXPECT_EQ(Names("saves"), std::vector<std::string>{".keep"});
}

TEST_F(RecordFileTest, ABadFileIsKeptAsideWithOneWarningAndNothingIsEverReplaced) {
    const Bytes first = Truncated();
    Put("saves/progress.dat", first);
    {
        // The inner capture counts the messages of this one load, so a second message of any type
        // would fail the size check.
        LogCapture capture;
        EXPECT_FALSE(nrbf::Load<GameSaveRecord>(save));
        EXPECT_EQ(capture.Count(LogType::Warning), 1);
        EXPECT_EQ(capture.Count(LogType::Warning, save), 1);
        EXPECT_EQ(capture.entries().size(), 1u);
    }
    EXPECT_EQ(ReadBytes(save + ".bad"), first);
    EXPECT_EQ(Names("saves"), std::vector<std::string>{"progress.dat.bad"});

    const Bytes second = {0x89, 'P', 'N', 'G'};
    Put("saves/progress.dat", second);
    EXPECT_FALSE(nrbf::Load(save));
    // Dropping the last byte removes only the end mark. All the values are still there, and the
    // file must be refused all the same.
    const Bytes third = nrbf::Encode(GameSaveRecord{});
    Put("saves/progress.dat", Bytes(third.begin(), third.end() - 1));
    EXPECT_FALSE(nrbf::Load(save));

    // An existing .bad file is never overwritten: the second bad file takes .bad.1 and the third
    // .bad.2, so each keeps its own bytes.
    EXPECT_EQ(ReadBytes(save + ".bad"), first);
    EXPECT_EQ(ReadBytes(save + ".bad.1"), second);
    EXPECT_EQ(ReadBytes(save + ".bad.2"), Bytes(third.begin(), third.end() - 1));
    EXPECT_EQ(Names("saves"),
              (std::vector<std::string>{"progress.dat.bad", "progress.dat.bad.1", "progress.dat.bad.2"}));
    // The three warnings include the one from the load under the inner capture.
    log.Expect(LogType::Warning, "progress.dat", 3);
}

TEST_F(RecordFileTest, EachKindOfBadFileCountsAsNothingSaved) {
    const Bytes unregistered = nrbf::Encode(R{1, 1.0f});  // R is never registered here
    Bytes otherLibrary = nrbf::Encode(GameSaveRecord{});
    // The stream header takes 17 bytes, and the library record's tag, id and length byte take 6.
    // "Assembly-CSharp, Version=" is 25 characters long, so index 48 is the first digit of the
    // version.
    otherLibrary[17 + 6 + 25] = '1';  // "Version=0" -> "Version=1"
    Bytes corrupt = nrbf::Encode(SoundSettings{});
    // The last byte is the end mark, so the one before it holds SfxOn, the last member.
    corrupt[corrupt.size() - 2] = 7;  // a Boolean byte 7
    const Bytes oversized(1 << 21, 0);
    // The final {} is an empty file, which is a bad file and not a missing one: it too is moved
    // aside with a warning.
    const Bytes cases[] = {unregistered, otherLibrary, corrupt, oversized, {}};
    int n = 0;
    for (const Bytes& bytes : cases) {
        const std::string name = "saves/bad" + std::to_string(n++) + ".dat";
        Put(name, bytes);
        EXPECT_FALSE(nrbf::Load<GameSaveRecord>(PathOf(name))) << name;
        EXPECT_EQ(ReadBytes(PathOf(name + ".bad")), bytes) << name;
        EXPECT_FALSE(std::filesystem::exists(PathOf(name))) << name;
    }
    log.Expect(LogType::Warning, "counts as nothing saved", static_cast<int>(std::size(cases)));
}

TEST_F(RecordFileTest, AValidRecordOfAnotherClassRaisesInvalidCastAndStays) {
    Put("saves/.keep", {});
    // Saving registers SoundSettings, so the file decodes and only the requested type is wrong.
    nrbf::Save(save, SoundSettings{false, true});
    const Bytes before = ReadBytes(save);
    EXPECT_THROW(nrbf::Load<GameSaveRecord>(save), InvalidCastError);
    // Well-formed data of another class is not a bad file: it keeps its name and bytes, and an
    // untyped load can still read it.
    EXPECT_EQ(ReadBytes(save), before);
    EXPECT_EQ(Names("saves"), (std::vector<std::string>{".keep", "progress.dat"}));
    const std::optional<nrbf::AnyRecord> untyped = nrbf::Load(save);
    ASSERT_TRUE(untyped);
    EXPECT_EQ(untyped->className(), "SoundSettings");
}

TEST_F(RecordFileTest, AFailedSaveLeavesTheOldFileByteIdentical) {
    Put("saves/.keep", {});
    nrbf::Save(save, Progress(1));
    const Bytes before = ReadBytes(save);
    // Encoded only to learn its size, so that the simulated failure comes halfway through the
    // write and not before or after it.
    const Bytes next = nrbf::Encode(Progress(2));
    AtomicFile::FailWritesAfterBytes(static_cast<std::int64_t>(next.size() / 2));
    EXPECT_THROW(nrbf::Save(save, Progress(2)), IOError);
    EXPECT_EQ(ReadBytes(save), before);
    // The partly written data must be gone as well, not just kept out of progress.dat.
    EXPECT_EQ(Names("saves"), (std::vector<std::string>{".keep", "progress.dat"}));
}

TEST_F(RecordFileTest, SavingIntoAMissingFolderRaisesDirectoryNotFound) {
    EXPECT_THROW(nrbf::Save(PathOf("nowhere/progress.dat"), Progress(1)), DirectoryNotFoundError);
    // The failed save must not create the folder on its way to the error.
    EXPECT_TRUE(Names().empty());
}

TEST_F(RecordFileTest, AnUnreadableFileRaisesIOErrorAndStays) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    Put("saves/.keep", {});
    nrbf::Save(save, Progress(1));
    // With no permission bits the open fails, which says nothing about the content, so the file
    // must not be renamed to .bad.
    chmod(save.c_str(), 0);
    EXPECT_THROW(nrbf::Load<GameSaveRecord>(save), IOError);
    EXPECT_EQ(Names("saves"), (std::vector<std::string>{".keep", "progress.dat"}));
}

TEST_F(RecordFileTest, ABadFileThatCannotBeMovedGivesASecondWarning) {
    if (geteuid() == 0) GTEST_SKIP() << "root may rename in a closed folder";
    Put("saves/progress.dat", Truncated());
    // Renaming needs write permission on the folder, while reading the file does not. The load
    // therefore finds the bad bytes but cannot move them aside.
    chmod(PathOf("saves").c_str(), 0555);
    EXPECT_FALSE(nrbf::Load<GameSaveRecord>(save));
    // Removing entries needs that permission too, so it is given back before the test ends.
    chmod(PathOf("saves").c_str(), 0755);
    log.Expect(LogType::Warning, "counts as nothing saved");
    log.Expect(LogType::Warning, "could not be moved aside");
    EXPECT_EQ(log.Count(LogType::Warning), 2);
}

}  // namespace
}  // namespace eng::test
