/*
 * Checks the preferences store on two layers: the static store with its typed getters, saving and
 * loading, and below it the text format of its file. An entry is one line of key, value and type
 * name with tabs between them, and special characters are escaped. Store tests work on the real
 * file at FilePath and call Restart to make the next read come from disk; the file's exact bytes
 * are compared where the format matters. The last tests call PrefsStoreFile directly, without a
 * world.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/runtime/Text.h"
#include "engine/persist/AtomicFile.h"
#include "engine/persist/File.h"
#include "engine/testing/TestWorld.h"
#include "waves/core/PersistentPrefsStore.h"
#include "waves/core/PrefsStoreFile.h"

namespace {

using eng::LogType;
using eng::test::TestWorld;
using waves::PersistentPrefsStore;
using waves::PrefsStoreFile;
using Store = PersistentPrefsStore;

// Binary mode keeps line ends and any byte-order mark as they are. A file that cannot be opened
// reads as empty text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is closed on return, so the store can read the complete text right afterwards.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Line breaks separate and do not end lines: "a\nb" gives two lines, "a\n" gives two with the last
// one empty, and empty text gives one. A line count therefore also shows whether the file ends in
// a line break.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Tells whether a save replaced the file: the same number before and after is taken to mean that
// nothing was written. Gives 0 when the file cannot be examined.
ino_t Inode(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Compares floats exactly, including the sign of zero, which == ignores.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST(PersistentPrefsStore, RoundTripsEveryTextCaseSensitiveKeysAndExactFloatsThroughTheFile) {
    TestWorld world;
    // Holds a real tab and line break as well as a backslash followed by the letter t, which must
    // not turn into a tab when read back.
    const std::string k1 = "key\twith\nall\\of \\t them";
    const std::string v1 = "value\t\\t\n\\n\\";
    Store::Save();
    EXPECT_FALSE(eng::File::Exists(Store::FilePath())) << "nothing changed, nothing written";

    Store::SetString(k1, v1);
    Store::SetInt("n", 5);
    EXPECT_EQ(Store::GetFloat("n"), 5.0f);
    Store::SetInt("Score", 1);
    Store::SetInt("score", 2);
    Store::SetFloat("f", 0.1f);
    Store::SetFloat("g", 1.0000001f);
    Store::Save();
    const std::string written = ReadFile(Store::FilePath());
    const std::vector<std::string> lines = Lines(written);
    // One line for each of the six entries. A raw line break from the first key or value would add
    // lines, and so would one at the end of the file.
    ASSERT_EQ(lines.size(), 6u) << written;
    EXPECT_NE(static_cast<unsigned char>(written[0]), 0xEFu) << "no byte-order mark";
    EXPECT_EQ(lines[1], "n\t5\tSystem.Single");
    EXPECT_EQ(lines[5], "g\t1.0000001\tSystem.Single") << "seven digits would have written 1";

    world.Restart();
    EXPECT_EQ(Store::GetString(k1), v1);
    EXPECT_EQ(Store::GetInt("Score"), 1);
    EXPECT_EQ(Store::GetInt("score"), 2);
    EXPECT_EQ(Bits(Store::GetFloat("f")), Bits(0.1f));
    EXPECT_EQ(Bits(Store::GetFloat("g")), Bits(1.0000001f));
    const ino_t before = Inode(Store::FilePath());
    Store::Save();
    EXPECT_EQ(Inode(Store::FilePath()), before) << "reading changes nothing, so nothing is written";

    // Deleting counts as a change, so the save writes again and five of the six lines remain.
    Store::DeleteKey("n");
    Store::Save();
    EXPECT_EQ(Lines(ReadFile(Store::FilePath())).size(), 5u);
    world.Restart();
    EXPECT_FALSE(Store::HasKey("n"));
    EXPECT_TRUE(Store::HasKey("Score"));
}

TEST(PersistentPrefsStore, ReadsAByteOrderMarkAndEitherDecimalMark) {
    TestWorld world;
    // One file with a byte-order mark, a decimal comma, a Windows line end, spaces around a value
    // and a blank line, all accepted without a report. The key after the mark must not begin with
    // a digit or a letter from a to f, which C++ would read as part of the \xBF escape.
    WriteFile(Store::FilePath(), "\xEF\xBB\xBFhalf\t1,5\tSystem.Single\r\nflag\t true \tSystem.Boolean\n\n");
    EXPECT_EQ(Store::GetFloat("half"), 1.5f);
    EXPECT_TRUE(Store::GetBool("flag"));
    EXPECT_FALSE(Store::HasKey("\xEF\xBB\xBFhalf"));
    EXPECT_TRUE(world.log().entries().empty());
}

TEST(PersistentPrefsStore, GettersOfOtherTypesMissingKeysAndDefaults) {
    TestWorld world;
    Store::SetString("digits", "12");
    // Text is converted when it reads as the asked type; "12" is a valid integer but no truth
    // value.
    EXPECT_EQ(Store::GetInt("digits"), 12);
    EXPECT_EQ(Store::GetBool("digits"), false);
    Store::SetFloat("half", 2.5f);
    EXPECT_EQ(Store::GetInt("half"), 0) << "2.5 is no integer";
    // The key exists, so the default is only returned and does not replace the 2.5.
    EXPECT_EQ(Store::GetInt("half", 9), 9);
    EXPECT_EQ(Store::GetFloat("half"), 2.5f) << "and the entry is left alone";
    Store::SetString("yes", "TRUE");
    // Case is ignored in reading, and the stored text keeps its own spelling.
    EXPECT_TRUE(Store::GetBool("yes"));
    EXPECT_EQ(Store::GetString("yes"), "TRUE");
    Store::SetBool("on", true);
    EXPECT_EQ(Store::GetString("on"), "True");
    EXPECT_EQ(Store::GetFloat("on", 4.0f), 4.0f);

    EXPECT_EQ(Store::GetString("missing"), std::nullopt);
    EXPECT_EQ(Store::GetInt("missing"), 0);
    // Reading without a default must not create the entry, whereas the reads with a default below
    // do add it.
    EXPECT_FALSE(Store::HasKey("missing"));
    EXPECT_EQ(Store::GetInt("added", 7), 7);
    EXPECT_EQ(Store::GetString("text", "hi"), "hi");
    Store::Save();
    world.Restart();
    EXPECT_EQ(Store::GetInt("added"), 7) << "a default that was added is saved";
    EXPECT_EQ(Store::GetString("text"), "hi");
    EXPECT_EQ(Store::GetInt("digits"), 12);
}

TEST(PersistentPrefsStore, DeleteAllIsSavedAndAnEmptyStoreWritesAnEmptyFile) {
    TestWorld world;
    Store::SetInt("a", 1);
    Store::Save();
    // Makes DeleteAll work on entries that come from the file and not from memory.
    world.Restart();
    Store::DeleteAll();
    Store::Save();
    EXPECT_EQ(ReadFile(Store::FilePath()), "");
    world.Restart();
    EXPECT_FALSE(Store::HasKey("a"));
}

// Each row is one file as found at start, and what the store then holds.
TEST(PersistentPrefsStoreBadFiles, LoadWhatTheyCanReportOnceAndLoseNothingOnSave) {
    const auto writtenBack = [](const std::string& file) {
        Store::SetInt("other", 1);
        Store::Save();
        EXPECT_EQ(Lines(ReadFile(Store::FilePath()))[0], file) << "written back as it was read";
    };
    struct Row {
        std::string file;
        LogType type;
        const char* report;  // nullptr: nothing logged
        std::function<void(const std::string& file)> check;
    };
    const std::vector<Row> rows = {
        {"k\tv\tSystem.String\textra", LogType::Warning, "has 4 fields",
         [](const std::string&) { EXPECT_EQ(Store::GetString("k"), "v"); }},
        {"k\tv\\tw\tSystem.Decimal", LogType::Error, "unknown type 'System.Decimal'",
         [&](const std::string& file) {
             EXPECT_EQ(Store::GetString("k"), "") << "no value";
             writtenBack(file);
         }},
        {"k\tabc\tSystem.Int32", LogType::Warning, "not a valid System.Int32",
         [&](const std::string& file) {
             EXPECT_EQ(Store::GetInt("k"), 0);
             // The default is returned but not stored: the check that follows still finds the
             // original unreadable value in the file.
             EXPECT_EQ(Store::GetInt("k", 8), 8);
             writtenBack(file);
         }},
        {"k\t1,000.5\tSystem.Single", LogType::Warning, "not a valid System.Single", writtenBack},
        {"k\tv\nkept\t1\tSystem.Int32", LogType::Warning, "line 1 has 2 fields",
         [](const std::string&) {
             // A line with too few fields is dropped, and the lines after it are still loaded.
             EXPECT_FALSE(Store::HasKey("k"));
             EXPECT_EQ(Store::GetInt("kept"), 1);
         }},
        {"k\t1\tSystem.Int32\nk\t2\tSystem.Int32", LogType::Warning, nullptr,
         [](const std::string&) { EXPECT_EQ(Store::GetInt("k"), 2) << "the last one stands"; }},
        {"", LogType::Warning, nullptr, [](const std::string&) { EXPECT_FALSE(Store::HasKey("")); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        TestWorld world;
        WriteFile(Store::FilePath(), row.file);
        // Errors have to be announced before the load that causes them; warnings are only counted
        // afterwards.
        if (row.report != nullptr && row.type == LogType::Error)
            world.log().Expect(LogType::Error, row.report);
        Store::HasKey("k");  // loads the file
        if (row.report != nullptr) {
            // The two counts together say that there was exactly one report of this type and that
            // it was the expected one.
            EXPECT_EQ(world.log().Count(row.type), 1);
            EXPECT_EQ(world.log().Count(row.type, row.report), 1);
        } else {
            EXPECT_TRUE(world.log().entries().empty());
        }
        row.check(row.file);
    }
}

TEST(PersistentPrefsStoreBadFiles, AFileAboveFourMebibytesIsKeptAsideAndTheStoreStartsEmpty) {
    TestWorld world;
    // 5u << 20 is 5,242,880 bytes, above the limit of 4,194,304. The valid first line shows that
    // nothing is loaded from such a file, not even its readable start.
    const std::string big = "k\tv\tSystem.String\n" + std::string(5u << 20, 'x');
    WriteFile(Store::FilePath(), big);
    EXPECT_FALSE(Store::HasKey("k"));
    EXPECT_EQ(world.log().Count(LogType::Warning), 1);
    EXPECT_EQ(world.log().Count(LogType::Warning, "larger than 4 MiB"), 1);
    EXPECT_FALSE(eng::File::Exists(Store::FilePath()));
    // The old content is moved as a whole, so the save below creates a new file and does not
    // overwrite it.
    EXPECT_EQ(ReadFile(Store::FilePath() + ".bad").size(), big.size());
    Store::SetInt("fresh", 1);
    Store::Save();
    EXPECT_EQ(ReadFile(Store::FilePath()), "fresh\t1\tSystem.Int32");
}

TEST(PersistentPrefsStoreBadFiles, AFailedSaveWarnsOnceKeepsTheOldFileAndALaterSaveWrites) {
    TestWorld world;
    Store::SetInt("lives", 3);
    Store::Save();
    const std::string old = ReadFile(Store::FilePath());
    Store::SetInt("lives", 2);
    // Makes the write break off after 4 bytes, in the middle of the content. The old file must
    // still be complete afterwards.
    eng::AtomicFile::FailWritesAfterBytes(4);
    Store::Save();
    EXPECT_EQ(world.log().Count(LogType::Warning), 1);
    EXPECT_EQ(world.log().Count(LogType::Warning, Store::FilePath()), 1);
    EXPECT_EQ(ReadFile(Store::FilePath()), old);
    // -1 switches the forced failure off again.
    eng::AtomicFile::FailWritesAfterBytes(-1);
    // Nothing was set since the failed save, so this writes only if the failure left the change
    // marked as unsaved.
    Store::Save();
    world.Restart();
    EXPECT_EQ(Store::GetInt("lives"), 2);
}

TEST(PrefsStoreFile, FloatsTakeTheShortestExactTextInTheGeneralFormat) {
    struct Row {
        float value;
        const char* text;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The rows stand on both sides of each switch of notation: 1234567 is written plainly and 1e7
    // with an exponent, 0.0001 plainly and 1e-5 with an exponent.
    const std::vector<Row> rows = {
        {0.1f, "0.1"},
        {1.0000001f, "1.0000001"},
        {16777216.0f, "1.6777216E+07"},  // seven digits read back as 16777220
        {1e7f, "1E+07"},
        {1234567.0f, "1234567"},
        {0.0001f, "0.0001"},
        {1e-5f, "1E-05"},
        {-2.5f, "-2.5"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},  // seven digits at least
        {nan, "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PrefsStoreFile::FormatFloat(row.value), row.text);
        float back = 0.0f;
        ASSERT_TRUE(PrefsStoreFile::TryParseFloat(row.text, back)) << row.text;
        // A NaN has many bit patterns, so for it only successful parsing is asked for.
        if (!std::isnan(row.value)) {
            EXPECT_EQ(Bits(back), Bits(row.value)) << row.text;
        }
    }
}

TEST(PrefsStoreFile, FloatTextAcceptsOneDecimalMarkOfEitherKindAndNoGroups) {
    struct Row {
        const char* text;
        std::optional<float> value;
    };
    // A comma is a decimal mark and never groups digits, so "1,000" is 1. A second mark of either
    // kind makes the text invalid, as in "1,000.5".
    const std::vector<Row> rows = {
        {"1,5", 1.5f},
        {"1.5", 1.5f},
        {" -0,25 ", -0.25f},
        {"2E+08", 2e8f},
        {"1,000", 1.0f},
        {"1,000.5", std::nullopt},
        {"1,000,000", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1 000", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows) {
        // Starts at a number found in no row, so a parser that reports success without storing a
        // result is noticed.
        float value = 99.0f;
        EXPECT_EQ(PrefsStoreFile::TryParseFloat(row.text, value), row.value.has_value()) << row.text;
        if (row.value) {
            EXPECT_EQ(value, *row.value) << row.text;
        }
    }
}

TEST(PrefsStoreFile, UnescapingUndoesOnlyItsOwnPairsInOnePass) {
    for (const std::string text : {"plain", "\\", "a\\b", "\\\\t", "\t\n\r\\", "\\q\\", "end\\"}) {
        EXPECT_EQ(PrefsStoreFile::Unescape(PrefsStoreFile::Escape(text)), text) << text;
        // Raw tabs and line ends separate fields and lines in the file, so none may survive
        // escaping.
        EXPECT_EQ(PrefsStoreFile::Escape(text).find_first_of("\t\n\r"), std::string::npos) << text;
    }
    EXPECT_EQ(PrefsStoreFile::Unescape("\\q\\"), "\\q\\") << "foreign sequences stay as they are";
    // The input is two backslashes and a t. One pass turns the pair into a single backslash and
    // leaves the t; replacing pair by pair over the whole text could make a tab of it.
    EXPECT_EQ(PrefsStoreFile::Unescape("\\\\t"), "\\t");
}

// Whatever a file holds, what is written from it reads back to the same table and text.
TEST(PrefsStoreFile, WritingWhatWasReadIsStable) {
    // Reads a text and writes its entries back in file order, without the store in between.
    // Problems are ignored, since only the resulting text matters here.
    const auto rewrite = [](std::string_view text) {
        std::vector<std::pair<std::string, waves::PrefsValue>> entries;
        PrefsStoreFile::Parse(
            text,
            [&](std::string key, waves::PrefsValue value) { entries.emplace_back(std::move(key), value); },
            [](const PrefsStoreFile::Problem&) {});
        std::string out;
        for (const auto& [key, value] : entries) PrefsStoreFile::AppendEntry(out, key, value);
        return out;
    };
    for (const std::string file : {"k\t1\tSystem.Decimal\r\tfourth", "k\tv\\q\tSystem.String",
                                   "\\z\t\\n\tOdd\r\r", "k\tx\ry\tSystem.Int32"}) {
        // The first rewrite may still change the text, for example by dropping a fourth field;
        // from then on it must stay the same.
        const std::string once = rewrite(file);
        EXPECT_EQ(rewrite(once), once) << file;
    }
    EXPECT_EQ(rewrite("k\t1\tSystem.Int32\r\textra"), "k\t1\tSystem.Int32") << "the tag loses its \\r too";
}

}  // namespace
