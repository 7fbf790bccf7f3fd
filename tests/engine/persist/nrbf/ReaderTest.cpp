/*
 * Feeds byte streams to nrbf::Decode and checks either the record that comes out or the kind,
 * reason and offset of the error. Streams are put together by hand with StreamBuilder where the
 * layout matters, and come from nrbf::Encode where only the values do. The builder functions share
 * one numbering: ProgressHead and SceneClass name the library by id 2, and the values a caller
 * appends must follow the member order they declare. Accepted records are compared by their dumps.
 * Further tests change the limits, cut streams at every length and mutate them at random from a
 * fixed seed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/StaticState.h"
#include "engine/persist/nrbf/Decode.h"
#include "engine/persist/nrbf/Encode.h"
#include "engine/persist/nrbf/RecordDump.h"
#include "tests/engine/persist/nrbf/StreamBuilder.h"
#include "tests/engine/persist/nrbf/TestRecords.h"

namespace eng::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using nrbf::DecodeErrorKind;

class NrbfReader : public ::testing::Test {
protected:
    // Registration has to follow the reset and precede any decoding, because a stream naming an
    // unregistered class is refused.
    NrbfReader() {
        ResetStaticState();
        RegisterShapes();
    }
    // Resetting again keeps these registrations from reaching tests that run later in the same
    // process.
    ~NrbfReader() override { ResetStaticState(); }

    template <class T>
    static void ExpectDecodesTo(const Bytes& bytes, const T& expected) {
        const nrbf::DecodeResult result = nrbf::Decode(bytes);
        // The record is dereferenced only once the decode has succeeded. Comparing dumps instead
        // of bytes lets differently laid out streams, such as inline and referenced objects, count
        // as equal.
        ASSERT_TRUE(result) << result.error.ToString();
        EXPECT_EQ(nrbf::Dump(*result.record), nrbf::Dump(expected));
    }
};

// The class record of WorldMapScene, with metadata, for object `id`.
StreamBuilder& SceneClass(StreamBuilder& s, std::int32_t id) {
    // Only the class description is written. The caller must append the four values in this order:
    // the name as a string, reference or null, two Boolean bytes, and the stars as an array,
    // reference or null.
    s.U8({0x05}).I32(id).Text("WorldMapScene").I32(4);
    s.Texts({"SceneName", "LevelComplete", "LevelUnlocked", "CollectedStars"});
    // Four type bytes are followed by only three detail bytes, since the string member needs none.
    // The two Booleans and the Boolean array each take a 1. The last number is the library id.
    return s.U8({1, 0, 0, 7}).U8({1, 1, 1}).I32(2);
}

// WorldMapProgress {1, 2, 3, 4, Scenes} up to the Scenes value.
StreamBuilder ProgressHead(std::int32_t root = 1) {
    StreamBuilder s;
    s.Header(root).LibraryRecord();
    s.U8({0x05}).I32(root).Text("WorldMapProgress").I32(5);
    s.Texts({"InitialMaximumLives", "InitialCurrentLives", "MaximumLives", "CurrentLives", "Scenes"});
    // Each of the four Int32 members takes a detail byte 8, while Scenes takes a class name and a
    // library id. The second 2 is the library of WorldMapProgress itself.
    s.U8({0, 0, 0, 0, 4}).U8({8, 8, 8, 8}).Text("WorldMapScene[]").I32(2).I32(2);
    s.I32(1).I32(2).I32(3).I32(4);
    return s;
}

WorldMapProgress ProgressWith(std::vector<std::optional<WorldMapScene>> scenes) {
    WorldMapProgress p;
    p.InitialMaximumLives = 1;
    p.InitialCurrentLives = 2;
    p.MaximumLives = 3;
    p.CurrentLives = 4;
    p.Scenes = std::move(scenes);
    return p;
}

WorldMapScene SceneOf(nrbf::String name, bool complete, bool unlocked, nrbf::Array<bool> stars) {
    WorldMapScene s;
    s.SceneName = std::move(name);
    s.LevelComplete = complete;
    s.LevelUnlocked = unlocked;
    s.CollectedStars = std::move(stars);
    return s;
}

TEST_F(NrbfReader, AcceptsInlineObjectsObjectArraysAndReferencesInBothDirections) {
    // A string before the root (referred back to), the scenes array after it (referred forward), an
    // object array holding its records inline, the first with metadata and the second without.
    StreamBuilder s;
    s.Header().LibraryRecord().String(20, "Shared");
    StreamBuilder head = ProgressHead();
    // The stream already has a header and a library record, so the 17 and 76 bytes these take at
    // the front of ProgressHead are skipped. What is appended starts at the class record of the
    // root, which puts the string ahead of it.
    s.bytes.insert(s.bytes.end(), head.bytes.begin() + 17 + 76, head.bytes.end());
    s.Reference(3);
    s.U8({0x10}).I32(3).I32(4);
    // The first element defines class metadata under id 4 and holds its stars inline as array 5,
    // with the values false and true.
    SceneClass(s, 4).Reference(20).U8({1, 0}).U8({0x0F}).I32(5).I32(2).U8({1}).U8({0, 1});
    // Object 6 has no description of its own: it names id 4 and takes the member layout from
    // there, so its values follow at once.
    s.U8({0x01}).I32(6).I32(4).String(7, "Own").U8({0, 1}).U8({0x0A});
    s.U8({0x0A});
    s.U8({0x01}).I32(8).I32(4).Reference(20).U8({1, 1}).Reference(5);  // stars shared with the first
    s.End();
    ExpectDecodesTo(s.bytes, ProgressWith({SceneOf("Shared", true, false, std::vector<bool>{false, true}),
                                           SceneOf("Own", false, true, std::nullopt), std::nullopt,
                                           SceneOf("Shared", true, true, std::vector<bool>{false, true})}));
}

TEST_F(NrbfReader, ARecordReferencedTwiceDecodesToTwoEqualValues) {
    StreamBuilder s = ProgressHead();
    s.Reference(3);
    // The general array form spells out its shape: one dimension, 3 elements, and the element
    // class with its library id.
    s.U8({0x07}).I32(3).U8({0}).I32(1).I32(3).U8({4}).Text("WorldMapScene").I32(2);
    // All three references point forward to a record that comes only after the array, so they
    // cannot be resolved while the array is being read.
    s.Reference(4).Reference(4).Reference(4);
    SceneClass(s, 4).String(5, "Twice").U8({1, 1}).U8({0x0A});
    s.End();
    const WorldMapScene scene = SceneOf("Twice", true, true, std::nullopt);
    ExpectDecodesTo(s.bytes, ProgressWith({scene, scene, scene}));
}

TEST_F(NrbfReader, AcceptsEachNullFormInArrays) {
    StreamBuilder s = ProgressHead();
    s.Reference(3);
    // The length is the sum of the null forms plus the scene: one single null, a short run of 2, a
    // long run of 300 and one reference make 304. The scene therefore lands at index 303.
    s.U8({0x07}).I32(3).U8({0}).I32(1).I32(1 + 2 + 300 + 1).U8({4}).Text("WorldMapScene").I32(2);
    s.U8({0x0A}).U8({0x0D, 2}).U8({0x0E}).I32(300).Reference(4);
    SceneClass(s, 4).U8({0x0A}).U8({0, 0}).U8({0x0A});
    s.End();
    std::vector<std::optional<WorldMapScene>> scenes(303);
    scenes.push_back(SceneOf(std::nullopt, false, false, std::nullopt));
    ExpectDecodesTo(s.bytes, ProgressWith(scenes));
}

TEST_F(NrbfReader, AcceptsClassArraysOfStringsAndPrimitivesAndALateLibraryRecord) {
    StreamBuilder s;
    s.Header();
    // The library record may come right before the first record that needs it.
    s.LibraryRecord(7);
    s.U8({0x05}).I32(1).Text("SerializedInventory").I32(6);
    s.Texts({"RecordVersion", "RecordName", "InventoryType", "DrawContentInInspector", "ContentType",
             "ContentQuantity"});
    // Six members need four detail bytes: the string and the string array have none. The library
    // id is 7 here, so the decoder cannot rely on the usual 2.
    s.U8({0, 1, 0, 0, 6, 7}).U8({8, 8, 1, 8}).I32(7);
    s.I32(2).String(3, "Bag").I32(1).U8({1}).Reference(4).Reference(5);
    // Both arrays use the general form instead of the compact string and primitive ones. The first
    // element refers back to string 3, which was given as the record's name, so "Bag" serves both
    // places.
    s.U8({0x07}).I32(4).U8({0}).I32(1).I32(3).U8({1}).Reference(3).U8({0x0A}).String(6, "Rope");
    s.U8({0x07}).I32(5).U8({0}).I32(1).I32(2).U8({0, 8}).I32(10).I32(-20);
    s.End();
    SerializedInventory expected;
    expected.RecordVersion = 2;
    expected.RecordName = "Bag";
    expected.InventoryType = 1;
    expected.DrawContentInInspector = true;
    expected.ContentType = std::vector<nrbf::String>{"Bag", std::nullopt, "Rope"};
    expected.ContentQuantity = std::vector<std::int32_t>{10, -20};
    ExpectDecodesTo(s.bytes, expected);
}

TEST_F(NrbfReader, AFileOfAnotherRegisteredClassDecodesAsThatClass) {
    const nrbf::DecodeResult result = nrbf::Decode(nrbf::Encode(SoundSettings{false, true}));
    ASSERT_TRUE(result);
    EXPECT_EQ(result.record->className(), "SoundSettings");
    // A mismatch can be handled in two ways: RecordAs gives an empty result that can be tested,
    // while RecordCast throws.
    EXPECT_FALSE(nrbf::RecordAs<GameSaveRecord>(*result.record));
    EXPECT_THROW(nrbf::RecordCast<GameSaveRecord>(*result.record), InvalidCastError);
    EXPECT_FALSE(nrbf::RecordCast<SoundSettings>(*result.record).MusicOn);
}

// SoundSettings with each part replaceable.
struct SoundParts {
    std::string_view library = StreamBuilder::Library;
    std::string_view className = "SoundSettings";
    // The count is written as given and not taken from the names, so a case can make the two
    // disagree.
    std::int32_t count = 2;
    std::vector<std::string_view> names = {"MusicOn", "SfxOn"};
    std::vector<int> types = {0, 0};
    // Codes are kept apart from types because not every type has one: the retyped member of type 1
    // leaves a single code for two members.
    std::vector<int> codes = {1, 1};
    std::vector<int> values = {1, 0};
};

Bytes Sound(const SoundParts& p) {
    StreamBuilder s;
    s.Header().LibraryRecord(2, p.library);
    s.U8({0x05}).I32(1).Text(p.className).I32(p.count);
    for (const std::string_view name : p.names) s.Text(name);
    for (const int type : p.types) s.U8({type});
    for (const int code : p.codes) s.U8({code});
    s.I32(2);
    for (const int value : p.values) s.U8({value});
    return s.End().bytes;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes WithoutLast(Bytes bytes) {
    // The end record is a single byte, so dropping it lets a case put more records after a
    // complete object. The input must not be empty.
    bytes.pop_back();
    return bytes;
}

// A WorldMapProgress whose Scenes member holds `depth` object arrays, each inline in the one before.
Bytes NestedArrays(int depth) {
    StreamBuilder s = ProgressHead();
    // Ids start at 10 to stay clear of the root and library ids. The innermost array holds a null.
    // The root record counts as a level too, so a depth of 16 makes 17 levels.
    for (int i = 0; i < depth; ++i) s.U8({0x10}).I32(10 + i).I32(1);
    s.U8({0x0A});
    return s.End().bytes;
}

TEST_F(NrbfReader, RejectsEveryMalformedOrForeignStream) {
    struct Case {
        const char* name;
        Bytes bytes;
        DecodeErrorKind kind;
        std::string reason = {};  // where more than one check could refuse the stream
    };
    const Bytes valid = Sound({});
    ASSERT_TRUE(nrbf::Decode(valid));
    // Offset 98 is where the class name's length prefix starts: 17 header bytes, 76 for the
    // library record, one kind byte and four id bytes.
    const std::size_t classNameAt = 17 + 76 + 1 + 4;
    Bytes longPrefix(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(classNameAt));
    // Each prefix byte carries seven bits and a continuation flag, and a 32-bit length needs at
    // most five bytes. Here the fifth still asks for another, so the prefix is refused as corrupt.
    longPrefix.insert(longPrefix.end(), {0x80, 0x80, 0x80, 0x80, 0x80, 0x01});
    Bytes longPrefixCut = longPrefix;
    // Only three of the prefix bytes remain, all asking for more, so the stream ends inside the
    // prefix and counts as truncated, not corrupt.
    longPrefixCut.resize(classNameAt + 3);

    // Several cases also pin the order of the checks. The string prefix 81 80 04 means 1 + 4 *
    // 16384 = 65537, one over 64 KiB, and hardly any bytes follow, yet the limit is reported and
    // not the missing text. Likewise the stream over 1 MiB is refused for its size, not for its
    // trailing bytes.
    const Case cases[] = {
        {"empty", {}, DecodeErrorKind::Truncated},
        {"another format", HexBytes("89 50 4E 47 0D 0A 1A 0A"), DecodeErrorKind::NotThisFormat},
        {"version 2.0", StreamBuilder().U8({0}).I32(1).I32(-1).I32(2).I32(0).End().bytes,
         DecodeErrorKind::NotThisFormat},
        {"a 6-byte length prefix", longPrefix, DecodeErrorKind::Corrupt},
        {"a length prefix past the end", longPrefixCut, DecodeErrorKind::Truncated},
        {"an unregistered class", Sound({.className = "Sound"}), DecodeErrorKind::UnregisteredClass},
        {"another library",
         Sound({.library = "Assembly-CSharp, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"}),
         DecodeErrorKind::OtherLibrary},
        {"a renamed member", Sound({.names = {"MusicOn", "SfxOff"}}), DecodeErrorKind::ShapeMismatch},
        {"reordered members", Sound({.names = {"SfxOn", "MusicOn"}}), DecodeErrorKind::ShapeMismatch},
        {"a member too many", Sound({.count = 3}), DecodeErrorKind::ShapeMismatch},
        {"a retyped member", Sound({.types = {0, 1}, .codes = {1}}), DecodeErrorKind::ShapeMismatch},
        {"another primitive type", Sound({.codes = {1, 8}, .values = {1, 1, 0, 0, 0}}),
         DecodeErrorKind::ShapeMismatch},
        {"a Boolean byte 2", Sound({.values = {1, 2}}), DecodeErrorKind::Corrupt},
        {"record kind 0x12", Concat(WithoutLast(valid), {0x12, 0x0B}), DecodeErrorKind::Corrupt},
        {"a method call record", Concat(WithoutLast(valid), {0x15, 0x0B}), DecodeErrorKind::Corrupt},
        {"a class record without types", Concat(WithoutLast(valid), {0x03, 0x0B}), DecodeErrorKind::Corrupt},
        {"a byte after the end", Concat(valid, {0x00}), DecodeErrorKind::Corrupt},
        {"no end record", WithoutLast(valid), DecodeErrorKind::Truncated},
        {"a reference to an unknown id", ProgressHead().Reference(9).End().bytes, DecodeErrorKind::Corrupt,
         "unknown id 9"},
        {"a cycle", ProgressHead().Reference(3).U8({0x10}).I32(3).I32(1).Reference(3).End().bytes,
         DecodeErrorKind::Corrupt, "cycle"},
        {"nesting deeper than 16", NestedArrays(16), DecodeErrorKind::LimitExceeded, "deeper than 16"},
        {"a duplicate id",
         ProgressHead().Reference(3).U8({0x10}).I32(3).I32(0).U8({0x10}).I32(3).I32(0).End().bytes,
         DecodeErrorKind::Corrupt, "given twice"},
        {"a duplicate library id", Concat(WithoutLast(valid), StreamBuilder().LibraryRecord().End().bytes),
         DecodeErrorKind::Corrupt},
        {"a reference to the wrong kind of object",
         ProgressHead().Reference(3).U8({0x11}).I32(3).I32(0).End().bytes, DecodeErrorKind::Corrupt,
         "string array where a record array"},
        {"a record of another class in the array",
         [] {
             // The inner SoundSettings record is well formed and its class registered, so its
             // place in an array of scenes is all that is wrong.
             StreamBuilder s = ProgressHead();
             s.Reference(3).U8({0x10}).I32(3).I32(1);
             s.U8({0x05}).I32(4).Text("SoundSettings").I32(2).Texts({"MusicOn", "SfxOn"}).U8({0, 0, 1, 1});
             return s.I32(2).U8({1, 1}).End().bytes;
         }(),
         DecodeErrorKind::Corrupt},
        {"an array of another class",
         ProgressHead()
             .Reference(3)
             .U8({0x07})
             .I32(3)
             .U8({0})
             .I32(1)
             .I32(0)
             .U8({4})
             .Text("SoundSettings")
             .I32(2)
             .End()
             .bytes,
         DecodeErrorKind::Corrupt},
        {"a null run past the array's end",
         ProgressHead().Reference(3).U8({0x10}).I32(3).I32(3).U8({0x0D, 4}).End().bytes,
         DecodeErrorKind::Corrupt},
        {"a long null run past the array's end",
         ProgressHead().Reference(3).U8({0x10}).I32(3).I32(3).U8({0x0E}).I32(0x7FFFFFFF).End().bytes,
         DecodeErrorKind::Corrupt},
        {"a null run outside an array", ProgressHead().U8({0x0D, 2}).End().bytes, DecodeErrorKind::Corrupt},
        {"invalid UTF-8",
         ProgressHead()
             .Reference(3)
             .U8({0x11})
             .I32(3)
             .I32(1)
             .U8({0x06})
             .I32(4)
             .U8({2, 0xC0, 0xAF})
             .End()
             .bytes,
         DecodeErrorKind::Corrupt},
        {"a string over 64 KiB",
         ProgressHead()
             .Reference(3)
             .U8({0x11})
             .I32(3)
             .I32(1)
             .U8({0x06})
             .I32(4)
             .U8({0x81, 0x80, 0x04})
             .End()
             .bytes,
         DecodeErrorKind::LimitExceeded},
        {"an array length of 0x7FFFFFFF with 10 bytes left",
         Concat(ProgressHead().Reference(3).U8({0x0F}).I32(3).I32(0x7FFFFFFF).U8({8}).bytes, Bytes(9, 0)),
         DecodeErrorKind::LimitExceeded},
        {"a primitive array longer than the bytes left",
         Concat(ProgressHead().Reference(3).U8({0x0F}).I32(3).I32(1000).U8({8}).bytes, Bytes(10, 0)),
         DecodeErrorKind::Truncated},
        {"a negative array length", ProgressHead().Reference(3).U8({0x10}).I32(3).I32(-1).End().bytes,
         DecodeErrorKind::Corrupt},
        {"a class id naming no class record",
         ProgressHead().Reference(3).U8({0x01}).I32(3).I32(40).End().bytes, DecodeErrorKind::Corrupt},
        {"a class of an unknown library",
         [] {
             // The stream defines library 2 while the class names library 5. The rest is a valid
             // SoundSettings.
             StreamBuilder s;
             s.Header().LibraryRecord();
             s.U8({0x05}).I32(1).Text("SoundSettings").I32(2).Texts({"MusicOn", "SfxOn"}).U8({0, 0, 1, 1});
             return s.I32(5).U8({1, 1}).End().bytes;
         }(),
         DecodeErrorKind::Corrupt},
        {"a root that is not a record", StreamBuilder().Header(3).String(3, "x").End().bytes,
         DecodeErrorKind::Corrupt},
        {"no root", StreamBuilder().Header(3).String(4, "x").End().bytes, DecodeErrorKind::Corrupt},
        {"an object id of 0", StreamBuilder().Header(1).String(0, "x").End().bytes, DecodeErrorKind::Corrupt},
        {"over 1 MiB", Concat(valid, Bytes(1 << 20, 0)), DecodeErrorKind::LimitExceeded},
    };
    for (const Case& c : cases) {
        const nrbf::DecodeResult result = nrbf::Decode(c.bytes);
        ASSERT_FALSE(result) << c.name << " was accepted";
        EXPECT_EQ(result.error.kind, c.kind) << c.name << ": " << result.error.ToString();
        // A case that gives no reason passes here with any message, because an empty text is found
        // in every string.
        EXPECT_NE(result.error.reason.find(c.reason), std::string::npos)
            << c.name << ": " << result.error.ToString();
        // The offset may equal the size, as when the input ends too early, but must not point
        // beyond it.
        EXPECT_LE(result.error.offset, c.bytes.size()) << c.name;
    }
    // Sixteen levels are allowed; the seventeenth above is not (and the shape then decides).
    const nrbf::DecodeResult sixteen = nrbf::Decode(NestedArrays(15));
    // Fifteen arrays plus the root make 16 levels. The stream still fails, since arrays are no
    // scenes, but the kind Corrupt instead of LimitExceeded shows that the depth was accepted.
    ASSERT_FALSE(sixteen);
    EXPECT_EQ(sixteen.error.kind, DecodeErrorKind::Corrupt) << sixteen.error.ToString();
}

TEST_F(NrbfReader, HugeCountsAreRejectedWithoutAllocatingForThem) {
    // With the length limit lifted, the bytes left still bound what is reserved: a huge reservation
    // would abort under the address sanitizer.
    nrbf::DecodeLimits limits;
    limits.maxArrayLength = 0x7FFFFFFF;
    // The same bytes gave LimitExceeded under the default limits. Without that check, the nine
    // bytes left cannot hold the elements, which makes the stream truncated.
    const Bytes primitive =
        Concat(ProgressHead().Reference(3).U8({0x0F}).I32(3).I32(0x7FFFFFFF).U8({8}).bytes, Bytes(9, 0));
    // Two nulls are present and then the input stops, so the failure has to come at the third
    // element.
    const Bytes objects =
        ProgressHead().Reference(3).U8({0x10}).I32(3).I32(0x7FFFFFFF).U8({0x0A, 0x0A}).bytes;
    // The run fills the array exactly, so the layout itself is valid and the bound on built values
    // is what refuses it.
    const Bytes nulls =
        ProgressHead().Reference(3).U8({0x10}).I32(3).I32(0x7FFFFFFF).U8({0x0E}).I32(0x7FFFFFFF).End().bytes;
    EXPECT_EQ(nrbf::Decode(primitive, limits).error.kind, DecodeErrorKind::Truncated);
    EXPECT_EQ(nrbf::Decode(objects, limits).error.kind, DecodeErrorKind::Truncated);
    // Two billion null records from five bytes: the built values are bounded too.
    EXPECT_EQ(nrbf::Decode(nulls, limits).error.kind, DecodeErrorKind::LimitExceeded);

    // One small record referenced from a million elements is refused before it is copied a million times.
    StreamBuilder wide = ProgressHead();
    // A reference takes five bytes, so 200000 of them come to 1000000 bytes and the input stays
    // below the 1 MiB limit.
    wide.Reference(3).U8({0x10}).I32(3).I32(200000);
    for (int i = 0; i < 200000; ++i) wide.Reference(4);
    SceneClass(wide, 4).U8({0x0A}).U8({0, 0}).U8({0x0A}).End();
    nrbf::DecodeLimits small;
    // 1048576 bytes spread over 200000 elements leave about five bytes for each, far less than a
    // scene needs.
    small.maxDecodedBytes = 1 << 20;
    EXPECT_EQ(nrbf::Decode(wide.bytes, small).error.kind, DecodeErrorKind::LimitExceeded);
    // The same bytes load under the default limits, so the refusal above came from the lowered
    // bound alone.
    EXPECT_TRUE(nrbf::Decode(wide.bytes));
}

// WorldMapProgress whose Scenes array refers `references` times to one scene named by a 64 KiB string.
Bytes OneHugeSceneReferenced(int references) {
    // The references come before the scene they name, so their cost is known only when the scene
    // has been read.
    StreamBuilder s = ProgressHead();
    s.Reference(3).U8({0x10}).I32(3).I32(references);
    for (int i = 0; i < references; ++i) s.Reference(4);
    // 65536 characters is the longest string accepted; one more is refused in the malformed cases
    // above.
    SceneClass(s, 4).String(5, std::string(64 << 10, 'x')).U8({0, 0}).U8({0x0A});
    return s.End().bytes;
}

TEST_F(NrbfReader, TheBuiltValuesAreBoundedByTheInputSize) {
    // 86 KB that would build about 260 MB of strings: under the fixed cap, far over 64 times the input.
    const Bytes amplified = OneHugeSceneReferenced(4000);
    // 4000 references at five bytes plus the 65536 characters make about 86 KB. Built out, 4000 *
    // 65536 is about 262 MB, against a bound of roughly 5.5 MB.
    ASSERT_LT(amplified.size(), 90'000u);
    const nrbf::DecodeResult refused = nrbf::Decode(amplified);
    ASSERT_FALSE(refused) << "the amplifying file was accepted";
    EXPECT_EQ(refused.error.kind, DecodeErrorKind::LimitExceeded) << refused.error.ToString();
    // Finding 64 times the input size in the message shows that the bound tied to the input
    // refused the stream, and not the fixed cap.
    EXPECT_NE(refused.error.reason.find(std::to_string(64 * amplified.size())), std::string::npos)
        << refused.error.ToString();

    // The bound grows with the input: sixteen references build 1 MB from 66 KB and load.
    const nrbf::DecodeResult sixteen = nrbf::Decode(OneHugeSceneReferenced(16));
    ASSERT_TRUE(sixteen) << sixteen.error.ToString();
    // The last of the sixteen is checked to show that later references get the whole name as well.
    EXPECT_EQ((*nrbf::RecordCast<WorldMapProgress>(*sixteen.record).Scenes)[15]->SceneName->size(),
              64u << 10);
    // Small inputs keep a floor of 1 MiB: eight thousand null scenes from one null run load.
    const nrbf::DecodeResult nulls = nrbf::Decode(
        ProgressHead().Reference(3).U8({0x10}).I32(3).I32(8000).U8({0x0E}).I32(8000).End().bytes);
    // The stream is about 260 bytes long, and 64 times that is under 17 KB, too little for 8000
    // optional scenes. It loads only because of the floor.
    ASSERT_TRUE(nulls) << nulls.error.ToString();
    EXPECT_EQ(nrbf::RecordCast<WorldMapProgress>(*nulls.record).Scenes->size(), 8000u);

    // A save of the same classes sharing a few strings, as the writer shares equal texts, loads whole.
    WorldMapProgress shared = ProgressWith({});
    const std::string names[] = {"Forest of the first morning", "Cave under the old mill", "Sky"};
    // Sixty scenes take their names from three texts in turn, so each name is used twenty times.
    for (int i = 0; i < 60; ++i) {
        shared.Scenes->push_back(
            SceneOf(names[i % 3], i % 2 == 0, true, std::vector<bool>{true, i % 5 == 0}));
    }
    ExpectDecodesTo(nrbf::Encode(shared), shared);
}

TEST_F(NrbfReader, RefusesWhatTheFormatForbidsEvenWhereNothingUsesIt) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::string reason;
    };
    const Bytes valid = Sound({});
    ASSERT_TRUE(nrbf::Decode(valid));
    const auto withHeaderId = [&](std::int32_t id) {
        Bytes bytes = valid;
        // The header id sits in bytes 5 to 8, after the kind byte and the root id, lowest byte
        // first: id 7 is written as 07 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes[5 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(id) >> (8 * i));
        return bytes;
    };
    // SoundSettings with the given root and library ids.
    const auto sound = [](std::int32_t root, std::int32_t library) {
        // Each id is written both where it is defined and where it is used. The references
        // therefore match, and a negative id is the only thing left to refuse.
        StreamBuilder s;
        s.Header(root).LibraryRecord(library);
        s.U8({0x05}).I32(root).Text("SoundSettings").I32(2).Texts({"MusicOn", "SfxOn"}).U8({0, 0, 1, 1});
        return s.I32(library).U8({1, 0}).End().bytes;
    };
    const Case cases[] = {
        {"an unused string array referring to an undefined id",
         Concat(WithoutLast(valid), StreamBuilder().U8({0x11}).I32(7).I32(1).Reference(99).End().bytes),
         "unknown id 99"},
        {"a reference to a negative object id",
         ProgressHead().Reference(-3).U8({0x10}).I32(-3).I32(0).End().bytes, "reference to id -3"},
        {"a negative root id", sound(-5, 2), "root id -5"},
        {"a negative library id", sound(1, -2), "library id -2"},
        {"header id 0", withHeaderId(0), "header id 0"},
        {"header id 7", withHeaderId(7), "header id 7"},
    };
    for (const Case& c : cases) {
        const nrbf::DecodeResult result = nrbf::Decode(c.bytes);
        // An accepted stream is recorded as a failure and skipped, so the remaining cases still
        // run and no error is read from a successful result.
        if (result) {
            ADD_FAILURE() << c.name << " was accepted";
            continue;
        }
        EXPECT_EQ(result.error.kind, DecodeErrorKind::Corrupt) << c.name << ": " << result.error.ToString();
        EXPECT_NE(result.error.reason.find(c.reason), std::string::npos)
            << c.name << ": " << result.error.ToString();
    }
}

TEST_F(NrbfReader, TheObjectLimitCountsEveryRecordArrayAndString) {
    const Bytes bytes = nrbf::Encode(ShapeNamed("WorldMapProgress").sample());
    nrbf::DecodeLimits limits;
    // The sample holds more than 5 objects and no more than 100, so the two limits fall on either
    // side of its count. A sample grown past 100 would need a higher second limit.
    limits.maxObjects = 5;
    EXPECT_EQ(nrbf::Decode(bytes, limits).error.kind, DecodeErrorKind::LimitExceeded);
    limits.maxObjects = 100;
    EXPECT_TRUE(nrbf::Decode(bytes, limits));
}

TEST_F(NrbfReader, EveryProperPrefixOfEverySampleIsRejected) {
    for (const Shape& shape : Shapes()) {
        const Bytes bytes = nrbf::Encode(shape.sample());
        // The loop begins with the empty input and stops one byte short of the whole stream, which
        // is the only length that may load.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            const nrbf::DecodeResult result = nrbf::Decode(std::span(bytes.data(), length));
            ASSERT_FALSE(result) << shape.name << " cut to " << length << " bytes was accepted";
            // The kind matters as well: a cut inside a number, a text or an array must be reported
            // as missing input and not as corrupt data.
            ASSERT_EQ(result.error.kind, DecodeErrorKind::Truncated)
                << shape.name << " cut to " << length << ": " << result.error.ToString();
        }
    }
}

TEST_F(NrbfReader, RandomMutationsNeverCrashAndWhatDecodesRoundTrips) {
    // The seed is fixed, and the generator's raw output is used with % instead of a library
    // distribution, so a failing round comes up again on the next run.
    std::mt19937 random(20240605);
    std::vector<Bytes> samples;
    for (const Shape& shape : Shapes()) samples.push_back(nrbf::Encode(shape.sample()));
    int accepted = 0;
    for (int round = 0; round < 10000; ++round) {
        Bytes bytes = samples[random() % samples.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        // Erasing can shrink the stream, and the check for empty keeps the modulo below from
        // dividing by zero.
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 5) {
                case 0:
                    bytes[at] = static_cast<std::uint8_t>(random());
                    break;
                case 1:
                    bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                    break;
                case 2:
                    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                 static_cast<std::uint8_t>(random()));
                    break;
                case 3:
                    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
                    break;
                default:  // a length or id field gone extreme
                    // Near the end of the stream fewer than four bytes are overwritten, so the
                    // loop never writes past it.
                    for (std::size_t k = at; k < std::min(at + 4, bytes.size()); ++k) bytes[k] = 0xFF;
            }
        }
        const nrbf::DecodeResult result = nrbf::Decode(bytes);
        if (!result) {
            ASSERT_LE(result.error.offset, bytes.size());
            continue;
        }
        // Whatever is accepted is a well-formed record: it survives another trip unchanged.
        ++accepted;
        // The decoded record is encoded again, not the mutated bytes: the encoder may lay the same
        // values out differently, so the dumps are what has to agree.
        const nrbf::DecodeResult again = nrbf::Decode(nrbf::Encode(*result.record));
        ASSERT_TRUE(again) << again.error.ToString();
        ASSERT_EQ(nrbf::Dump(*again.record), nrbf::Dump(*result.record));
    }
    // Without an accepted stream the round trip above would never have run, and the test would
    // pass without checking it.
    EXPECT_GT(accepted, 0);  // some value bytes change without breaking the layout
}

}  // namespace
}  // namespace eng::test
