/*
 * Tests how progress is banked at the end of a run, written to a binary file and read back. Engine
 * events or direct calls drive GameSaveManager, which moves values between the game manager and a
 * GameSaveRecord on disk. LayoutBuilder assembles the same file independently, so reader and
 * writer are checked against the format and not just against each other. Waking the save manager
 * loads and then resets the run, and the following step makes the game manager load again. Values
 * a test wants to keep must therefore be set after Start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "character/EngineEvent.h"
#include "engine/persist/nrbf/ClassInfo.h"
#include "foundation/EventManager.h"
#include "foundation/SaveLoadManager.h"
#include "game/progress/GameSaveManager.h"
#include "game/progress/GameSaveRecord.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

using character::EngineEvent;
using character::EngineEventTypes;
using eng::LogType;
using foundation::EventManager;
using foundation::SaveLoadManager;
using game::GameSaveManager;
using game::GameSaveRecord;
using gametest::Bytes;

// A record class of another owner, stored where the progress should be.
struct ForeignRecord {
    std::int32_t value = 7;
};
// The class name given here is stored in the file, and the warning about a wrong record quotes it.
ENG_NRBF_RECORD(ForeignRecord, "ForeignRecord", NRBF_MEMBER("value", &ForeignRecord::value));

// Builds a file in the published binary serialisation layout, byte by byte, little-endian.
struct LayoutBuilder {
    Bytes bytes;
    LayoutBuilder& U8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Writes the low byte first: 620 is 0x026C and becomes 6C 02 00 00. The conversion to unsigned
    // lets negative values pass through the shifts as their bit pattern, so -1 becomes four bytes
    // of FF.
    LayoutBuilder& I32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
        return *this;
    }
    // Copies the bits of the float unchanged and writes them like an integer: -3.0 is 0xC0400000
    // and becomes 00 00 40 C0.
    LayoutBuilder& F32(float v) {
        std::uint32_t u = 0;
        static_assert(sizeof u == sizeof v);
        std::memcpy(&u, &v, sizeof u);
        return I32(static_cast<std::int32_t>(u));
    }
    // Length-prefixed string; every text here is shorter than 128 bytes.
    LayoutBuilder& Text(const std::string& s) {
        // A single length byte is enough below 128; from there on the format uses the top bit to
        // say that another length byte follows.
        U8(static_cast<std::uint8_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
};

// The progress record holding these values, in the layout the .NET formatter writes.
Bytes PublishedLayout(const GameSaveRecord& r) {
    LayoutBuilder b;
    b.U8(0x00).I32(1).I32(-1).I32(1).I32(0);  // header: root 1, header -1, version 1.0
    // Declares the library under id 2, which the class refers to after its member types.
    b.U8(0x0C).I32(2).Text("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    // Object id 1 matches the root id in the header, which makes this record the one that is
    // loaded. The 10 is the number of members.
    b.U8(0x05).I32(1).Text("GameSaveRecord").I32(10);
    // The names, the type codes and the values all follow this one order; moving a name means
    // moving its type and value too.
    for (const char* name : {"bankedPoints", "bankedPointsBefore", "bestScore", "lastScore", "gradingIndex",
                             "mixerVolume", "cameraEffects", "modeScore", "bestModeScore", "haptics"}) {
        b.Text(name);
    }
    for (int i = 0; i < 10; ++i) b.U8(0);                // every member primitive
    // Index 5 is mixerVolume, the one float among the members.
    for (int i = 0; i < 10; ++i) b.U8(i == 5 ? 11 : 8);  // Int32 = 8, Single = 11
    b.I32(2);                                            // library id
    b.I32(r.bankedPoints).I32(r.bankedPointsBefore).I32(r.bestScore).I32(r.lastScore).I32(r.gradingIndex);
    b.F32(r.mixerVolume).I32(r.cameraEffects).I32(r.modeScore).I32(r.bestModeScore).I32(r.haptics);
    // Closes the stream; a reader expects this mark after the last record.
    b.U8(0x0B);
    return b.bytes;
}

class GameSaveManagerTest : public gametest::ProgressTest {
protected:
    // Covers both stages of loading: spawning wakes the save manager, and the step then runs the
    // start methods.
    void Start(bool modeScoring = false) {
        saves = SpawnSaveManager(modeScoring);
        world.Step();
    }

    // Reads the file directly, past both managers, so a test sees what was really written.
    std::optional<GameSaveRecord> StoredRecord() {
        return SaveLoadManager::Load<GameSaveRecord>(GameSaveManager::FileName, GameSaveManager::FolderName);
    }

    void ExpectDefaults() {
        EXPECT_EQ(manager->BankedPoints, 0);
        EXPECT_EQ(manager->PreviousBankedPoints, 0);
        EXPECT_EQ(manager->BestPoints, 0);
        EXPECT_EQ(manager->LastPoints, 0);
        EXPECT_EQ(manager->SecondModeLastPoints, 0);
        EXPECT_EQ(manager->SecondModeBestPoints, 0);
        EXPECT_EQ(manager->MixerVolume, -3.0f);
        EXPECT_EQ(manager->CameraEffectsSetting, 1);
        EXPECT_EQ(manager->HapticsSetting, 0);
        EXPECT_EQ(saves->GradingIndex(), 0);
    }

    eng::Ref<GameSaveManager> saves;
};

TEST_F(GameSaveManagerTest, LevelCompleteBanksTheRunAndWritesTheRecordThatANewRunLoads) {
    Start();
    // Set after Start because its loads would overwrite them. The run adds 120 to 500, giving 620,
    // and beats the old best of 100.
    manager->BankedPoints = 500;
    manager->BestPoints = 100;
    manager->Points = 120;
    EventManager::TriggerEvent(EngineEvent(EngineEventTypes::LevelComplete));

    // Keeps the balance from before the run was added.
    EXPECT_EQ(manager->PreviousBankedPoints, 500);
    EXPECT_EQ(manager->BankedPoints, 620);
    EXPECT_EQ(manager->LastPoints, 120);
    EXPECT_EQ(manager->BestPoints, 120);
    EXPECT_EQ(manager->PlayerLevel, 2);
    EXPECT_TRUE(world.log().Contains(LogType::Log, GameSaveManager::LevelCompleteLine));

    const Bytes file = ReadBytes(SavePath());
    // The 305 bytes are 264 of header, names and types, ten values of four bytes, and the closing
    // mark.
    ASSERT_EQ(file.size(), 305u);
    const Bytes values(file.begin() + 264, file.begin() + 304);
    // Read in fours: 620, 500, 120 and 120, then 0 for the grading index, -3.0 as 00 00 40 C0, 1
    // for the camera effects and three zeros.
    const Bytes expected = {0x6C, 0x02, 0, 0, 0xF4, 0x01, 0, 0, 0x78, 0,    0, 0, 0x78, 0,
                            0,    0,    0, 0, 0,    0,    0, 0, 0x40, 0xC0, 1, 0, 0,    0,
                            0,    0,    0, 0, 0,    0,    0, 0, 0,    0,    0, 0};
    EXPECT_EQ(values, expected);
    // Our writer lays the record out as the published format does.
    EXPECT_EQ(file, PublishedLayout(GameSaveRecord{620, 500, 120, 120, 0, -3.0f, 1, 0, 0, 0}));

    // Begins a new world while the file stays on disk, as when the game is started again.
    world.Restart();
    BuildManagers();
    manager->BankedPoints = 1;  // overwritten by the load
    Start();
    EXPECT_EQ(manager->BankedPoints, 620);
    EXPECT_EQ(manager->BestPoints, 120);
    EXPECT_EQ(manager->LastPoints, 120);
    EXPECT_EQ(manager->MixerVolume, -3.0f);
    EXPECT_EQ(manager->CameraEffectsSetting, 1);
    EXPECT_EQ(manager->HapticsSetting, 0);
    EXPECT_EQ(manager->PlayerLevel, 2);
    // The game manager's start loads once more, after the run reset of the save manager's Awake.
    EXPECT_EQ(manager->PreviousBankedPoints, 500);
    EXPECT_EQ(manager->Points, 0);
}

TEST_F(GameSaveManagerTest, ModeScoringKeepsTheBestModeScoreUnlessTheRunBeatsIt) {
    struct Case {
        int points;
        int expectedBest;
    };
    // A run of 80 leaves the best of 100 standing, while 150 replaces it.
    for (const Case c : {Case{80, 100}, Case{150, 150}}) {
        SCOPED_TRACE(c.points);
        world.Restart();
        BuildManagers();
        Start(/*modeScoring=*/true);
        // The second case finds the first one's file on disk, so the bests are set once the loads
        // in Start are over.
        manager->SecondModeBestPoints = 100;
        manager->BestPoints = 10;
        manager->Points = c.points;
        EventManager::TriggerEvent(EngineEvent(EngineEventTypes::GameOver));

        EXPECT_EQ(manager->SecondModeLastPoints, c.points);
        EXPECT_EQ(manager->SecondModeBestPoints, c.expectedBest);
        EXPECT_EQ(manager->BestPoints, 10);  // the normal best is left alone in mode scoring
        // Checks the file as well as the fields, since the new best has to be chosen before the
        // record is written.
        const std::optional<GameSaveRecord> stored = StoredRecord();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->modeScore, c.points);
        EXPECT_EQ(stored->bestModeScore, c.expectedBest);
        EXPECT_TRUE(world.log().Contains(LogType::Log, GameSaveManager::GameOverLine));
    }
}

