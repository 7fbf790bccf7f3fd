/*
 * Exercises a typed key-value store through its public calls and through the text file it saves,
 * playerprefs.txt under the current data root. Values go in through the setters and reach the file
 * on Save. A relaunch is simulated by clearing the static state, after which the next lookup reads
 * the file again. Tests that supply their own file therefore write it before the first lookup. The
 * base fixture supplies the root directory, the file helpers and the log that expected messages
 * are checked against.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/DataPaths.h"
#include "engine/core/LogSink.h"
#include "engine/core/StaticState.h"
#include "engine/persist/PlayerPrefs.h"
#include "tests/engine/persist/PersistFixture.h"

namespace eng {
namespace {

class PlayerPrefsTest : public test::PersistTest {
protected:
    // What a relaunch does: the in-memory store is gone, the file on the same data root stays.
    void Relaunch() {
        // The root is set after the reset, so it holds whatever the reset does to the path.
        ResetStaticState();
        DataPaths::SetRoot(root);
    }
    std::string File() const { return ReadText(PathOf("playerprefs.txt")); }
};

// The fallbacks 42, 0.5 and a non-empty text differ from each type's zero, so a getter that
// returned zero for a missing key would fail here.
TEST_F(PlayerPrefsTest, AbsentIsNotZero) {
    EXPECT_EQ(PlayerPrefs::GetInt("never", 42), 42);
    EXPECT_EQ(PlayerPrefs::GetFloat("never", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("never", "fallback"), "fallback");
    EXPECT_FALSE(PlayerPrefs::HasKey("never"));

    // A value of another type is absent for the other getters.
    PlayerPrefs::SetFloat("volume", 0.8f);
    PlayerPrefs::SetInt("count", 3);
    PlayerPrefs::SetString("name", "x");
    // No conversion takes place: 0.8 is not cut to 0 for GetInt, and the int 3 is not widened to
    // 3.0 for GetFloat.
    EXPECT_EQ(PlayerPrefs::GetInt("volume", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("volume", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("count", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("name", -1), -1);
    EXPECT_TRUE(PlayerPrefs::HasKey("volume"));

    // Setting another type replaces the entry.
    PlayerPrefs::SetInt("volume", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("volume"), 5);
    // The float is gone, not hidden behind the int: a key holds one value across all types.
    EXPECT_EQ(PlayerPrefs::GetFloat("volume", -1.0f), -1.0f);
}

TEST_F(PlayerPrefsTest, EveryValueAndKeySurvivesARelaunchExactly) {
    // Keys and texts that are not UTF-8 (a stray byte, a cut sequence) stay as they were, too.
    const std::string keys[] = {"tab\tkey",        "new\nline key", "cl\xC3\xA9 \xE6\x97\xA5", "",
                                "back\\slash",     "\x01\x7F\r",    "# playerprefs 1",         "\\x41",
                                "stray \xFF byte", "cut \xC3"};
    const std::int32_t ints[] = {-16776961, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max(), 0};
    // These are values a text form loses easily, such as the sign of zero or the smallest
    // denormal. The literal 16777217 is 2^24 + 1, which a float cannot hold, so 16777216 is what
    // gets stored.
    const float floats[] = {0.1f,
                            -0.0f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            16777217.0f,
                            1e-10f};
    const std::string strings[] = {
        "tab\tnew\nline\\", "", "\\t is not a tab", "\xF0\x9F\x97\x9D", "a\x02z", "\xED\xA0\x80", "\xC3\x28"};

    // Three keys are stored bare here. The loop below adds a suffix to each key, so there the
    // empty key becomes "i57" for its first int.
    PlayerPrefs::SetInt(keys[0], ints[0]);
    PlayerPrefs::SetFloat(keys[1], 0.1f);
    PlayerPrefs::SetString(keys[2], "tab\tnew\nline\\");
    // The counter keeps the stored keys distinct: 10 keys times 4 ints, 8 floats and 7 strings use
    // up 0 to 189. The reading loops restart it at 0 and must walk the arrays in the same order,
    // or they would ask for other keys.
    int n = 0;
    for (const std::string& key : keys) {
        for (const std::int32_t value : ints) PlayerPrefs::SetInt(key + "i" + std::to_string(n++), value);
        for (const float value : floats) PlayerPrefs::SetFloat(key + "f" + std::to_string(n++), value);
        for (const std::string& value : strings)
            PlayerPrefs::SetString(key + "s" + std::to_string(n++), value);
    }
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::Save();
    Relaunch();

    EXPECT_EQ(PlayerPrefs::GetInt(keys[0]), -16776961);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(PlayerPrefs::GetFloat(keys[1])),
              std::bit_cast<std::uint32_t>(0.1f));
    EXPECT_EQ(PlayerPrefs::GetString(keys[2]), "tab\tnew\nline\\");
    n = 0;
    for (const std::string& key : keys) {
        for (const std::int32_t value : ints) {
            // The fallback 7 is not among the stored ints, so a lost entry cannot pass for a
            // stored 0.
            EXPECT_EQ(PlayerPrefs::GetInt(key + "i" + std::to_string(n++), 7), value) << key;
        }
        for (const float value : floats) {
            const float read = PlayerPrefs::GetFloat(key + "f" + std::to_string(n++), 7.0f);
            // Bits are compared because == takes -0.0 and 0.0 for equal and would miss a lost
            // sign.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(value))
                << key << " " << value;
        }
        for (const std::string& value : strings) {
            EXPECT_EQ(PlayerPrefs::GetString(key + "s" + std::to_string(n++), "?"), value) << key;
        }
    }
    // NaN is unequal to itself, so it is kept out of the arrays and tested on its own.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
}

TEST_F(PlayerPrefsTest, TheFileIsOneEscapedEntryPerLine) {
    PlayerPrefs::SetFloat("SfxVolume", 0.8f);
    PlayerPrefs::SetInt("Coins", -12);
    PlayerPrefs::SetString("Name\t1", "a\\b\nc\x01\r\x7F");
    PlayerPrefs::SetFloat("Loud", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("Quiet", -std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("Big", 1e10f);
    PlayerPrefs::Save();
    // Entries come out sorted by key, not in the order they were set. Nine significant digits are
    // enough to restore a float exactly, hence 0.800000012 for 0.8f. Control characters without a
    // short escape become two hex digits.
    EXPECT_EQ(File(),
              "# playerprefs 1\n"
              "f\tBig\t1e+10\n"
              "i\tCoins\t-12\n"
              "f\tLoud\tinf\n"
              "s\tName\\t1\ta\\\\b\\nc\\x01\\r\\x7F\n"
              "f\tQuiet\t-inf\n"
              "f\tSfxVolume\t0.800000012\n");
}

TEST_F(PlayerPrefsTest, AGarbledLineIsSkippedWithOneWarning) {
    const std::string garbled[] = {
        "x\tkey\t1",            // unknown type
        "i\tkey\tabc",          // not a number
        "i\tkey\t99999999999",  // out of range
        "i\tkey",               // missing value
        "i\tkey\t1\textra",     // a field too many
        "f\tkey\t1e99",         // out of range for a float
        "f\tkey\t0x10",         // not decimal
        "s\tkey\tbad\\q",       // unknown escape
        "s\tkey\tcut\\x4",      // short hex escape
        "s\tkey\traw\x01",      // unescaped control character
        "ii\tkey\t1",           // type of two letters
    };
    for (const std::string& line : garbled) {
        // Dropping the store makes the first getter below load the new file instead of answering
        // from the previous round.
        Relaunch();
        PutText("playerprefs.txt", "# playerprefs 1\ni\tbefore\t1\n" + line + "\ns\tafter\tok\nf\tf\t0.5\n");
        // The capture has to exist before the first getter, because that call loads the file and
        // logs the warning.
        test::LogCapture capture;
        EXPECT_EQ(PlayerPrefs::GetInt("before"), 1) << line;
        EXPECT_EQ(PlayerPrefs::GetString("after"), "ok") << line;
        EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.5f) << line;
        EXPECT_FALSE(PlayerPrefs::HasKey("key")) << line;
        // The four lookups share one load, so the warning does not repeat per call.
        EXPECT_EQ(capture.Count(LogType::Warning), 1) << line;
        EXPECT_TRUE(capture.Contains(LogType::Warning, "playerprefs.txt")) << line;
    }
    log.Expect(LogType::Warning, "malformed", static_cast<int>(std::size(garbled)));
}

TEST_F(PlayerPrefsTest, ARepeatedKeyKeepsItsLastValue) {
    // The last line wins even across types: int 1, then a text, then int 3. Its carriage return
    // does not spoil the number, and an empty line may follow.
    PutText("playerprefs.txt", "# playerprefs 1\ni\tk\t1\ns\tk\ttwo\ni\tk\t3\r\n\n");
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
}

TEST_F(PlayerPrefsTest, DeletesReachTheFileOnSave) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::Save();
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::DeleteKey("never there");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::Save();
    Relaunch();
    // After the relaunch this shows that the key left the file, not just the memory.
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    EXPECT_EQ(File(), "# playerprefs 1\n");
}

TEST_F(PlayerPrefsTest, EachDataRootHasItsOwnStore) {
    PlayerPrefs::SetInt("slot", 1);
    PlayerPrefs::Save();
    DataPaths::SetRoot(PathOf("second/nested"));
    EXPECT_FALSE(PlayerPrefs::HasKey("slot"));
    PlayerPrefs::SetInt("slot", 2);
    PlayerPrefs::Save();  // makes the missing data root
    // Reading the file directly shows that the second value went to the nested root.
    EXPECT_NE(ReadText(PathOf("second/nested/playerprefs.txt")).find("i\tslot\t2\n"), std::string::npos);
    DataPaths::SetRoot(root);
    EXPECT_EQ(PlayerPrefs::GetInt("slot"), 1);
}

TEST_F(PlayerPrefsTest, AFailedSaveIsLoggedNotThrown) {
    PutText("blocker", "a file where the data root should be");
    // The root now names a regular file, so no preferences file can be created beneath it.
    DataPaths::SetRoot(PathOf("blocker"));
    PlayerPrefs::SetInt("k", 1);
    EXPECT_NO_THROW(PlayerPrefs::Save());
    log.Expect(LogType::Error, "Cannot save the preferences");
    EXPECT_EQ(ReadText(PathOf("blocker")), "a file where the data root should be");
}

}  // namespace
}  // namespace eng
