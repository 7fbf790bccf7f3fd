/*
 * Checks PNG encoding, decoding and writing to disk. Each test starts with a 5 by 3 framebuffer of
 * distinct pixels and a temporary directory of its own, removed afterwards. The round trip stays
 * in memory and is also read with stb_image, while the file tests write over an old picture, a
 * link or a missing folder and look at what is left.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/StaticState.h"
#include "engine/persist/AtomicFile.h"
#include "engine/render/raster/Framebuffer.h"
#include "engine/render/raster/Png.h"

namespace eng::raster {
namespace {

struct PngFixture : testing::Test {
    Framebuffer fb{5, 3};
    std::filesystem::path dir;

    void SetUp() override {
        for (int y = 0; y < fb.height(); ++y) {
            for (int x = 0; x < fb.width(); ++x) {
                // No channel wraps: at x 4, y 2 the pixel is (200, 200, 13, 95). Alpha varies too,
                // so losing it or multiplying it into the colours would show.
                fb.SetPixel(
                    x, y,
                    Color32(static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100),
                            static_cast<std::uint8_t>(7 + x + y), static_cast<std::uint8_t>(255 - x * 40)));
            }
        }
        // The test's name is part of the path, so different tests do not share files.
        dir = std::filesystem::temp_directory_path() /
              ("raster_png_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(PngFixture, RoundTripKeepsEveryByteAndOrientation) {
    const std::vector<std::uint8_t> bytes = EncodePng(fb);
    ASSERT_FALSE(bytes.empty());
    Framebuffer back;
    ASSERT_TRUE(DecodePng(bytes, back));
    EXPECT_EQ(back.width(), 5);
    EXPECT_EQ(back.height(), 3);
    EXPECT_EQ(back.pixels(), fb.pixels());

    // The file itself stores the top row first.
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds. The buffer belongs to stb_image and is
    // freed with stbi_image_free.
    stbi_uc* raw = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    ASSERT_NE(raw, nullptr);
    // Row 0 of the framebuffer is the bottom, so the first bytes must be row 2's 0, 200, 9, 255.
    // Without the flip they would be 0, 0, 7, 255.
    const Color32 topLeft = fb.GetPixel(0, fb.height() - 1);
    EXPECT_EQ(raw[0], topLeft.r);
    EXPECT_EQ(raw[1], topLeft.g);
    EXPECT_EQ(raw[2], topLeft.b);
    EXPECT_EQ(raw[3], topLeft.a);
    stbi_image_free(raw);

    // Encoding the same picture twice gives the same bytes, which the file tests rely on when they
    // compare with a fresh EncodePng.
    EXPECT_EQ(EncodePng(fb), bytes);
}

TEST_F(PngFixture, WriteStoresTheEncodedBytes) {
    const std::filesystem::path path = dir / "frame.png";
    ASSERT_TRUE(WritePng(fb, path.string()));
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(file)),
                                            std::istreambuf_iterator<char>());
    EXPECT_EQ(written, EncodePng(fb));
}

// A file that cannot be opened reads as empty.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_F(PngFixture, AFailedWriteKeepsTheOldPictureWholeAndLeavesNoTemporaryFile) {
    const std::filesystem::path path = dir / "frame.png";
    ASSERT_TRUE(WritePng(fb, path.string()));
    const std::vector<std::uint8_t> old = ReadFile(path);
    // Changes the picture, so that a write that got through would differ from the old bytes.
    fb.SetPixel(0, 0, Color32(1, 2, 3, 4));
    AtomicFile::FailWritesAfterBytes(10);
    EXPECT_FALSE(WritePng(fb, path.string()));
    ResetStaticState();
    EXPECT_EQ(ReadFile(path), old);
    // One entry, the picture itself, means nothing was left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1);
}

TEST_F(PngFixture, ALinkAtThePathIsReplacedNotWrittenThrough) {
    const std::filesystem::path other = dir / "unrelated.txt";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // link is made.
    std::ofstream(other) << "someone else's file";
    const std::filesystem::path path = dir / "frame.png";
    std::filesystem::create_symlink(other, path);
    ASSERT_TRUE(WritePng(fb, path.string()));
    // Checks the path itself, because ReadFile would follow a link and could not tell the
    // difference.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ReadFile(path), EncodePng(fb));
    const std::vector<std::uint8_t> untouched = ReadFile(other);
    EXPECT_EQ(std::string(untouched.begin(), untouched.end()), "someone else's file");
}

TEST_F(PngFixture, FailuresAreReported) {
    EXPECT_FALSE(WritePng(fb, (dir / "missing" / "frame.png").string()));
    EXPECT_FALSE(WritePng(Framebuffer(), (dir / "empty.png").string()));
    EXPECT_TRUE(EncodePng(Framebuffer()).empty());

    // A failed decode must leave its target alone, so this one has a size and colour to check
    // afterwards.
    Framebuffer untouched(2, 2);
    untouched.Clear(Color32(1, 2, 3, 4));
    // Starts like a PNG signature and then departs from it.
    const std::vector<std::uint8_t> garbage = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(DecodePng(garbage, untouched));
    EXPECT_FALSE(DecodePng({}, untouched));
    EXPECT_EQ(untouched.width(), 2);
    EXPECT_EQ(untouched.GetPixel(1, 1).b, 3);
}

}  // namespace
}  // namespace eng::raster
