/*
 * Compares the pictures the replay wrote with what the trace says they should show. The trace's
 * shots supply the path and the screen positions and colours noted when each picture was recorded;
 * the file is then decoded and pixels are looked up at those places. The camera test alone needs
 * no picture and works on the traced frames. Colours are compared for exact equality, so a tile or
 * palette colour must reach the file unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo/assets/Palettes.h"
#include "demo/assets/PixelArt.h"
#include "demo/assets/TileAtlas.h"
#include "engine/math/Color32.h"
#include "engine/render/raster/Framebuffer.h"
#include "engine/render/raster/Png.h"
#include "tests/demo/replay/ReplayTrace.h"

namespace demo::test {
namespace {

using eng::Color32;
using Kind = TraceEvent::Kind;

// Names a colour in failure messages, so a mismatch shows its channel values.
std::string Text(const Color32& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// A written picture, read back with the engine's own reader.
eng::raster::Framebuffer ReadPicture(const std::string& path) {
    // Binary mode keeps the platform from translating line endings, which would spoil the PNG's
    // bytes.
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    eng::raster::Framebuffer picture;
    // A failed decode is reported but does not end the test, so the caller still gets a
    // Framebuffer back.
    EXPECT_TRUE(eng::raster::DecodePng(bytes, picture)) << path;
    return picture;
}

// `down` is subtracted from y, so y grows upwards here. floor rounds towards the lower pixel even
// below zero, where a plain cast would turn -0.5 into pixel 0.
Color32 PixelAt(const eng::raster::Framebuffer& picture, const eng::Vector3& point, float down = 0.0f) {
    return picture.GetPixel(static_cast<int>(std::floor(point.x)),
                            static_cast<int>(std::floor(point.y - down)));
}

// Every colour the solid ground's tiles are drawn with.
std::vector<Color32> GroundColors() {
    using assets::TileId;
    std::vector<Color32> colors;
    for (const TileId id : {TileId::GroundTopLeft, TileId::GroundTop, TileId::GroundTopRight,
                            TileId::GroundLeft, TileId::GroundFill, TileId::GroundRight,
                            TileId::GroundBottomLeft, TileId::GroundBottom, TileId::GroundBottomRight}) {
        const assets::PixelGrid& grid = assets::TileArt(id);
        for (const std::string_view row : grid.rows) {
            for (const char symbol : row) {
                // Symbols the palette does not list have no colour and are passed over. Colours
                // may repeat in the result, which does no harm to the search made in it.
                if (const assets::PaletteEntry* entry = grid.palette->Find(symbol))
                    colors.push_back(entry->color);
            }
        }
    }
    return colors;
}

class ReplayPictures : public ReplayTest {
protected:
    // Returns the first match in the order the shots were taken, or null. The ending
    // "-LoadingScreen.png" fits two pictures, numbered 02 and 05, and gets the earlier one.
    const TraceShot* ShotEndingWith(const std::string& ending) const {
        for (const TraceShot& shot : trace.shots) {
            if (shot.path.ends_with(ending)) return &shot;
        }
        return nullptr;
    }
};

TEST_F(ReplayPictures, TheCameraKeepsThePlayerNearTheMiddleButJustAfterTheRespawn) {
    const std::optional<std::size_t> start = trace.SceneStart("Level1");
    const std::optional<std::size_t> respawn = trace.FrameOf(Kind::Respawn);
    ASSERT_TRUE(start && respawn);
    // The first second of the level is left out, as are the two seconds after the respawn, so the
    // camera has time to reach the player.
    const double from = trace.frames[*start].time + 1.0;
    const double respawnTime = trace.frames[*respawn].time;
    int checked = 0;
    // The scene test ends the loop at the first frame outside the level.
    for (std::size_t i = *start; i < trace.frames.size() && trace.frames[i].scene == "Level1"; ++i) {
        const TraceFrame& frame = trace.frames[i];
        if (frame.time < from || (frame.time >= respawnTime && frame.time <= respawnTime + 2.0)) continue;
        ASSERT_TRUE(frame.hasCamera && frame.hasPlayer) << frame.frame;
        EXPECT_LE(std::abs(frame.camera.x - frame.player.x), 3.0f) << "frame " << frame.frame;
        ++checked;
    }
    // At 64 frames a second this asks for more than ten seconds of checked frames.
    EXPECT_GT(checked, 64 * 10);
}

TEST_F(ReplayPictures, EveryPictureIsTheBackBuffersSize) {
    ASSERT_FALSE(trace.summary.screenshots.empty());
    for (const RunSummary::Screenshot& shot : trace.summary.screenshots) {
        // The size is taken from the decoded file itself, not from the width and height the
        // summary reports.
        const eng::raster::Framebuffer picture = ReadPicture(shot.path);
        EXPECT_EQ(picture.width(), 640) << shot.path;
        EXPECT_EQ(picture.height(), 360) << shot.path;
    }
}

TEST_F(ReplayPictures, TheCompletionShowsThePlayerOnTheGroundAndThePoints) {
    const TraceShot* shot = ShotEndingWith("-Level1-complete.png");
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(shot->playerCentre && shot->playerFeet && shot->pointsTextRect);
    const eng::raster::Framebuffer picture = ReadPicture(shot->path);

    const Color32 player = PixelAt(picture, *shot->playerCentre);
    EXPECT_TRUE(assets::kPlayerPalette.Contains(player)) << Text(player);

    const std::vector<Color32> ground = GroundColors();
    // Looks 24 pixels below the feet, inside the ground rather than on the edge between player and
    // tile.
    const Color32 below = PixelAt(picture, *shot->playerFeet, 24.0f);
    EXPECT_TRUE(std::any_of(ground.begin(), ground.end(), [&](const Color32& c) { return c == below; }))
        << Text(below);

    // Something is written where the points are.
    const auto& [low, high] = *shot->pointsTextRect;
    // Counts the pixels that differ from the camera's background; the rectangle's upper bounds are
    // exclusive.
    int drawn = 0;
    for (int y = static_cast<int>(low.y); y < static_cast<int>(high.y); ++y) {
        for (int x = static_cast<int>(low.x); x < static_cast<int>(high.x); ++x)
            drawn += picture.GetPixel(x, y) == shot->sky ? 0 : 1;
    }
    EXPECT_GT(drawn, 0) << "the points area is all sky " << Text(shot->sky);
}

TEST_F(ReplayPictures, TheLoadingPictureShowsTheBarFilling) {
    const TraceShot* shot = ShotEndingWith("-LoadingScreen.png");
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(shot->loadingBarRect);
    const eng::raster::Framebuffer picture = ReadPicture(shot->path);
    const auto& [low, high] = *shot->loadingBarRect;
    // One pixel in from the left edge and halfway up, where a bar growing from the left has its
    // colour first.
    const eng::Vector3 leftEnd(low.x + 1.0f, (low.y + high.y) / 2.0f, 0.0f);
    EXPECT_EQ(PixelAt(picture, leftEnd), shot->loadingBarColor)
        << Text(PixelAt(picture, leftEnd)) << " instead of " << Text(shot->loadingBarColor);
}

}  // namespace
}  // namespace demo::test
