#include <gtest/gtest.h>

#include "engine/backend/Presenter.h"

namespace eng {
namespace {

TEST(Presenter, ScalesByTheLargestWholeNumberThatFitsAndCentres) {
    const struct {
        int bufferW, bufferH, windowW, windowH, requested;
        int scale, offsetX, offsetY;
    } rows[] = {
        {640, 360, 1280, 720, 2, 2, 0, 0},       // exactly the requested size
        {640, 360, 1920, 1080, 2, 2, 320, 180},  // larger: centred, not enlarged past the request
        {640, 360, 1281, 723, 2, 2, 0, 1},       // odd spare pixels: the extra one on the right / bottom
        {640, 360, 1000, 720, 2, 1, 180, 180},   // too narrow for 2: down to 1
        {640, 360, 1920, 700, 3, 1, 640, 170},   // too short for 3 or 2
        {640, 360, 1919, 1080, 3, 2, 319, 180},  // one pixel short of 3
        {640, 360, 2560, 1440, 4, 4, 0, 0},
        {640, 360, 300, 200, 2, 1, -170, -80},   // smaller than the buffer: 1, cropped evenly
        {640, 360, 1280, 720, 0, 1, 320, 180},   // a request below 1 counts as 1
        {64, 36, 128, 72, 1000000000, 2, 0, 0},  // a huge request is capped by the window
    };
    for (const auto& row : rows) {
        const Presenter p(row.bufferW, row.bufferH, row.windowW, row.windowH, row.requested);
        SCOPED_TRACE(testing::Message() << row.windowW << "x" << row.windowH << " at " << row.requested);
        EXPECT_EQ(p.scale(), row.scale);
        EXPECT_EQ(p.offsetX(), row.offsetX);
        EXPECT_EQ(p.offsetY(), row.offsetY);
        EXPECT_EQ(p.pictureWidth(), row.bufferW * row.scale);
        EXPECT_EQ(p.pictureHeight(), row.bufferH * row.scale);
    }
}

TEST(Presenter, LaysOutAgainForANewWindowSize) {
    Presenter p(640, 360, 1280, 720, 2);
    p.Layout(640, 360, 700, 400, 2);
    EXPECT_EQ(p.scale(), 1);
    EXPECT_EQ(p.offsetX(), 30);
    EXPECT_EQ(p.offsetY(), 20);
    p.Layout(640, 360, 1400, 800, 2);
    EXPECT_EQ(p.scale(), 2) << "growing the window brings the requested scale back";
    EXPECT_EQ(p.offsetX(), 60);
    EXPECT_EQ(p.offsetY(), 40);
}

TEST(Presenter, EmptyAndNegativeSizesAreSafe) {
    const Presenter empty(0, 0, 0, 0, 2);
    EXPECT_EQ(empty.scale(), 2) << "nothing to fit: the request stands";
    EXPECT_EQ(empty.offsetX(), 0);
    const Presenter negative(640, 360, -5, -5, 2);
    EXPECT_EQ(negative.scale(), 1);
    EXPECT_EQ(negative.offsetX(), -320);
    EXPECT_EQ(negative.offsetY(), -180);
}

// Window pixel centres map into the back-buffer pixel shown there: top-left of the window is the top row
// of the buffer (y = height - 1), and borders map outside the buffer.
TEST(Presenter, MapsWindowPixelsToBottomUpScreenPixels) {
    const Presenter exact(640, 360, 1280, 720, 2);
    const Presenter boxed(640, 360, 1920, 1080, 2);  // offset 320, 180
    const struct {
        const Presenter* presenter;
        float x, y;
        float screenX, screenY;
    } rows[] = {
        {&exact, 0.0f, 0.0f, 0.0f, 360.0f},  // the picture's corners
        {&exact, 1280.0f, 720.0f, 640.0f, 0.0f},
        {&exact, 0.0f, 720.0f, 0.0f, 0.0f},
        {&exact, 1280.0f, 0.0f, 640.0f, 360.0f},
        {&exact, 0.5f, 0.5f, 0.25f, 359.75f},       // the top-left window pixel: buffer pixel (0, 359)
        {&exact, 1279.5f, 719.5f, 639.75f, 0.25f},  // the bottom-right one: buffer pixel (639, 0)
        {&exact, 640.0f, 360.0f, 320.0f, 180.0f},
        {&boxed, 320.0f, 180.0f, 0.0f, 360.0f},  // the picture's corners inside the borders
        {&boxed, 1600.0f, 900.0f, 640.0f, 0.0f},
        {&boxed, 960.0f, 540.0f, 320.0f, 180.0f},  // window centre = screen centre
        {&boxed, 0.0f, 0.0f, -160.0f, 450.0f},     // in the border: outside the buffer, not clamped
        {&boxed, 1920.0f, 1080.0f, 800.0f, -90.0f},
    };
    for (const auto& row : rows) {
        const Vector2 screen = row.presenter->WindowToScreen(row.x, row.y);
        EXPECT_FLOAT_EQ(screen.x, row.screenX) << row.x << ", " << row.y;
        EXPECT_FLOAT_EQ(screen.y, row.screenY) << row.x << ", " << row.y;
    }
}

}  // namespace
}  // namespace eng
