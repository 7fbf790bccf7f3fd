/*
 * Compares the encoder's output with streams written out by hand, then decodes those same streams
 * to check the reader against them. Decoded records are compared through Dump, which prints floats
 * as bits, so NaN and negative zero count too. Later tests send each shape through a full round
 * trip and check the text of Dump itself. Decoding needs registered classes, so the fixture
 * registers the shapes, while tests with a class of their own add it themselves.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/StaticState.h"
#include "engine/persist/nrbf/Decode.h"
#include "engine/persist/nrbf/Encode.h"
#include "engine/persist/nrbf/RecordDump.h"
#include "engine/persist/nrbf/Registry.h"
#include "tests/engine/persist/nrbf/StreamBuilder.h"
#include "tests/engine/persist/nrbf/TestRecords.h"

namespace eng::test {

// Two members of the same class and one of another; the test leaves the second one null.
struct Holder {
    nrbf::Nested<R> first;
    nrbf::Nested<R> second;
    nrbf::Nested<SoundSettings> sound;
};
ENG_NRBF_RECORD(Holder, "Holder", NRBF_MEMBER("first", &Holder::first),
                NRBF_MEMBER("second", &Holder::second), NRBF_MEMBER("sound", &Holder::sound));

// Covers the element types that the shared shapes never put in an array.
struct WideArrays {
    nrbf::Array<std::int64_t> longs;
    nrbf::Array<float> singles;
    nrbf::Array<double> doubles;
};
ENG_NRBF_RECORD(WideArrays, "WideArrays", NRBF_MEMBER("longs", &WideArrays::longs),
                NRBF_MEMBER("singles", &WideArrays::singles), NRBF_MEMBER("doubles", &WideArrays::doubles));

namespace {

using Bytes = std::vector<std::uint8_t>;

class NrbfWriter : public ::testing::Test {
protected:
    NrbfWriter() {
        // Reset before registering, so classes left by another test cannot clash or hide a missing
        // registration. The destructor also drops the classes that single tests add.
        ResetStaticState();
        RegisterShapes();
    }
    ~NrbfWriter() override { ResetStaticState(); }

    // The stream decodes to a record with the same dump as `expected`.
    template <class T>
    static void ExpectDecodesTo(const Bytes& bytes, const T& expected) {
        const nrbf::DecodeResult result = nrbf::Decode(bytes);
        // Stops here on a failed decode, since the next line reads the record. It leaves only this
        // helper; the calling test goes on.
        ASSERT_TRUE(result) << result.error.ToString();
        EXPECT_EQ(nrbf::Dump(*result.record), nrbf::Dump(expected));
    }
};

TEST_F(NrbfWriter, ASmallRecordHasTheReferenceLayout) {
    const Bytes expected = [] {
        // The last byte, 46, is the length of the library text: 70 characters, appended next as
        // plain bytes.
        Bytes bytes = HexBytes("00 01000000 FFFFFFFF 01000000 00000000  0C 02000000 46");
        const std::string library(StreamBuilder::Library);
        bytes.insert(bytes.end(), library.begin(), library.end());
        // Class record 1 is named "R" and has two members, "a" and "b". The two zeros mark them as
        // plain values, 08 and 0B give their types, and 2 is the library's id. The values 7 and
        // -3.0f follow, then the end mark.
        const Bytes rest = HexBytes(
            "05 01000000 01 52 02000000 01 61 01 62 00 00 08 0B 02000000"
            "07000000 000040C0"
            "0B");
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        return bytes;
    }();
    // Written mostly as raw hex, so this test also guards against a mistake shared by the builder
    // and the encoder.
    EXPECT_EQ(nrbf::Encode(R{7, -3.0f}), expected);
    ExpectDecodesTo(expected, R{7, -3.0f});
}

TEST_F(NrbfWriter, ADefaultProgressRecordHasTheReferenceLayout) {
    StreamBuilder expected;
    expected.Header().LibraryRecord();
    expected.U8({0x05}).I32(1).Text("GameSaveRecord").I32(10);
    expected.Texts({"bankedPoints", "bankedPointsBefore", "bestScore", "lastScore", "gradingIndex",
                    "mixerVolume", "cameraEffects", "modeScore", "bestModeScore", "haptics"});
    expected.U8({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // One type code per member: 0x0B for the float mixerVolume in sixth place, 0x08 for the nine
    // integers.
    expected.U8({0x08, 0x08, 0x08, 0x08, 0x08, 0x0B, 0x08, 0x08, 0x08, 0x08});
    expected.I32(2);
    // The defaults in member order. The four single bytes are -3.0f, lowest byte first.
    expected.I32(0).I32(0).I32(0).I32(0).I32(0).U8({0x00, 0x00, 0x40, 0xC0}).I32(1).I32(0).I32(0).I32(1);
    expected.End();

    const Bytes bytes = nrbf::Encode(GameSaveRecord{});
    // Checked apart from the content, so a missing or extra field shows as a plain number before
    // the long byte comparison.
    EXPECT_EQ(bytes.size(), 305u);
    EXPECT_EQ(bytes, expected.bytes);
    ExpectDecodesTo(expected.bytes, GameSaveRecord{});
}

// One graph that uses every writer rule: ids in first-met order, class metadata once per class,
// breadth-first records, a shared string, a run of nulls, null and empty arrays.
TEST_F(NrbfWriter, AGraphFollowsTheReferenceOrderOfIdsAndRecords) {
    WorldMapProgress progress;
    progress.InitialMaximumLives = 1;
    progress.InitialCurrentLives = 2;
    progress.MaximumLives = 3;
    progress.CurrentLives = 4;
    progress.Scenes.emplace();
    WorldMapScene a;
    a.SceneName = "L1";
    a.LevelComplete = true;
    a.CollectedStars = std::vector<bool>{true, false};
    WorldMapScene b;
    b.SceneName = "L1";  // an equal text: written once
    b.LevelUnlocked = true;
    WorldMapScene c;
    // No name, and stars that are empty but not null: the name becomes a null mark, while the
    // stars still get an id and a record of their own.
    c.CollectedStars = std::vector<bool>{};
    *progress.Scenes = {a, std::nullopt, std::nullopt, b, c};

    StreamBuilder expected;
    expected.Header().LibraryRecord();
    expected.U8({0x05}).I32(1).Text("WorldMapProgress").I32(5);
    expected.Texts({"InitialMaximumLives", "InitialCurrentLives", "MaximumLives", "CurrentLives", "Scenes"});
    // Four plain members come first, then the array with its own class name and library id. The
    // last 2 is the library of WorldMapProgress itself.
    expected.U8({0, 0, 0, 0, 4}).U8({8, 8, 8, 8}).Text("WorldMapScene[]").I32(2).I32(2);
    // The root has id 1 and the library id 2, so the array is the first to take a new one, 3.
    expected.I32(1).I32(2).I32(3).I32(4).Reference(3);
    // The array, its elements referring to records 4, 5 and 6 around a run of two nulls.
    expected.U8({0x07}).I32(3).U8({0}).I32(1).I32(5).U8({4}).Text("WorldMapScene").I32(2);
    // Slots 1 and 2 are null and become one run with a count of 2. Nulls take no id, so the fourth
    // scene is record 5.
    expected.Reference(4).U8({0x0D, 2}).Reference(5).Reference(6);
    // The first scene carries the class metadata; its string takes id 7, its stars id 8.
    expected.U8({0x05}).I32(4).Text("WorldMapScene").I32(4);
    expected.Texts({"SceneName", "LevelComplete", "LevelUnlocked", "CollectedStars"});
    // The flags need one type code each, and the star array adds the code of its elements. The
    // string member adds none, which is why four kinds are followed by three codes.
    expected.U8({1, 0, 0, 7}).U8({1, 1, 1}).I32(2);
    // The text is written in place where it is first met. The star array is only referred to here
    // and follows after all the scenes.
    expected.String(7, "L1").U8({1, 0}).Reference(8);
    // Later scenes refer to the first one's metadata.
    expected.U8({0x01}).I32(5).I32(4).Reference(7).U8({0, 1}).U8({0x0A});
    // The null name takes no id, so the empty star array gets 9, right after the 8 of the first
    // scene.
    expected.U8({0x01}).I32(6).I32(4).U8({0x0A}).U8({0, 0}).Reference(9);
    expected.U8({0x0F}).I32(8).I32(2).U8({1}).U8({1, 0});
    // An empty array is a full record with length 0. A null array, as in the second scene, is one
    // mark in its owner and has no record.
    expected.U8({0x0F}).I32(9).I32(0).U8({1});
    expected.End();

    EXPECT_EQ(nrbf::Encode(progress), expected.bytes);
    ExpectDecodesTo(expected.bytes, progress);
}

TEST_F(NrbfWriter, StringArraysShareTextsAndWriteNullRunsByLength) {
    struct Case {
        int nulls;
        Bytes run;
    };
    // One null has a mark of its own, 2 to 255 use a one-byte count, and from 256 on the count
    // takes four bytes. 300 is 0x12C, stored as 2C 01 00 00.
    const Case cases[] = {
        {1, HexBytes("0A")},
        {2, HexBytes("0D 02")},
        {255, HexBytes("0D FF")},
        {256, HexBytes("0E 00010000")},
        {300, HexBytes("0E 2C010000")},
    };
    for (const Case& c : cases) {
        SerializedInventory inventory;
        inventory.RecordName = "x";
        inventory.ContentType.emplace();
        inventory.ContentType->push_back("x");  // the same text as the record name
        for (int i = 0; i < c.nulls; ++i) inventory.ContentType->push_back(std::nullopt);
        inventory.ContentType->push_back("y");
        inventory.ContentQuantity = std::vector<std::int32_t>{-1, 2};

        StreamBuilder expected;
        expected.Header().LibraryRecord();
        expected.U8({0x05}).I32(1).Text("SerializedInventory").I32(6);
        expected.Texts({"RecordVersion", "RecordName", "InventoryType", "DrawContentInInspector",
                        "ContentType", "ContentQuantity"});
        // Six kinds but only four type codes: the string and the string array need none, and for
        // the integer array the code is that of its elements.
        expected.U8({0, 1, 0, 0, 6, 7}).U8({8, 8, 1, 8}).I32(2);
        // The record name is met first and takes id 3. The two arrays then take 4 and 5, which
        // leaves 6 for "y", met only when the array is written.
        expected.I32(0).String(3, "x").I32(0).U8({0}).Reference(4).Reference(5);
        // The length counts elements and not written items: with 300 nulls it is 302, though just
        // three items follow. The first of them refers back to the record's own "x".
        expected.U8({0x11}).I32(4).I32(c.nulls + 2).Reference(3);
        expected.bytes.insert(expected.bytes.end(), c.run.begin(), c.run.end());
        expected.String(6, "y");
        expected.U8({0x0F}).I32(5).I32(2).U8({8}).I32(-1).I32(2);
        expected.End();

        EXPECT_EQ(nrbf::Encode(inventory), expected.bytes) << c.nulls << " nulls";
        ExpectDecodesTo(expected.bytes, inventory);
    }
}

TEST_F(NrbfWriter, NestedRecordsAreReferencedAndFollowTheirOwner) {
    // Not one of the shared shapes, so the decode at the end would fail without this.
    nrbf::Register<Holder>();
    Holder holder;
    holder.first = R{1, 2.0f};
    holder.sound = SoundSettings{true, false};

    StreamBuilder expected;
    expected.Header().LibraryRecord();
    expected.U8({0x05}).I32(1).Text("Holder").I32(3).Texts({"first", "second", "sound"});
    // Each nested member repeats its class name and library id, even for the null one: the type
    // comes from the declaration, not from the value. The final 2 belongs to Holder.
    expected.U8({4, 4, 4}).Text("R").I32(2).Text("R").I32(2).Text("SoundSettings").I32(2).I32(2);
    // The null member takes no id, so the sound settings are record 4, directly after the first R.
    expected.Reference(3).U8({0x0A}).Reference(4);
    expected.U8({0x05}).I32(3).Text("R").I32(2).Texts({"a", "b"}).U8({0, 0, 8, 11}).I32(2).I32(1).F32(2.0f);
    expected.U8({0x05})
        .I32(4)
        .Text("SoundSettings")
        .I32(2)
        .Texts({"MusicOn", "SfxOn"})
        .U8({0, 0, 1, 1})
        .I32(2);
    expected.U8({1, 0}).End();

    EXPECT_EQ(nrbf::Encode(holder), expected.bytes);
    ExpectDecodesTo(expected.bytes, holder);
}

TEST_F(NrbfWriter, WidePrimitiveArraysCarryTheirElementCodes) {
    nrbf::Register<WideArrays>();
    WideArrays arrays;
    arrays.longs = std::vector<std::int64_t>{-2, 1LL << 40};
    arrays.doubles = std::vector<double>{0.5};
    StreamBuilder expected;
    expected.Header().LibraryRecord();
    expected.U8({0x05}).I32(1).Text("WideArrays").I32(3).Texts({"longs", "singles", "doubles"});
    expected.U8({7, 7, 7}).U8({9, 11, 6}).I32(2).Reference(3).U8({0x0A}).Reference(4);
    // Each 64-bit value is written as two 32-bit halves, low half first. -2 gives -2 and -1, and 1
    // << 40 gives 0 and 0x100.
    expected.U8({0x0F}).I32(3).I32(2).U8({9}).I32(-2).I32(-1).I32(0).I32(0x100);
    // Id 4 and not 5, because the null singles array took none. The eight bytes are 0.5, or
    // 0x3FE0000000000000, lowest byte first.
    expected.U8({0x0F}).I32(4).I32(1).U8({6}).U8({0, 0, 0, 0, 0, 0, 0xE0, 0x3F}).End();
    EXPECT_EQ(nrbf::Encode(arrays), expected.bytes);
    ExpectDecodesTo(expected.bytes, arrays);
}

TEST_F(NrbfWriter, NullIsNotEmpty) {
    // The two array members are left at their null defaults; only the name has to be set to null.
    SerializedInventory withNulls;
    withNulls.RecordName = std::nullopt;
    SerializedInventory withEmpties;
    withEmpties.RecordName = "";
    withEmpties.ContentType.emplace();
    withEmpties.ContentQuantity.emplace();
    for (const SerializedInventory& inventory : {withNulls, withEmpties}) {
        const nrbf::DecodeResult result = nrbf::Decode(nrbf::Encode(inventory));
        ASSERT_TRUE(result) << result.error.ToString();
        const SerializedInventory back = nrbf::RecordCast<SerializedInventory>(*result.record);
        // Compares the members themselves, where a null never equals an empty text or array.
        EXPECT_EQ(back.RecordName, inventory.RecordName);
        EXPECT_EQ(back.ContentType, inventory.ContentType);
        EXPECT_EQ(back.ContentQuantity, inventory.ContentQuantity);
    }
}

TEST_F(NrbfWriter, EveryShapeRoundTripsBitForBit) {
    for (const Shape& shape : Shapes()) {
        // Built once, so the encoding and the dump come from the same record.
        const nrbf::AnyRecord sample = shape.sample();
        const Bytes bytes = nrbf::Encode(sample);
        const nrbf::DecodeResult result = nrbf::Decode(bytes);
        ASSERT_TRUE(result) << shape.name << ": " << result.error.ToString();
        EXPECT_EQ(result.record->className(), shape.name);
        EXPECT_EQ(nrbf::Dump(*result.record), nrbf::Dump(sample)) << shape.name;
        // Encoding the decoded record again must give the same bytes, which also catches a change
        // in ids or order that the dump would not show.
        EXPECT_EQ(nrbf::Encode(*result.record), bytes) << shape.name;
    }
}

// Runs without the fixture because Dump works on records in memory and needs no registered class.
TEST(NrbfDump, ShowsEveryValueCanonically) {
    WorldMapProgress progress;
    progress.CurrentLives = -3;
    progress.Scenes.emplace();
    WorldMapScene scene;
    // Has a quote, a backslash, a control character and two non-ASCII characters. The last lies
    // beyond U+FFFF, so the dump shows it as the surrogate pair D83D DDDD.
    scene.SceneName = "a\"b\\c\n\xC3\xA9\xF0\x9F\x97\x9D";
    scene.CollectedStars = std::vector<bool>{true};
    progress.Scenes->push_back(scene);
    progress.Scenes->push_back(std::nullopt);
    EXPECT_EQ(nrbf::Dump(progress),
              "record WorldMapProgress\n"
              "InitialMaximumLives = int32 0\n"
              "InitialCurrentLives = int32 0\n"
              "MaximumLives = int32 0\n"
              "CurrentLives = int32 -3\n"
              "Scenes = array 2\n"
              "Scenes[0] = record WorldMapScene\n"
              "Scenes[0].SceneName = string \"a\\\"b\\\\c\\u000A\\u00E9\\uD83D\\uDDDD\"\n"
              "Scenes[0].LevelComplete = bool false\n"
              "Scenes[0].LevelUnlocked = bool false\n"
              "Scenes[0].CollectedStars = array 1\n"
              "Scenes[0].CollectedStars[0] = bool true\n"
              "Scenes[1] = null\n");
    NumberSample numbers;
    numbers.SingleNaN = FloatFromBits(0x7FC00000);
    numbers.LongMin = -5;
    numbers.DoubleTenth = 0.1;
    // Only three lines are searched for. Floats must appear as hex bits, so 0.1 shows as
    // 0x3FB999999999999A and rounding cannot hide a difference.
    const std::string dump = nrbf::Dump(numbers);
    EXPECT_NE(dump.find("SingleNaN = single 0x7FC00000\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("LongMin = int64 -5\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("DoubleTenth = double 0x3FB999999999999A\n"), std::string::npos) << dump;
}

}  // namespace
}  // namespace eng::test