TEST_F(GameSaveManagerTest, OtherEngineEventsChangeNothingAndWriteNothing) {
    Start();
    manager->BankedPoints = 500;
    manager->Points = 120;
    for (EngineEventTypes type : {EngineEventTypes::LevelStart, EngineEventTypes::LevelEnd,
                                  EngineEventTypes::PlayerDeath, EngineEventTypes::Respawn}) {
        EventManager::TriggerEvent(EngineEvent(type));
    }
    EXPECT_EQ(manager->BankedPoints, 500);
    EXPECT_EQ(manager->PreviousBankedPoints, 0);
    EXPECT_EQ(manager->LastPoints, 0);
    // Also shows that starting up without a save does not create one.
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

TEST_F(GameSaveManagerTest, WakingLoadsThenResetsTheRunAndComputesThePlayerLevel) {
    GameSaveRecord record;
    record.bankedPoints = 150;
    // The balance before the run and the mode score are stored as non-zero values, so the zeros
    // found below prove that the reset comes after the load.
    record.bankedPointsBefore = 90;
    record.modeScore = 7;
    SaveLoadManager::Save(record, GameSaveManager::FileName, GameSaveManager::FolderName);
    manager->Points = 40;
    // No step follows, so the checks see the state after waking, before the game manager's start
    // loads the file again.
    saves = SpawnSaveManager(/*modeScoring=*/true);
    EXPECT_EQ(manager->BankedPoints, 150);
    EXPECT_EQ(manager->Points, 0);
    EXPECT_EQ(manager->PreviousBankedPoints, 0);
    EXPECT_EQ(manager->SecondModeLastPoints, 0);
    EXPECT_EQ(manager->PlayerLevel, 1);
    EXPECT_TRUE(saves->modeScoring);
    EXPECT_GE(gui->refreshes, 1);
}

TEST_F(GameSaveManagerTest, FreshInstallLoadsTheDefaultsSilently) {
    // Differs from the defaults, as do the next two, so the load must write the defaults even when
    // there is no file.
    manager->BankedPoints = 9;
    manager->HapticsSetting = 1;
    manager->MixerVolume = 0.0f;
    Start();
    ExpectDefaults();
    EXPECT_EQ(world.log().Count(LogType::Warning), 0);
    EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(GameSaveManagerTest, LoadsAFileAssembledFromThePublishedLayout) {
    // Comes from the builder and not from the game's own writer, so an error shared by writer and
    // reader could not hide here.
    WriteBytes(SavePath(), PublishedLayout(GameSaveRecord{620, 500, 120, 120, 2, -3.0f, 1, 0, 0, 0}));
    Start();
    EXPECT_EQ(manager->BankedPoints, 620);
    EXPECT_EQ(manager->BestPoints, 120);
    EXPECT_EQ(manager->LastPoints, 120);
    EXPECT_EQ(saves->GradingIndex(), 2);
    EXPECT_EQ(manager->MixerVolume, -3.0f);
    EXPECT_EQ(manager->CameraEffectsSetting, 1);
    EXPECT_EQ(manager->SecondModeLastPoints, 0);
    EXPECT_EQ(manager->SecondModeBestPoints, 0);
    EXPECT_EQ(manager->HapticsSetting, 0);
    EXPECT_EQ(manager->PreviousBankedPoints, 500);
}

TEST_F(GameSaveManagerTest, ATruncatedFileGivesTheDefaultsIsSetAsideAndTheNextSaveIsGood) {
    const Bytes good = PublishedLayout(GameSaveRecord{620, 500, 120, 120, 2, -3.0f, 1, 0, 0, 1});
    // The first 17 bytes are the complete header; the cut falls three bytes later, inside the
    // library record.
    const Bytes cut(good.begin(), good.begin() + 20);
    WriteBytes(SavePath(), cut);
    Start();  // the first load sets the file aside; the game manager's start then finds none
    ExpectDefaults();
    // Start loads twice, but by the second time the file has been moved away, so there is a single
    // warning.
    EXPECT_EQ(world.log().Count(LogType::Warning), 1);
    EXPECT_EQ(world.log().Count(LogType::Warning, SavePath()), 1);
    EXPECT_EQ(ReadBytes(SavePath() + ".bad"), cut);

    // With the damaged file out of the way, a save writes a new one under the normal name, and it
    // can be read.
    manager->BankedPoints = 33;
    saves->Save();
    const std::optional<GameSaveRecord> stored = StoredRecord();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bankedPoints, 33);
}

TEST_F(GameSaveManagerTest, ARecordOfAnotherClassGivesTheDefaultsWithOneWarningAndStaysInPlace) {
    SaveLoadManager::Save(ForeignRecord{}, GameSaveManager::FileName, GameSaveManager::FolderName);
    const Bytes before = ReadBytes(SavePath());
    Start();
    // The loads in Start have already warned about this file; clearing the log lets the single
    // load below be counted alone.
    world.log().Clear();
    manager->BankedPoints = 5;
    saves->Load();
    ExpectDefaults();
    EXPECT_EQ(world.log().Count(LogType::Warning), 1);
    EXPECT_EQ(world.log().Count(LogType::Warning, "'ForeignRecord'"), 1);
    EXPECT_TRUE(world.log().Contains(LogType::Warning, SavePath()));
    // The file is readable, just of another class, so it is neither changed nor renamed, unlike a
    // truncated one.
    EXPECT_EQ(ReadBytes(SavePath()), before);
    EXPECT_FALSE(std::filesystem::exists(SavePath() + ".bad"));
}

TEST_F(GameSaveManagerTest, LoadedVolumesAreKeptWithinTheMixerRange) {
    struct Case {
        float stored;
        float loaded;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Start();
    // Finite values are held between -80 and 20. NaN and both infinities become the default of -3,
    // so plus infinity does not end up at 20.
    for (const Case c : {Case{nan, -3.0f}, Case{35.0f, 20.0f}, Case{inf, -3.0f}, Case{-inf, -3.0f},
                         Case{-200.0f, -80.0f}, Case{-12.5f, -12.5f}}) {
        SCOPED_TRACE(c.stored);
        GameSaveRecord record;
        record.mixerVolume = c.stored;
        SaveLoadManager::Save(record, GameSaveManager::FileName, GameSaveManager::FolderName);
        saves->Load();
        EXPECT_EQ(manager->MixerVolume, c.loaded);
    }
}

TEST_F(GameSaveManagerTest, WithoutASelectorTheLoadedGradingIndexIsSavedAgain) {
    GameSaveRecord record;
    record.gradingIndex = 2;
    SaveLoadManager::Save(record, GameSaveManager::FileName, GameSaveManager::FolderName);
    Start();
    // With no selector to ask, the save manager itself has to remember the loaded index, or the
    // next save would write 0 over it.
    EXPECT_EQ(saves->GradingIndex(), 2);
    saves->Save();
    EXPECT_EQ(StoredRecord()->gradingIndex, 2);
}

}  // namespace
