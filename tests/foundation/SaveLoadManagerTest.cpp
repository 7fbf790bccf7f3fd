/*
 * Saves, loads and deletes records through the manager and checks both the returned values and the
 * files left on disk. Each test gets a fresh data root from its world; helpers build the expected
 * paths, read and write raw bytes and take snapshots of the whole tree for comparison. Failures
 * are produced by damaged bytes, by permissions and by injected refusals in the file layer. Across
 * them the tests hold the manager to one line: old data is never lost, and trouble is told in the
 * log and not by an exception, except when a caller asks for the wrong record class.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/LogSink.h"
#include "engine/persist/AtomicFile.h"
#include "engine/persist/File.h"
#include "engine/persist/nrbf/Encode.h"
#include "engine/testing/TestWorld.h"
#include "foundation/SaveLoadManager.h"

namespace foundation {
namespace {

namespace fs = std::filesystem;
namespace nrbf = eng::nrbf;
using eng::LogType;
using Bytes = std::vector<std::uint8_t>;

struct ScoreRecord {
    std::int32_t points = 0;
    float volume = 0.0f;
    bool operator==(const ScoreRecord&) const = default;
};
// Ties the class name and member names used in the encoded record to the C++ type and its fields,
// so a renamed field can keep its stored name.
ENG_NRBF_RECORD(ScoreRecord, "ScoreRecord", NRBF_MEMBER("points", &ScoreRecord::points),
                NRBF_MEMBER("volume", &ScoreRecord::volume));

// The string and the arrays can each be null, which is a different value from empty, and single
// elements of the record array can be null as well. The defaulted comparison tells these apart,
// and the round-trip test depends on that.
struct ProgressRecord {
    nrbf::String playerName;
    nrbf::Array<bool> levelsDone;
    nrbf::Array<std::int32_t> stars;
    nrbf::RecordArray<ScoreRecord> scores;
    bool operator==(const ProgressRecord&) const = default;
};
ENG_NRBF_RECORD(ProgressRecord, "ProgressRecord", NRBF_MEMBER("playerName", &ProgressRecord::playerName),
                NRBF_MEMBER("levelsDone", &ProgressRecord::levelsDone),
                NRBF_MEMBER("stars", &ProgressRecord::stars), NRBF_MEMBER("scores", &ProgressRecord::scores));

// Never registered: a file holding it names a class the reader does not know.
struct StrangerRecord {
    std::int32_t value = 0;
};
ENG_NRBF_RECORD(StrangerRecord, "StrangerRecord", NRBF_MEMBER("value", &StrangerRecord::value));

// Covers the awkward values in one record: a character outside ASCII, false and negative entries,
// a null between two records and a negative zero.
ProgressRecord SampleProgress() {
    ProgressRecord progress;
    progress.playerName = "Ünal";
    progress.levelsDone = std::vector<bool>{true, false, true};
    progress.stars = std::vector<std::int32_t>{3, 0, -1};
    progress.scores =
        std::vector<std::optional<ScoreRecord>>{ScoreRecord{1, 0.5f}, std::nullopt, ScoreRecord{-2, -0.0f}};
    return progress;
}

// Fixture files are made and read with the standard library, not with the code under test.
class SaveLoadManagerTest : public ::testing::Test {
protected:
    SaveLoadManagerTest() {
        // The world reset the registry on set-up.
        nrbf::Register<ScoreRecord>();
        // The untyped Load names no class that it could register itself, so the tests using it
        // depend on these two calls. The typed Load registers the class it is asked for.
        nrbf::Register<ProgressRecord>();
    }

    static std::string Persistent() { return eng::Application::persistentDataPath(); }
    static std::string SaveBase() { return Persistent() + "/SaveData"; }
    // The expected path is spelled out here and not taken from the manager, so a change to the
    // layout on disk fails the tests. FileOf("progress", "slot") ends in
    // "/SaveData/slot/progress.save".
    static std::string FileOf(const std::string& fileName, const std::string& folderName) {
        return SaveBase() + "/" + folderName + "/" + fileName + ".save";
    }

    static Bytes Read(const std::string& path) {
        // A file that cannot be opened reads as no bytes, so comparing with non-empty contents
        // also proves that the file exists.
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const std::string& path, const Bytes& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order, so the names are sorted before tests compare
        // them with a list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every path below the data root with its bytes, so any write, move or delete shows.
    std::map<std::string, Bytes> Snapshot() const {
        std::map<std::string, Bytes> tree;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(world.dataRoot())) {
            const std::string relative = fs::relative(entry.path(), world.dataRoot()).string();
            // A folder has no bytes of its own and gets a one-byte marker instead, so an empty
            // folder that appears or vanishes changes the snapshot too.
            tree[relative] = entry.is_regular_file() ? Read(entry.path().string()) : Bytes{'/'};
        }
        return tree;
    }

    eng::test::TestWorld world;
};

bool Contains(const Bytes& bytes, const Bytes& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

TEST_F(SaveLoadManagerTest, PathsAreThePersistentPathBaseFolderNameAndExtensionJoinedAsTheyStand) {
    EXPECT_EQ(SaveLoadManager::DetermineSavePath("slot"), Persistent() + "/SaveData/slot/");
    EXPECT_EQ(SaveLoadManager::DetermineSaveFileName("progress"), "progress.save");

    // Working out a path or file name must not create anything; the folders appear only with the
    // save below.
    EXPECT_FALSE(fs::exists(SaveBase()));
    SaveLoadManager::Save(ScoreRecord{1, 2.0f}, "progress", "slot");
    EXPECT_EQ(Names(Persistent()), std::vector<std::string>{"SaveData"});
    EXPECT_EQ(Names(SaveBase()), std::vector<std::string>{"slot"});
    EXPECT_EQ(Names(SaveBase() + "/slot"), std::vector<std::string>{"progress.save"});
}

TEST_F(SaveLoadManagerTest, NothingSavedLoadsAsNoneWithoutATrace) {
    // No save base yet: nothing to load or delete, and nothing made.
    EXPECT_FALSE(SaveLoadManager::Load("f", "never"));
    SaveLoadManager::DeleteSave("f", "never");
    SaveLoadManager::DeleteSaveFolder("never");
    EXPECT_FALSE(fs::exists(SaveBase()));

    // Now the folder exists but holds another record, which is a different way to find nothing
    // than the missing folder above.
    SaveLoadManager::Save(ScoreRecord{}, "other", "slot");
    EXPECT_FALSE(SaveLoadManager::Load("f", "slot"));
    // A folder where the file would be is no file either.
    fs::create_directories(FileOf("folder", "slot"));
    EXPECT_FALSE(SaveLoadManager::Load("folder", "slot"));
    // The folder keeps its name: it is not moved aside the way a damaged file would be.
    EXPECT_EQ(Names(SaveBase() + "/slot"), (std::vector<std::string>{"folder.save", "other.save"}));
    EXPECT_TRUE(world.log().entries().empty());
}

TEST_F(SaveLoadManagerTest, ASavedRecordHasTheBinaryRecordLayoutAndLoadsBackEqual) {
    SaveLoadManager::Save(ScoreRecord{7, -3.0f}, "progress", "slot");
    const Bytes bytes = Read(FileOf("progress", "slot"));
    const Bytes header = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                          0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C};
    // This has to be an ASSERT, because std::equal below reads header.size() bytes from the file's
    // contents and would run past the end of a shorter file.
    ASSERT_GT(bytes.size(), header.size());
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    EXPECT_TRUE(Contains(bytes, {0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0xC0}));
    EXPECT_EQ(bytes.back(), 0x0B);

    const std::optional<nrbf::AnyRecord> loaded = SaveLoadManager::Load("progress", "slot");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(nrbf::RecordCast<ScoreRecord>(*loaded), (ScoreRecord{7, -3.0f}));
}

TEST_F(SaveLoadManagerTest, ARecordWithStringsArraysAndNestedRecordsRoundTripsAcrossARestart) {
    ProgressRecord empty;  // null string and arrays stay null, empty ones stay empty
    empty.stars = std::vector<std::int32_t>{};
    empty.scores = std::vector<std::optional<ScoreRecord>>{};
    const ProgressRecord records[] = {SampleProgress(), empty};
    // Both records go to the same file, the long one first. Any of its bytes left behind the
    // shorter second record would show up as a failed load.
    for (const ProgressRecord& record : records) {
        SaveLoadManager::Save(record, "progress", "slot");
        EXPECT_EQ(SaveLoadManager::Load<ProgressRecord>("progress", "slot"), record);
    }

    // A relaunch forgets every registration; the typed load registers its class again.
    SaveLoadManager::Save(SampleProgress(), "progress", "slot");
    // The restart clears what the program holds in memory but keeps the data root, so the load has
    // to work from the file alone.
    world.Restart();
    EXPECT_EQ(SaveLoadManager::Load<ProgressRecord>("progress", "slot"), SampleProgress());
    EXPECT_TRUE(world.log().entries().empty());
}

TEST_F(SaveLoadManagerTest, EachFolderAndFileNameHoldsItsOwnLatestRecord) {
    SaveLoadManager::Save(ScoreRecord{1, 1.0f}, "progress", "a");
    SaveLoadManager::Save(ScoreRecord{2, 2.0f}, "progress", "b");
    // Same file name and folder as the first save but not as the second, so it may replace only
    // the first.
    SaveLoadManager::Save(ScoreRecord{3, 3.0f}, "progress", "a");
    EXPECT_EQ(SaveLoadManager::Load<ScoreRecord>("progress", "a"), (ScoreRecord{3, 3.0f}));
    EXPECT_EQ(SaveLoadManager::Load<ScoreRecord>("progress", "b"), (ScoreRecord{2, 2.0f}));
    // The second save replaced the first: nothing else is left beside it.
    EXPECT_EQ(Names(SaveBase() + "/a"), std::vector<std::string>{"progress.save"});
}

TEST_F(SaveLoadManagerTest, DeletingASaveOrAFolderRemovesOnlyThoseRecords) {
    SaveLoadManager::Save(ScoreRecord{1, 1.0f}, "one", "slot");
    SaveLoadManager::Save(SampleProgress(), "two", "slot");
    fs::create_directories(SaveBase() + "/slot/nested/deeper");
    // The manager never wrote this file or its folders; deleting the save folder has to take them
    // along at any depth.
    Write(SaveBase() + "/slot/nested/deeper/extra.save", {1, 2, 3});
    SaveLoadManager::Save(ScoreRecord{9, 9.0f}, "one", "kept");

    SaveLoadManager::DeleteSave("one", "slot");
    EXPECT_FALSE(SaveLoadManager::Load("one", "slot"));
    EXPECT_TRUE(SaveLoadManager::Load("two", "slot"));

    SaveLoadManager::DeleteSaveFolder("slot");
    EXPECT_FALSE(fs::exists(SaveBase() + "/slot"));
    EXPECT_FALSE(SaveLoadManager::Load("two", "slot"));
    EXPECT_EQ(SaveLoadManager::Load<ScoreRecord>("one", "kept"), (ScoreRecord{9, 9.0f}));

    // Deleting what is not there does nothing: a missing file, a missing folder, a folder never made.
    const auto before = Snapshot();
    SaveLoadManager::DeleteSave("none", "kept");
    SaveLoadManager::DeleteSave("one", "never");
    SaveLoadManager::DeleteSaveFolder("never");
    SaveLoadManager::DeleteSaveFolder("slot");
    // The snapshot covers the whole data root, so it would also reveal a folder created while
    // looking for something to delete.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(world.log().entries().empty());
}

TEST_F(SaveLoadManagerTest, DeleteSaveFolderRemovesALinkInTheFoldersPlaceButNotWhatItPointsTo) {
    const std::string outside = Persistent() + "/outside";
    Write(outside + "/progress.save", {4, 5, 6});
    fs::create_directories(SaveBase());
    fs::create_directory_symlink(outside, SaveBase() + "/linked");

    // Walking through the link and deleting what is found there would destroy the record outside
    // the save base; only the link itself may go.
    SaveLoadManager::DeleteSaveFolder("linked");
    // symlink_status looks at the link itself. A plain exists() follows it and would report a link
    // with a missing target as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(SaveBase() + "/linked")));
    EXPECT_EQ(Read(outside + "/progress.save"), (Bytes{4, 5, 6}));
}

TEST_F(SaveLoadManagerTest, ARecordOfAnotherClassIsTheCallersCastError) {
    SaveLoadManager::Save(SampleProgress(), "progress", "slot");
    const Bytes before = Read(FileOf("progress", "slot"));

    // The file is fine and only the requested type is wrong, so this throws where a damaged file
    // would return nothing.
    EXPECT_THROW(SaveLoadManager::Load<ScoreRecord>("progress", "slot"), eng::InvalidCastError);
    const std::optional<nrbf::AnyRecord> untyped = SaveLoadManager::Load("progress", "slot");
    ASSERT_TRUE(untyped);
    EXPECT_THROW(nrbf::RecordCast<ScoreRecord>(*untyped), eng::InvalidCastError);
    // RecordAs is the asking form: it answers a wrong class with an empty result where RecordCast
    // throws.
    EXPECT_FALSE(nrbf::RecordAs<ScoreRecord>(*untyped));
    // A valid record of another class is not a bad file: it stays where it is.
    EXPECT_EQ(Read(FileOf("progress", "slot")), before);
    EXPECT_EQ(Names(SaveBase() + "/slot"), std::vector<std::string>{"progress.save"});
}

TEST_F(SaveLoadManagerTest, ABadFileIsNothingSavedWithOneWarningAndIsKeptAside) {
    Bytes cut = nrbf::Encode(ScoreRecord{7, -3.0f});
    // Everything before the missing last byte is intact, so the reader has to notice that the
    // record does not end properly.
    cut.pop_back();
    // Encoding works without registration; the class is unknown only when the file is read back.
    const Bytes unregistered = nrbf::Encode(StrangerRecord{5});
    struct Case {
        const char* what;
        Bytes bytes;
        const char* keptAs;
    };
    // Both land on the same name: the second finds ".bad" taken and keeps its own copy beside it.
    const Case cases[] = {{"cut by one byte", cut, ".bad"}, {"unregistered class", unregistered, ".bad.1"}};
    const std::string path = FileOf("progress", "slot");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(path, c.bytes);
        // The log keeps growing over the cases, so each one compares with the count taken just
        // before its load.
        const int warnings = world.log().Count(LogType::Warning);
        EXPECT_FALSE(SaveLoadManager::Load("progress", "slot"));
        EXPECT_EQ(world.log().Count(LogType::Warning), warnings + 1);
        // The count of warnings that mention the path equals the total, so each warning names the
        // file it is about.
        EXPECT_EQ(world.log().Count(LogType::Warning, path), warnings + 1);
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(Read(path + c.keptAs), c.bytes);

        // The bad file has left the name free, so saving works again at once. The next case then
        // overwrites this record with its own bad bytes.
        SaveLoadManager::Save(ScoreRecord{8, 0.25f}, "progress", "slot");
        EXPECT_EQ(SaveLoadManager::Load<ScoreRecord>("progress", "slot"), (ScoreRecord{8, 0.25f}));
    }
    // The second bad file must not have replaced the first copy that was set aside.
    EXPECT_EQ(Read(path + ".bad"), cut);
    EXPECT_EQ(world.log().Count(LogType::Error), 0);
    world.log().Expect(LogType::Warning, path, static_cast<int>(std::size(cases)));
}

TEST_F(SaveLoadManagerTest, AFileThatCannotBeReadIsKeptAsideUnreadWithOneWarning) {
    // What a save the user may not read does (root reads every file: the refusal is injected).
    const std::string path = FileOf("progress", "slot");
    SaveLoadManager::Save(ScoreRecord{7, 1.0f}, "progress", "slot");
    const Bytes old = Read(path);
    // The refusal lasts until it is set back to 0 below, so the next save has to succeed while
    // reads of this path are still refused.
    eng::File::FailReadsOf(path, EACCES);

    EXPECT_FALSE(SaveLoadManager::Load<ScoreRecord>("progress", "slot"));
    world.log().Expect(LogType::Warning,
                       "'" + path + "' cannot be read (Cannot open the file: Permission denied)");
    EXPECT_EQ(world.log().Count(LogType::Warning, path), 1);
    EXPECT_EQ(Names(SaveBase() + "/slot"), std::vector<std::string>{"progress.save.bad"});
    // Read() uses the standard library, which the refusal does not affect, and the renamed file
    // can be compared with its old bytes.
    EXPECT_EQ(Read(path + ".bad"), old) << "moved, not read or rewritten";

    // The next save starts a new file; the old progress stays beside it.
    SaveLoadManager::Save(ScoreRecord{8, 2.0f}, "progress", "slot");
    eng::File::FailReadsOf(path, 0);
    EXPECT_EQ(SaveLoadManager::Load<ScoreRecord>("progress", "slot"), (ScoreRecord{8, 2.0f}));
    EXPECT_EQ(Read(path + ".bad"), old);
}

TEST_F(SaveLoadManagerTest, AsAnOrdinaryUserAFileClosedToReadingIsKeptAside) {
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which reads a file of mode 000 anyway; the injected "
                        "refusal above covers the same path";
    const std::string path = FileOf("progress", "slot");
    SaveLoadManager::Save(ScoreRecord{7, 1.0f}, "progress", "slot");
    // Mode 0 closes the file to its owner, but renaming needs write permission on the folder and
    // not on the file, so it can still be moved aside.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_FALSE(SaveLoadManager::Load("progress", "slot"));
    world.log().Expect(LogType::Warning, "Permission denied");
    EXPECT_EQ(Names(SaveBase() + "/slot"), std::vector<std::string>{"progress.save.bad"});
}

TEST_F(SaveLoadManagerTest, ABadFileThatCannotBeMovedIsReportedOnceAndNotWrittenOver) {
    Bytes damaged = nrbf::Encode(ScoreRecord{7, -3.0f});
    damaged.pop_back();
    struct Case {
        const char* what;
        const char* folder;
        bool unreadable;
    };
    // Each case has its own folder, because the manager remembers for the rest of the run which
    // path it must leave alone.
    const Case cases[] = {{"a damaged file", "damaged", false},
                          {"a file that cannot be read", "closed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = FileOf("progress", c.folder);
        Write(path, damaged);
        if (c.unreadable) eng::File::FailReadsOf(path, EACCES);
        eng::File::FailMovesOf(path, EROFS);

        // Every scene start loads and every level end saves: one warning for the whole run.
        for (int scene = 0; scene < 3; ++scene) {
            EXPECT_FALSE(SaveLoadManager::Load("progress", c.folder));
            // The first load warns and fails to move the file. From then on each save to this path
            // has to do nothing, since writing would destroy the only copy, and the two later
            // loads must stay silent: three rounds, one warning.
            SaveLoadManager::Save(ScoreRecord{8, 2.0f}, "progress", c.folder);
        }
        EXPECT_EQ(world.log().Count(LogType::Warning, path), 1);
        EXPECT_EQ(world.log().Count(LogType::Warning,
                                    "'" + path + "' " + (c.unreadable ? "cannot be read" : "is unreadable")),
                  1);
        EXPECT_EQ(Names(SaveBase() + "/" + c.folder), std::vector<std::string>{"progress.save"});
        EXPECT_EQ(Read(path), damaged) << "kept as it was";
        // Only the refusal to read is lifted here; moves of the path stay refused until the
        // restart below.
        eng::File::FailReadsOf(path, 0);
    }
    world.log().Expect(LogType::Warning,
                       "could not be moved aside (Cannot move the file: Read-only file system), so "
                       "it stays as it is and this run does not write over it",
                       2);
    // The skipped saves are not errors either: the single warning has already said that this run
    // leaves the file alone.
    EXPECT_EQ(world.log().Count(LogType::Error), 0);

    // A new run (which resets the hooks too) looks again.
    world.Restart();
    nrbf::Register<ScoreRecord>();
    // The decision to leave the file alone lasts for one run only. With moves working again, this
    // load reports the file anew and sets it aside.
    EXPECT_FALSE(SaveLoadManager::Load("progress", "damaged"));
    EXPECT_EQ(Names(SaveBase() + "/damaged"), std::vector<std::string>{"progress.save.bad"});
    world.log().Expect(LogType::Warning, "it was kept as '" + FileOf("progress", "damaged") + ".bad'");
}

TEST_F(SaveLoadManagerTest, InAFolderClosedToWritingABadFileIsReportedOnce) {
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which renames in a closed folder; the injected refusal "
                        "above covers the same path";
    Bytes damaged = nrbf::Encode(ScoreRecord{7, -3.0f});
    damaged.pop_back();
    const std::string path = FileOf("progress", "slot");
    Write(path, damaged);
    const std::string folder = SaveBase() + "/slot";
    // Without write permission on the folder nothing in it can be renamed, while the file can
    // still be read. The damage is therefore found by decoding, and only the move fails.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    for (int scene = 0; scene < 4; ++scene) {
        EXPECT_FALSE(SaveLoadManager::Load("progress", "slot"));
        SaveLoadManager::Save(ScoreRecord{8, 2.0f}, "progress", "slot");
    }
    // Permission is given back before the checks, so the folder can be removed again whatever they
    // find.
    chmod(folder.c_str(), 0755);
    world.log().Expect(LogType::Warning, "could not be moved aside");
    EXPECT_EQ(world.log().Count(LogType::Warning), 1);
    EXPECT_EQ(world.log().Count(LogType::Error), 0);
    EXPECT_EQ(Read(path), damaged);
}

TEST_F(SaveLoadManagerTest, ALoadRemovesTheTemporaryFilesOfKilledWriters) {
    SaveLoadManager::Save(ScoreRecord{1, 1.0f}, "progress", "slot");
    // Produces a process id that belongs to no running process. The child leaves through _exit, so
    // it runs none of the parent's exit handlers, and waitpid reaps it; until then the id would
    // still be taken.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    // A temporary file carries the id of the process that writes it, which is how a load can tell
    // a leftover from a write still in progress.
    const std::string stale = FileOf("progress", "slot") + ".tmp-" + std::to_string(child);
    Write(stale, {1, 2, 3});
    EXPECT_EQ(SaveLoadManager::Load<ScoreRecord>("progress", "slot"), (ScoreRecord{1, 1.0f}));
    EXPECT_EQ(Names(SaveBase() + "/slot"), std::vector<std::string>{"progress.save"});
    EXPECT_TRUE(world.log().entries().empty());
}

TEST_F(SaveLoadManagerTest, AFailedSaveLogsOneErrorAndLeavesEverythingAsItWas) {
    struct Case {
        const char* what;
        const char* folder;
        std::function<void(const std::string& path)> breakIt;
    };
    // breakIt runs after a first good save and is given the path of that file. The first case
    // stops the write after 20 bytes, less than a whole ScoreRecord takes; the other two put
    // something in the way on disk.
    const Case cases[] = {
        {"the write fails midway", "midway",
         [](const std::string&) { eng::AtomicFile::FailWritesAfterBytes(20); }},
        {"a folder where the file goes", "folder",
         [](const std::string& path) {
             // The saved file has to go first, because create_directory cannot take a name that a
             // file already holds.
             fs::remove(path);
             fs::create_directory(path);
         }},
        {"a file where the folder goes", "blocked",
         [](const std::string& path) {
             const std::string folder = fs::path(path).parent_path().string();
             // The whole folder is removed so that Write can put a plain file under its name.
             fs::remove_all(folder);
             Write(folder, {1, 2});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = FileOf("progress", c.folder);
        SaveLoadManager::Save(ScoreRecord{1, 1.0f}, "progress", c.folder);
        c.breakIt(path);
        // Taken after the breakage, so the comparison shows only what the failed save itself did.
        const auto before = Snapshot();
        const int errors = world.log().Count(LogType::Error);

        // A failed save returns nothing and throws nothing; the error in the log is the only sign
        // of it.
        EXPECT_NO_THROW(SaveLoadManager::Save(ScoreRecord{2, 2.0f}, "progress", c.folder));
        // -1 lifts the limit. Left in place it would also break the good saves that open the next
        // cases.
        eng::AtomicFile::FailWritesAfterBytes(-1);
        EXPECT_EQ(world.log().Count(LogType::Error), errors + 1);
        // The total grows from case to case, but each case has its own path, so exactly one error
        // may mention this one.
        EXPECT_EQ(world.log().Count(LogType::Error, path), 1);
        EXPECT_EQ(Snapshot(), before);  // old bytes kept, no temporary file
    }
    world.log().Expect(LogType::Error, "Could not save the record", static_cast<int>(std::size(cases)));

    // Only "midway" still has its folder and file in order, so it is the one that shows that a
    // later save works after a failure.
    SaveLoadManager::Save(ScoreRecord{2, 2.0f}, "progress", "midway");
    EXPECT_EQ(SaveLoadManager::Load<ScoreRecord>("progress", "midway"), (ScoreRecord{2, 2.0f}));
}

TEST_F(SaveLoadManagerTest, UnsafeNamesAreRefusedAndNothingOutsideTheSaveBaseIsTouched) {
    // Records a refused call could reach: beside the base, in the data path, and one in the base.
    const std::string outside = Persistent() + "/x";
    SaveLoadManager::Save(ScoreRecord{1, 1.0f}, "progress", "x");
    fs::create_directories(outside);
    // Joined to the base as it stands, the folder name "../x" would lead to this copy in the data
    // path.
    fs::copy_file(FileOf("progress", "x"), outside + "/progress.save");
    // As a file name inside folder "x", "../x" would lead to x.save directly in the base, which is
    // this copy.
    fs::copy_file(FileOf("progress", "x"), SaveBase() + "/x.save");
    fs::create_directories(outside + "/b");
    fs::copy_file(FileOf("progress", "x"), outside + "/b/progress.save");
    const auto before = Snapshot();

    // The explicit length of 3 keeps the zero byte, where the bare literal would end after "x".
    // File functions that take C strings stop at that byte too, so an unchecked "x\0y" would reach
    // the real folder "x".
    const std::string names[] = {"../x", "a/b", "", outside, std::string("x\0y", 3), "..", "C:x"};
    int refusals = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE("name '" + name + "'");
        // Each name is tried as a folder and as a file, with a good name in the other place, so a
        // refusal can only be due to the name under test. Deleting a folder takes just the one
        // name, which makes seven calls.
        const std::vector<std::function<void()>> calls = {
            [&] {
                SaveLoadManager::Save(ScoreRecord{2, 2.0f}, "progress", name);
            },
            [&] {
                SaveLoadManager::Save(ScoreRecord{2, 2.0f}, name, "x");
            },
            [&] { EXPECT_FALSE(SaveLoadManager::Load("progress", name)); },
            [&] { EXPECT_FALSE(SaveLoadManager::Load(name, "x")); },
            [&] { SaveLoadManager::DeleteSave("progress", name); },
            [&] { SaveLoadManager::DeleteSave(name, "x"); },
            [&] { SaveLoadManager::DeleteSaveFolder(name); },
        };
        for (const std::function<void()>& call : calls) {
            const int errors = world.log().Count(LogType::Error);
            EXPECT_NO_THROW(call());
            // Every refusal logs exactly one error, for loads and deletes as well as for saves.
            // Seven names times seven calls give the 49 refusals expected at the end.
            EXPECT_EQ(world.log().Count(LogType::Error), errors + 1);
            ++refusals;
        }
        // The message about "x\0y" may not contain the zero byte itself, as it would cut the text
        // short wherever it is handled as a C string.
        EXPECT_EQ(world.log().entries().back().text.find('\0'), std::string::npos);
    }
    EXPECT_EQ(Snapshot(), before);
    world.log().Expect(LogType::Error, "is not a safe path component", refusals);
}

}  // namespace
}  // namespace foundation
