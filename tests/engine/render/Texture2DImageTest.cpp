/*
 * Checks how Texture2D turns pixels into PNG bytes and back, refuses bad image data, converts
 * between float and byte colours, and reads pixels from the active render target. Probe gives each
 * coordinate its own colour, so a copied pixel can be traced back to where it came from. Many
 * tests also watch version(), which must grow when the pixels are written and stay put when a call
 * is refused. Expected warnings and errors are counted first and then declared to the world's log
 * through Expect.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/LogSink.h"
#include "engine/math/Random.h"
#include "engine/render/ActiveRenderTarget.h"
#include "engine/render/Texture2D.h"
#include "engine/render/raster/Framebuffer.h"
#include "engine/render/raster/Sampler.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

// Encodes the position in all four channels: (4, 4) gives 121, 162, 8, 171. For the sizes used
// here, at most 8 x 6, nothing wraps around a byte, and alpha stays at 110 or more, so a probed
// pixel can't be mistaken for an untouched one of (0, 0, 0, 0).
Color32 Probe(int x, int y) {
    return Color32(static_cast<std::uint8_t>(x * 30 + 1), static_cast<std::uint8_t>(y * 40 + 2),
                   static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x * 20 - y));
}

Ref<Texture2D> Patterned(int width, int height, TextureFormat format = TextureFormat::RGBA32) {
    Ref<Texture2D> texture = Texture2D::Create(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) texture->SetPixel32(x, y, Probe(x, y));
    }
    return texture;
}

// A PNG signature and IHDR chunk declaring that size, followed by nothing.
std::vector<std::uint8_t> HeaderOnly(std::uint32_t width, std::uint32_t height) {
    // The four bytes before IHDR are the length of its data, 13: two 4-byte sizes and five single
    // bytes.
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                       0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (std::uint32_t v : {width, height}) {
        // PNG stores integers with the highest byte first, so 9000 (0x2328) is written as 00 00 23
        // 28.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    // The four CRC bytes are plain zeros rather than a computed checksum, so tests that expect a
    // size message rely on the size being judged without it.
    for (std::uint8_t b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) bytes.push_back(b);  // depth, colour type, ..., CRC
    return bytes;
}

TEST(Texture2DImage, EncodeThenLoadGivesTheSamePixels) {
    TestWorld world;
    struct Row {
        TextureFormat format;
        TextureFormat loaded;
    };
    for (const Row row : {Row{TextureFormat::RGBA32, TextureFormat::RGBA32},
                          Row{TextureFormat::ARGB32, TextureFormat::ARGB32}}) {
        Ref<Texture2D> source = Patterned(5, 3, row.format);
        const std::vector<std::uint8_t> png = source->EncodeToPNG();
        ASSERT_FALSE(png.empty());

        Ref<Texture2D> loaded = Texture2D::Create(1, 1, TextureFormat::Alpha8);
        // The target starts with another size, and in the first row another format as well.
        // Loading turns Alpha8 into RGBA32 but leaves a texture that is already ARGB32 in its
        // format.
        if (row.format == TextureFormat::ARGB32) loaded->Reinitialize(1, 1, TextureFormat::ARGB32);
        const std::uint64_t version = loaded->version();
        ASSERT_TRUE(loaded->LoadImage(png));
        EXPECT_EQ(loaded->width(), 5);
        EXPECT_EQ(loaded->height(), 3);
        EXPECT_EQ(loaded->format(), row.loaded);
        EXPECT_EQ(loaded->GetPixels32(), source->GetPixels32());
        EXPECT_GT(loaded->version(), version);
    }
}

TEST(Texture2DImage, PngStoresTheTopRowFirst) {
    TestWorld world;
    Ref<Texture2D> source = Patterned(4, 3);
    const std::vector<std::uint8_t> png = source->EncodeToPNG();
    int w = 0, h = 0, n = 0;
    // The final 4 asks stb for four channels whatever the file holds, so the first pixel is raw[0]
    // to raw[3].
    stbi_uc* raw = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    // Texture rows count from the bottom, so y = 2 is the top of three. Probe gives (1, 82, 2,
    // 253) there; rows written unflipped would start with (1, 2, 0, 255) from y = 0.
    const Color32 topLeft = source->GetPixel32(0, 2);
    EXPECT_EQ(Color32(raw[0], raw[1], raw[2], raw[3]), topLeft);
    // The buffer was allocated by stb and has to be released by it.
    stbi_image_free(raw);

    // Alpha-8 pixels encode as white with that alpha.
    Ref<Texture2D> mask = Texture2D::Create(2, 1, TextureFormat::Alpha8);
    mask->SetPixel32(1, 0, Color32(0, 0, 0, 77));
    Ref<Texture2D> back = Texture2D::Create(1, 1);
    ASSERT_TRUE(back->LoadImage(mask->EncodeToPNG()));
    // Pixel 0 was never set, so its alpha is the 0 a new texture starts with, while the colour
    // still comes out white.
    EXPECT_EQ(back->GetPixel32(0, 0), Color32(255, 255, 255, 0));
    EXPECT_EQ(back->GetPixel32(1, 0), Color32(255, 255, 255, 77));
}

TEST(Texture2DImage, BadDataIsRefusedWithOneWarningAndChangesNothing) {
    TestWorld world;
    Random::InitState(7);
    std::vector<std::uint8_t> random(512);
    for (std::uint8_t& b : random) b = static_cast<std::uint8_t>(Random::Range(0, 256));
    std::vector<std::uint8_t> truncated = Patterned(4, 4)->EncodeToPNG();
    // A PNG ends in an IEND chunk of 12 bytes, so cutting 20 also takes the last 8 bytes before
    // it, while signature and header stay whole.
    truncated.resize(truncated.size() - 20);
    std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
    jpeg.resize(64, 0);
    std::vector<std::uint8_t> signatureOnly = HeaderOnly(1, 1);
    signatureOnly.resize(8);
    // The pixel chunk claims almost 2 GiB (the decoder would reserve that much before reading it).
    std::vector<std::uint8_t> longChunk = Patterned(4, 4)->EncodeToPNG();
    // A chunk's 4-byte length stands directly before its type name, so the field to overwrite
    // starts at idat - 4.
    const std::size_t idat = std::string(longChunk.begin(), longChunk.end()).find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // 0x7FFFFFF0 is 2147483632, which still fits a signed 32-bit int, so a check for a negative
    // length would not catch it.
    const std::uint8_t claimed[4] = {0x7F, 0xFF, 0xFF, 0xF0};
    std::copy(std::begin(claimed), std::end(claimed),
              longChunk.begin() + static_cast<std::ptrdiff_t>(idat - 4));

    struct Row {
        std::string what;
        std::vector<std::uint8_t> bytes;
        std::string warning;
    };
    // The header-only rows separate the size check from decoding: 2 x 2 passes the check and fails
    // as damaged for want of pixels, while the "outside" sizes are refused for what the header
    // declares. 8193 is one past the limit, and 0x80000000 turns negative when held in a 32-bit
    // int.
    const std::vector<Row> rows = {
        {"random bytes", random, "not a PNG"},
        {"nothing", {}, "not a PNG"},
        {"another image format", jpeg, "not a PNG"},
        {"a signature alone", signatureOnly, "not a PNG"},
        {"a damaged body", truncated, "damaged"},
        {"a header without pixels", HeaderOnly(2, 2), "damaged"},
        {"a chunk longer than the file", longChunk, "runs past"},
        {"9000 x 9000", HeaderOnly(9000, 9000), "outside"},
        {"8193 wide", HeaderOnly(8193, 1), "outside"},
        {"8193 high", HeaderOnly(1, 8193), "outside"},
        {"zero width", HeaderOnly(0, 4), "outside"},
        {"a size that overflows", HeaderOnly(0xFFFFFFFFu, 0xFFFFFFFFu), "outside"},
        {"a negative size as int", HeaderOnly(0x80000000u, 2), "outside"},
    };
    // One texture takes all the rows in turn, so a change left behind by any refused load would
    // also show up in the rows after it.
    Ref<Texture2D> texture = Patterned(3, 2);
    const std::vector<Color32> pixels = texture->GetPixels32();
    const std::uint64_t version = texture->version();
    std::map<std::string, int> expected;
    for (const Row& row : rows) {
        const int before = world.log().Count(LogType::Warning);
        EXPECT_FALSE(texture->LoadImage(row.bytes)) << row.what;
        EXPECT_EQ(world.log().Count(LogType::Warning), before + 1) << row.what;
        EXPECT_TRUE(world.log().entries().back().text.find(row.warning) != std::string::npos)
            << row.what << ": " << world.log().entries().back().text;
        EXPECT_EQ(texture->width(), 3) << row.what;
        EXPECT_EQ(texture->height(), 2) << row.what;
        EXPECT_EQ(texture->GetPixels32(), pixels) << row.what;
        EXPECT_EQ(texture->version(), version) << row.what;
        // The "runs past" message is counted with the damaged ones, which makes 4 times "not a
        // PNG", 3 times "damaged" and 6 times "outside".
        ++expected[row.warning == "runs past" ? "damaged" : row.warning];
    }
    for (const auto& [warning, count] : expected) world.log().Expect(LogType::Warning, warning, count);
}

TEST(Texture2DImage, TheLargestAcceptedSizeIsExactlyTheLimit) {
    TestWorld world;
    Ref<Texture2D> texture = Texture2D::Create(1, 1);
    // The limit belongs to LoadImage alone: Create and EncodeToPNG also take the wider texture
    // made below, which is how a real oversized image can be produced.
    ASSERT_TRUE(texture->LoadImage(Texture2D::Create(Texture2D::kMaxImageSize, 1)->EncodeToPNG()));
    EXPECT_EQ(texture->width(), Texture2D::kMaxImageSize);

    // A real image one pixel wider is refused.
    EXPECT_FALSE(texture->LoadImage(Texture2D::Create(Texture2D::kMaxImageSize + 1, 1)->EncodeToPNG()));
    // The refused load leaves the size from the earlier, accepted one.
    EXPECT_EQ(texture->width(), Texture2D::kMaxImageSize);
    world.log().Expect(LogType::Warning, "8193 x 1");
}

TEST(Texture2DImage, TexelSizeAndFloatPixels) {
    TestWorld world;
    Ref<Texture2D> texture = Texture2D::Create(8, 4);
    EXPECT_EQ(texture->texelSize(), Vector2(0.125f, 0.25f));

    std::vector<Color> pixels(32, Color::clear());
    // Pixels run row by row from the bottom, so the index is y * 8 + x: 9 is (1, 1) and 31 is (7,
    // 3).
    pixels[9] = Color(1.0f, 0.5f, 0.0f, 1.0f);    // (1, 1)
    pixels[31] = Color(2.0f, -1.0f, 0.2f, 0.6f);  // clamped on the way in
    texture->SetPixels(pixels);
    const std::vector<Color> back = texture->GetPixels();
    ASSERT_EQ(back.size(), 32u);
    // 0.5 * 255 is 127.5, and dropping the fraction gives 127 where rounding would give 128.
    EXPECT_EQ(texture->GetPixel32(1, 1), Color32(255, 127, 0, 255)) << "converted by truncation";
    // Pixels are kept as bytes, so what comes back is 127 / 255 and not the 0.5 that went in.
    EXPECT_EQ(back[9], Color(texture->GetPixel32(1, 1)));
    // Clamping turns 2.0 into 1 and -1.0 into 0, which gives 255 and 0; 0.2 and 0.6 of 255 are 51
    // and 153.
    EXPECT_EQ(texture->GetPixel32(7, 3), Color32(255, 0, 51, 153));
    EXPECT_THROW(texture->SetPixels(std::vector<Color>(31)), ArgumentError);

    const std::uint64_t version = texture->version();
    // Apply raises the version even though no pixel has changed since the last read.
    texture->Apply();
    EXPECT_GT(texture->version(), version);
}

TEST(Texture2DImage, Argb32IsFourBytesAPixel) {
    TestWorld world;
    // Pins the enumerator's number, so reordering the enum or inserting an entry before it fails
    // here.
    EXPECT_EQ(static_cast<int>(TextureFormat::ARGB32), 5);
    Ref<Texture2D> texture = Texture2D::Create(3, 2, TextureFormat::ARGB32);
    EXPECT_EQ(texture->bytesPerPixel(), 4);
    EXPECT_EQ(texture->rawData().size(), 24u);
    texture->SetPixel32(2, 1, Color32(1, 2, 3, 4));
    EXPECT_EQ(texture->GetPixel32(2, 1), Color32(1, 2, 3, 4));
    // (2, 1) is the last pixel of a 3 x 2 texture, so its channels are the last four of the 24
    // bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(texture->rawData().end() - 4, texture->rawData().end()),
              (std::vector<std::uint8_t>{1, 2, 3, 4}))
        << "the same byte order as RGBA32";
    EXPECT_EQ(raster::ImageView::Of(*texture).channels, 4);
}

// Gives each test an 8 x 6 target filled with Probe colours and makes it the active one. The
// active target is kept as a plain pointer outside the fixture, so TearDown clears it before the
// member it points to is destroyed.
struct ReadPixelsTest : testing::Test {
    TestWorld world;
    raster::Framebuffer target{8, 6};

    void SetUp() override {
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) target.SetPixel(x, y, Probe(x, y));
        }
        SetActiveRenderTarget(&target);
    }
    void TearDown() override { SetActiveRenderTarget(nullptr); }
};

TEST_F(ReadPixelsTest, CopiesTheRectangleToTheDestination) {
    ASSERT_EQ(ActiveRenderTarget(), &target);
    // Fractions are dropped, so both read the same pixels.
    for (const Rect source : {Rect(2.0f, 1.0f, 3.0f, 2.0f), Rect(2.7f, 1.2f, 3.9f, 2.5f)}) {
        Ref<Texture2D> texture = Texture2D::Create(5, 4);
        const std::uint64_t version = texture->version();
        texture->ReadPixels(source, 1, 2);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 5; ++x) {
                // The 3 x 2 block lands at (1, 2) and was read from (2, 1), so texture pixel (x,
                // y) shows target pixel (x + 1, y - 1). Each number of the second rectangle is
                // truncated by itself: adding first would give 2.7 + 3.9 = 6.6 and a block ending
                // at column 6 instead of 5.
                const bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
                const Color32 expected = inside ? Probe(x + 1, y - 1) : Color32(0, 0, 0, 0);
                EXPECT_EQ(texture->GetPixel32(x, y), expected) << x << "," << y;
            }
        }
        EXPECT_GT(texture->version(), version);
    }
    EXPECT_EQ(world.log().Count(LogType::Warning, "ReadPixels"), 0);
}

TEST_F(ReadPixelsTest, AlphaTexturesKeepTheAlpha) {
    Ref<Texture2D> mask = Texture2D::Create(2, 1, TextureFormat::Alpha8);
    mask->ReadPixels(Rect(3.0f, 4.0f, 2.0f, 1.0f), 0, 0);
    // Only alpha is compared, as the mask stores nothing else: Probe gives 191 at (3, 4) and 171
    // at (4, 4).
    EXPECT_EQ(mask->GetPixel32(0, 0).a, Probe(3, 4).a);
    EXPECT_EQ(mask->GetPixel32(1, 0).a, Probe(4, 4).a);
}

TEST_F(ReadPixelsTest, RectanglesOutsideTheTargetReadNothingWithOneError) {
    // A rectangle that leaves the target is refused whole, not clipped: the first one still covers
    // 2 x 2 target pixels, yet none of them is copied. 1e12 lies far beyond the range of int, so
    // its extent can't be narrowed to int before it is checked.
    const Rect outside[] = {
        Rect(6.0f, 4.0f, 4.0f, 4.0f),      // past the target's top right
        Rect(-2.0f, -1.0f, 3.0f, 3.0f),    // before its bottom left
        Rect(0.0f, 0.0f, 1e12f, 2.0f),     // a huge width
        Rect(100.0f, 100.0f, 2.0f, 2.0f),  // nothing inside
        Rect(0.0f, 0.0f, 9.0f, 6.0f),      // one column too many
    };
    for (const Rect& source : outside) {
        Ref<Texture2D> texture = Texture2D::Create(4, 4);
        // A marked pixel makes a texture left alone differ from one that was cleared.
        texture->SetPixel32(1, 1, Color32(9, 8, 7, 6));
        const std::vector<std::uint8_t> before = texture->rawData();
        const std::uint64_t version = texture->version();
        const int errors = world.log().Count(LogType::Error);
        texture->ReadPixels(source, 0, 0);
        EXPECT_EQ(world.log().Count(LogType::Error), errors + 1) << source.x << "," << source.y;
        EXPECT_EQ(texture->rawData(), before) << "the texture is left unchanged";
        EXPECT_EQ(texture->version(), version);
    }
    world.log().Expect(LogType::Error, "outside the render target", static_cast<int>(std::size(outside)));
    EXPECT_EQ(world.log().Count(LogType::Warning, "ReadPixels"), 0);
}

TEST_F(ReadPixelsTest, PartsOutsideTheTextureAreSkippedWithAWarning) {
    struct Row {
        Rect source;
        int destX, destY;
        int readX0, readY0, readX1, readY1;  // texture pixels written, [x0, x1) x [y0, y1)
    };
    // Here the source lies within the target and only the destination overhangs, so the part that
    // fits is still copied. In the first row a 4 x 4 block at (2, 3) reaches only columns 2 and 3
    // of row 3; in the second, starting at x = -1, only the block's second column lands, in column
    // 0.
    const Row rows[] = {
        {Rect(0.0f, 0.0f, 4.0f, 4.0f), 2, 3, 2, 3, 4, 4},   // past the texture's top right
        {Rect(0.0f, 0.0f, 2.0f, 2.0f), -1, 0, 0, 0, 1, 2},  // destination before the texture
        {Rect(0.0f, 0.0f, 8.0f, 6.0f), 0, 0, 0, 0, 4, 4},   // the whole target into a smaller texture
    };
    for (const Row& row : rows) {
        Ref<Texture2D> texture = Texture2D::Create(4, 4);
        const int warnings = world.log().Count(LogType::Warning);
        texture->ReadPixels(row.source, row.destX, row.destY);
        // One warning covers the whole call, however many pixels were skipped.
        EXPECT_EQ(world.log().Count(LogType::Warning), warnings + 1);
        // The offset from target to texture is not changed by clipping. With destX = -1, texture
        // column 0 must show target column 1; restarting the source at its first column would show
        // column 0 instead.
        const int offsetX = row.destX - static_cast<int>(row.source.x);
        const int offsetY = row.destY - static_cast<int>(row.source.y);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool read = x >= row.readX0 && x < row.readX1 && y >= row.readY0 && y < row.readY1;
                const Color32 expected = read ? Probe(x - offsetX, y - offsetY) : Color32(0, 0, 0, 0);
                EXPECT_EQ(texture->GetPixel32(x, y), expected)
                    << "rect " << row.source.x << "," << row.source.y << " pixel " << x << "," << y;
            }
        }
    }
    world.log().Expect(LogType::Warning, "outside the texture", static_cast<int>(std::size(rows)));
}

TEST_F(ReadPixelsTest, WithoutATargetNothingIsReadAndAnErrorIsLogged) {
    // Undoes what SetUp did, so the call finds no active target.
    SetActiveRenderTarget(nullptr);
    // The texture starts with a pattern rather than empty, so a call that cleared it would be
    // noticed.
    Ref<Texture2D> texture = Patterned(2, 2);
    const std::vector<Color32> pixels = texture->GetPixels32();
    texture->ReadPixels(Rect(0.0f, 0.0f, 2.0f, 2.0f), 0, 0);
    EXPECT_EQ(texture->GetPixels32(), pixels);
    world.log().Expect(LogType::Error, "no pixels to read");
}

}  // namespace
}  // namespace eng::test
