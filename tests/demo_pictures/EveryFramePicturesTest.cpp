#include <gtest/gtest.h>

#include <string>

#include "demo/scenes/ArenaScene.h"
#include "demo/scenes/Level2Scene.h"
#include "tests/demo/PictureRuns.h"

// A headless run draws only the frames it pictures; what they show must not depend on the frames before
// them having been drawn (an effect drawing from the random generator or keeping the last image, an
// animation stepped by its drawing). Each level is run twice, once drawing every frame: minutes under the
// sanitizers, hence a program of its own.
namespace demo::test {
namespace {

void ExpectTheSamePicturesWhenEveryFrameIsDrawn(const std::string& scene, const char* const* wanted) {
    PictureRunOptions options;
    options.scene = scene;
    const PictureRun captured = RunForPictures(options);
    options.drawEveryFrame = true;
    const PictureRun drawn = RunForPictures(options);
    for (const PictureRun* run : {&captured, &drawn}) {
        EXPECT_EQ(run->status, 0);
        for (const std::string& problem : run->problems) ADD_FAILURE() << problem;
    }
    for (; *wanted != nullptr; ++wanted) EXPECT_NE(captured.EndingWith(*wanted), nullptr) << *wanted;
    ASSERT_EQ(captured.pictures.size(), drawn.pictures.size());
    for (const auto& [name, picture] : captured.pictures) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(drawn.pictures.contains(name));
        EXPECT_EQ(picture.frame, drawn.pictures.at(name).frame);
        EXPECT_FALSE(picture.bytes.empty());
        EXPECT_TRUE(picture.bytes == drawn.pictures.at(name).bytes) << "the pictures differ";
    }
}

TEST(EveryFramePictures, TheSecondLevelsPicturesAreThoseOfARunDrawingEveryFrame) {
    const char* const wanted[] = {"-Level2.png", "-Level2-inventory.png", "-Level2-shake.png",
                                  "-Level2-complete.png", nullptr};
    ExpectTheSamePicturesWhenEveryFrameIsDrawn(Level2Layout::kSceneName, wanted);
}

TEST(EveryFramePictures, TheArenasPicturesAreThoseOfARunDrawingEveryFrame) {
    const char* const wanted[] = {"-Arena.png",         "-Arena-wave.png",     "-Arena-zoom.png",
                                  "-Arena-upgrade.png", "-Arena-complete.png", nullptr};
    ExpectTheSamePicturesWhenEveryFrameIsDrawn(ArenaSceneLayout::kSceneName, wanted);
}

}  // namespace
}  // namespace demo::test
