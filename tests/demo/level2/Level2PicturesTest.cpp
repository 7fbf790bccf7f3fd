#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/render/raster/Framebuffer.h"
#include "engine/render/raster/Png.h"
#include "tests/demo/level2/Level2Fixture.h"

namespace demo::test {
namespace {

const std::string* ShotEndingWith(const Level2Trace& trace, const std::string& ending) {
    for (const std::string& path : trace.shots) {
        if (path.size() >= ending.size() &&
            path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
            return &path;
    }
    return nullptr;
}

// The level's 30th frame is taken with the enter transition's wipe under way: its first column is
// still the transition's black, its last already shows the level.
TEST_F(Level2Test, TheFirstPictureShowsTheWipeUnderWay) {
    const std::string* path = ShotEndingWith(trace, "-Level2.png");
    ASSERT_NE(path, nullptr);
    std::ifstream in(*path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    eng::raster::Framebuffer picture;
    ASSERT_TRUE(eng::raster::DecodePng(bytes, picture)) << *path;
    ASSERT_EQ(picture.width(), 640);
    ASSERT_EQ(picture.height(), 360);
    const eng::Color32 black(0, 0, 0, 255);
    int lastColumnBlack = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const eng::Color32 first = picture.GetPixel(0, y);
        EXPECT_TRUE(first.r == black.r && first.g == black.g && first.b == black.b) << "row " << y;
        const eng::Color32 last = picture.GetPixel(picture.width() - 1, y);
        lastColumnBlack += last.r == 0 && last.g == 0 && last.b == 0 ? 1 : 0;
    }
    EXPECT_EQ(lastColumnBlack, 0);
    EXPECT_NE(ShotEndingWith(trace, "-Level2-complete.png"), nullptr);
}

}  // namespace
}  // namespace demo::test
