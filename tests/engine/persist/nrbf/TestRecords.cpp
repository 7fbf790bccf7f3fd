/*
 * Supplies one sample record per shape, filled with values that are easy to lose in storage:
 * extreme numbers, nulls beside empties, repeated texts and long runs. Shapes() pairs each class
 * name with a function that builds its sample, and ShapeNamed() searches that list.
 * RegisterShapes() must run before a sample's bytes can be decoded, and again after each reset of
 * the static state.
 */
#include "tests/engine/persist/nrbf/TestRecords.h"

#include <bit>
#include <limits>
#include <stdexcept>

#include "engine/persist/nrbf/Registry.h"

namespace eng::test {

float FloatFromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }
double DoubleFromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

namespace {

NumberSample Numbers() {
    NumberSample s;
    s.IntMin = std::numeric_limits<std::int32_t>::min();
    s.IntMax = std::numeric_limits<std::int32_t>::max();
    s.LongMin = std::numeric_limits<std::int64_t>::min();
    s.LongMax = std::numeric_limits<std::int64_t>::max();
    // The special values are given as bits because comparing numbers would not tell them apart:
    // NaN never equals itself, and -0.0 equals 0.0.
    s.SingleNaN = FloatFromBits(0x7FC00000);
    s.SingleNegativeZero = FloatFromBits(0x80000000);
    s.SinglePositiveInfinity = FloatFromBits(0x7F800000);
    s.SingleNegativeInfinity = FloatFromBits(0xFF800000);
    // The lowest bit alone is the smallest positive float, which is lost if denormals are flushed
    // to zero.
    s.SingleSmallest = FloatFromBits(0x00000001);
    // These bits are the double nearest to 0.1.
    s.DoubleTenth = DoubleFromBits(0x3FB999999999999A);
    s.DoubleNegativeZero = DoubleFromBits(0x8000000000000000);
    s.DoubleMax = DoubleFromBits(0x7FEFFFFFFFFFFFFF);
    return s;
}

GameSaveRecord Progress() {
    GameSaveRecord s;
    s.bankedPoints = 1200;
    s.bankedPointsBefore = 1000;
    s.bestScore = 5400;
    // Negative on purpose, to check that the sign survives. Apart from haptics, every member here
    // differs from its default, so a skipped member shows up.
    s.lastScore = -1;
    s.gradingIndex = 2;
    s.mixerVolume = -12.5f;
    s.cameraEffects = 0;
    s.modeScore = 77;
    s.bestModeScore = std::numeric_limits<std::int32_t>::max();
    s.haptics = 1;
    return s;
}

// A null name or null star list is passed as std::nullopt, which is not the same as "" or an empty
// vector.
WorldMapScene Scene(nrbf::String name, bool complete, bool unlocked, nrbf::Array<bool> stars) {
    WorldMapScene scene;
    scene.SceneName = std::move(name);
    scene.LevelComplete = complete;
    scene.LevelUnlocked = unlocked;
    scene.CollectedStars = std::move(stars);
    return scene;
}

WorldMapProgress WorldMap() {
    WorldMapProgress s;
    s.InitialMaximumLives = 5;
    s.InitialCurrentLives = 3;
    s.MaximumLives = 7;
    s.CurrentLives = 2;
    // Seven slots; the ones not set stay null.
    auto& scenes = s.Scenes.emplace(7);
    // Slots 0, 1, 3 and 6 are set, which leaves a single null at 2 and a run of two at 4 and 5.
    scenes[0] = Scene("Level1", true, true, std::vector<bool>{true, false, true});
    // Null name and null stars here, against the empty star list in slot 3, whose name mixes
    // two-byte and three-byte UTF-8 characters.
    scenes[1] = Scene(std::nullopt, false, true, std::nullopt);
    scenes[3] =
        Scene("Schlo\xC3\x9F W\xC3\xB6rth \xE2\x80\x93 \xE5\x9F\x8E", false, false, std::vector<bool>{});
    scenes[6] = Scene("Level3", true, false, std::vector<bool>{false, false, true});
    return s;
}

SerializedAchievement Achievement(nrbf::String id, bool unlocked, std::int32_t progress) {
    SerializedAchievement a;
    a.AchievementID = std::move(id);
    a.UnlockedStatus = unlocked;
    a.ProgressCurrent = progress;
    return a;
}

SerializedAchievementManager Achievements() {
    SerializedAchievementManager s;
    s.Achievements.emplace();
    auto& list = *s.Achievements;
    list.push_back(Achievement("FirstJump", true, 1));
    list.push_back(Achievement("Collector", false, 40));
    // 300 nulls are too many for a count held in one byte, so the writer has to use its longer
    // form.
    for (int i = 0; i < 300; ++i) list.push_back(std::nullopt);
    list.push_back(Achievement("FirstJump", false, 0));  // the same id again
    // A null id and, in the next entry, an empty one; they must stay different.
    list.push_back(Achievement(std::nullopt, false, -5));
    list.push_back(Achievement("", true, 2));
    return s;
}

std::string LongText() {
    std::string text;
    // Over 127 bytes, so the length prefix takes two bytes instead of one.
    for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

SerializedInventory Inventory() {
    SerializedInventory s;
    s.RecordVersion = 0;
    s.RecordName = "Inventory";
    s.InventoryType = 3;
    s.DrawContentInInspector = true;
    // Holds a run of two nulls, a null at the end and a long text. The accented text is split in
    // two literals because the letter e is a hex digit and would otherwise join the escape before
    // it.
    s.ContentType = std::vector<nrbf::String>{"Coin",
                                              std::nullopt,
                                              std::nullopt,
                                              "Key",
                                              LongText(),
                                              "\xC3\x89p\xC3\xA9"
                                              "e \xE2\x9C\x93 \xF0\x9F\x97\x9D",
                                              std::nullopt};
    s.ContentQuantity.emplace();
    // Runs from -500 up to 997501, with negative values for the first 23 entries.
    for (std::int32_t i = 0; i < 1000; ++i) s.ContentQuantity->push_back(i * i - 500);
    return s;
}

}  // namespace

const std::vector<Shape>& Shapes() {
    // Built once, on the first call, so references to its entries stay valid. The samples
    // themselves are made anew at each call of the function. The trailing true marks the
    // achievements, where "FirstJump" occurs twice.
    static const std::vector<Shape> shapes = {
        {"R",
         [] {
             return nrbf::AnyRecord(R{7, -3.0f});
         }},
        {"NumberSample", [] { return nrbf::AnyRecord(Numbers()); }},
        {"GameSaveRecord", [] { return nrbf::AnyRecord(Progress()); }},
        {"SoundSettings",
         [] {
             return nrbf::AnyRecord(SoundSettings{false, true});
         }},
        {"WorldMapProgress", [] { return nrbf::AnyRecord(WorldMap()); }},
        {"SerializedAchievementManager", [] { return nrbf::AnyRecord(Achievements()); }, true},
        {"SerializedInventory", [] { return nrbf::AnyRecord(Inventory()); }},
    };
    return shapes;
}

// Must name the class of each entry in Shapes(). WorldMapScene and SerializedAchievement are left
// out because registering their owners registers them.
void RegisterShapes() {
    nrbf::Register<R>();
    nrbf::Register<NumberSample>();
    nrbf::Register<GameSaveRecord>();
    nrbf::Register<SoundSettings>();
    nrbf::Register<WorldMapProgress>();
    nrbf::Register<SerializedAchievementManager>();
    nrbf::Register<SerializedInventory>();
}

const Shape& ShapeNamed(const std::string& name) {
    for (const Shape& shape : Shapes()) {
        if (shape.name == name) return shape;
    }
    // Throws for an unknown name, so a misspelt shape fails the test at once. The match is exact,
    // including case.
    throw std::invalid_argument("no shape " + name);
}

}  // namespace eng::test
