/*
 * Declares the record classes used by the format tests and describes each to the encoder and
 * decoder. A struct holds the values, and the ENG_NRBF_RECORD line after it gives the stored class
 * name and ties each stored member name to a C++ member. Describing a class does not register it;
 * decoding needs nrbf::Register or RegisterShapes() as well. Shape then joins a class name to a
 * sample, so a test can loop over all the shapes without knowing their types.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/persist/nrbf/AnyRecord.h"
#include "engine/persist/nrbf/ClassInfo.h"

// Record shapes for the format's tests. The games' own records take the same class and member names,
// which are part of the stored format.
namespace eng::test {

// The smallest useful record, one integer and one float, short enough for a test to spell out its
// whole stream.
struct R {
    std::int32_t a = 0;
    float b = 0.0f;
};
// The quoted names are what goes into the file, and members are written in the order listed here.
// Renaming or reordering them changes the bytes, even if the struct stays the same.
ENG_NRBF_RECORD(R, "R", NRBF_MEMBER("a", &R::a), NRBF_MEMBER("b", &R::b));

// Plain zeros by default; the sample in TestRecords.cpp fills in the limits and special values.
// Both integer widths and both float widths occur, so each has to keep its own size in the stream.
struct NumberSample {
    std::int32_t IntMin = 0;
    std::int32_t IntMax = 0;
    std::int64_t LongMin = 0;
    std::int64_t LongMax = 0;
    float SingleNaN = 0.0f;
    float SingleNegativeZero = 0.0f;
    float SinglePositiveInfinity = 0.0f;
    float SingleNegativeInfinity = 0.0f;
    float SingleSmallest = 0.0f;
    double DoubleTenth = 0.0;
    double DoubleNegativeZero = 0.0;
    double DoubleMax = 0.0;
};
ENG_NRBF_RECORD(NumberSample, "NumberSample", NRBF_MEMBER("IntMin", &NumberSample::IntMin),
                NRBF_MEMBER("IntMax", &NumberSample::IntMax), NRBF_MEMBER("LongMin", &NumberSample::LongMin),
                NRBF_MEMBER("LongMax", &NumberSample::LongMax),
                NRBF_MEMBER("SingleNaN", &NumberSample::SingleNaN),
                NRBF_MEMBER("SingleNegativeZero", &NumberSample::SingleNegativeZero),
                NRBF_MEMBER("SinglePositiveInfinity", &NumberSample::SinglePositiveInfinity),
                NRBF_MEMBER("SingleNegativeInfinity", &NumberSample::SingleNegativeInfinity),
                NRBF_MEMBER("SingleSmallest", &NumberSample::SingleSmallest),
                NRBF_MEMBER("DoubleTenth", &NumberSample::DoubleTenth),
                NRBF_MEMBER("DoubleNegativeZero", &NumberSample::DoubleNegativeZero),
                NRBF_MEMBER("DoubleMax", &NumberSample::DoubleMax));

// Three defaults are not zero: mixerVolume, cameraEffects and haptics. The writer test spells out
// the default record byte by byte, so changing a default, a name or the order breaks it.
struct GameSaveRecord {
    std::int32_t bankedPoints = 0;
    std::int32_t bankedPointsBefore = 0;
    std::int32_t bestScore = 0;
    std::int32_t lastScore = 0;
    std::int32_t gradingIndex = 0;
    float mixerVolume = -3.0f;
    std::int32_t cameraEffects = 1;
    std::int32_t modeScore = 0;
    std::int32_t bestModeScore = 0;
    std::int32_t haptics = 1;
};
// All ten members have a fixed width of four bytes, so the encoded size is 305 bytes whatever the
// values are.
ENG_NRBF_RECORD(GameSaveRecord, "GameSaveRecord", NRBF_MEMBER("bankedPoints", &GameSaveRecord::bankedPoints),
                NRBF_MEMBER("bankedPointsBefore", &GameSaveRecord::bankedPointsBefore),
                NRBF_MEMBER("bestScore", &GameSaveRecord::bestScore),
                NRBF_MEMBER("lastScore", &GameSaveRecord::lastScore),
                NRBF_MEMBER("gradingIndex", &GameSaveRecord::gradingIndex),
                NRBF_MEMBER("mixerVolume", &GameSaveRecord::mixerVolume),
                NRBF_MEMBER("cameraEffects", &GameSaveRecord::cameraEffects),
                NRBF_MEMBER("modeScore", &GameSaveRecord::modeScore),
                NRBF_MEMBER("bestModeScore", &GameSaveRecord::bestModeScore),
                NRBF_MEMBER("haptics", &GameSaveRecord::haptics));

// Both flags start as true, so a test has to set false to see a stored value replace a default.
struct SoundSettings {
    bool MusicOn = true;
    bool SfxOn = true;
};
ENG_NRBF_RECORD(SoundSettings, "SoundSettings", NRBF_MEMBER("MusicOn", &SoundSettings::MusicOn),
                NRBF_MEMBER("SfxOn", &SoundSettings::SfxOn));

struct WorldMapScene {
    // Null by default, as are the stars below. Null and empty are stored differently and must not
    // be swapped for each other.
    nrbf::String SceneName;
    bool LevelComplete = false;
    bool LevelUnlocked = false;
    nrbf::Array<bool> CollectedStars;
};
ENG_NRBF_RECORD(WorldMapScene, "WorldMapScene", NRBF_MEMBER("SceneName", &WorldMapScene::SceneName),
                NRBF_MEMBER("LevelComplete", &WorldMapScene::LevelComplete),
                NRBF_MEMBER("LevelUnlocked", &WorldMapScene::LevelUnlocked),
                NRBF_MEMBER("CollectedStars", &WorldMapScene::CollectedStars));

// Scenes is the only member that leads to another class. Registering this class therefore
// registers WorldMapScene too.
struct WorldMapProgress {
    std::int32_t InitialMaximumLives = 0;
    std::int32_t InitialCurrentLives = 0;
    std::int32_t MaximumLives = 0;
    std::int32_t CurrentLives = 0;
    // Three levels can be told apart: no array at all, an array with no elements, and an array in
    // which single elements are null.
    nrbf::RecordArray<WorldMapScene> Scenes;
};
ENG_NRBF_RECORD(WorldMapProgress, "WorldMapProgress",
                NRBF_MEMBER("InitialMaximumLives", &WorldMapProgress::InitialMaximumLives),
                NRBF_MEMBER("InitialCurrentLives", &WorldMapProgress::InitialCurrentLives),
                NRBF_MEMBER("MaximumLives", &WorldMapProgress::MaximumLives),
                NRBF_MEMBER("CurrentLives", &WorldMapProgress::CurrentLives),
                NRBF_MEMBER("Scenes", &WorldMapProgress::Scenes));

// Only used as an element of the manager's array below, never as a root record in these samples.
struct SerializedAchievement {
    nrbf::String AchievementID;
    bool UnlockedStatus = false;
    std::int32_t ProgressCurrent = 0;
};
ENG_NRBF_RECORD(SerializedAchievement, "SerializedAchievement",
                NRBF_MEMBER("AchievementID", &SerializedAchievement::AchievementID),
                NRBF_MEMBER("UnlockedStatus", &SerializedAchievement::UnlockedStatus),
                NRBF_MEMBER("ProgressCurrent", &SerializedAchievement::ProgressCurrent));

// Holds nothing but the array, so its stream is mostly elements and runs of nulls.
struct SerializedAchievementManager {
    nrbf::RecordArray<SerializedAchievement> Achievements;
};
ENG_NRBF_RECORD(SerializedAchievementManager, "SerializedAchievementManager",
                NRBF_MEMBER("Achievements", &SerializedAchievementManager::Achievements));

// Brings together a string, an array of strings and an array of integers, whose texts may be
// shared between the record and the array.
struct SerializedInventory {
    std::int32_t RecordVersion = 0;
    // Starts with a text and not with null, so a test that wants a null name must set it.
    nrbf::String RecordName = "Inventory";
    std::int32_t InventoryType = 0;
    bool DrawContentInInspector = false;
    nrbf::StringArray ContentType;
    // Independent of ContentType: nothing here ties the two lengths together, and the sample has 7
    // texts against 1000 numbers.
    nrbf::Array<std::int32_t> ContentQuantity;
};
ENG_NRBF_RECORD(SerializedInventory, "SerializedInventory",
                NRBF_MEMBER("RecordVersion", &SerializedInventory::RecordVersion),
                NRBF_MEMBER("RecordName", &SerializedInventory::RecordName),
                NRBF_MEMBER("InventoryType", &SerializedInventory::InventoryType),
                NRBF_MEMBER("DrawContentInInspector", &SerializedInventory::DrawContentInInspector),
                NRBF_MEMBER("ContentType", &SerializedInventory::ContentType),
                NRBF_MEMBER("ContentQuantity", &SerializedInventory::ContentQuantity));

// A shape with the sample values the interoperability program writes for it.
struct Shape {
    std::string name;
    // Returns a new record at each call, so a test may keep or change its copy without affecting
    // others.
    std::function<nrbf::AnyRecord()> sample;
    // Mono shares a string only when the C# side used one instance twice, so files of samples that
    // repeat a text may differ from ours in bytes while holding the same values.
    bool repeatsString = false;
};

// Every shape, in a fixed order; their classes are registered by RegisterShapes().
const std::vector<Shape>& Shapes();
// Call it after ResetStaticState(), which empties the registry.
void RegisterShapes();
// The reference points into the list returned by Shapes(). An unknown name throws
// std::invalid_argument.
const Shape& ShapeNamed(const std::string& name);

// Makes values such as a given NaN or negative zero from their exact bits, which a decimal literal
// cannot always express.
float FloatFromBits(std::uint32_t bits);
double DoubleFromBits(std::uint64_t bits);

}  // namespace eng::test
