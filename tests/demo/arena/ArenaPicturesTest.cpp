#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "camera/effects/RetroCamera.h"
#include "camera/effects/ScanlineEffect.h"
#include "demo/RegisterAll.h"
#include "demo/scenes/ArenaScene.h"
#include "demo/scenes/StartScreenScene.h"
#include "engine/audio/AudioMixer.h"  // complete for the game manager's fields
#include "engine/core/DataPaths.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "flow/GameManager.h"
#include "game/progress/GameSaveManager.h"
#include "game/upgrades/UpgradePanel.h"
#include "tests/demo/PictureRuns.h"
#include "tests/demo/arena/ArenaFixture.h"
#include "waves/core/LevelSettings.h"

namespace demo::test {
namespace {

using Layout = ArenaSceneLayout;

// The arena's state at the end of a frame of a picture run.
struct ArenaLook {
    int liveWaveSpawns = 0;
    float cameraSize = 0.0f;
    bool paused = false;
    bool panelShown = false;
    bool retroOn = false;
};

struct LookedRun {
    PictureRun run;
    std::map<int, ArenaLook> looks;
};

void ReadLook(std::map<int, ArenaLook>& looks, int frame) {
    ArenaLook look;
    look.liveWaveSpawns = waves::LevelSettings::LiveWaveSpawnCount();
    if (const eng::Ref<eng::Camera> camera = eng::Camera::main()) {
        look.cameraSize = camera->orthographicSize();
        if (const eng::Ref<camera::RetroCamera> retro = camera->GetComponent<camera::RetroCamera>())
            look.retroOn = retro->isActiveAndEnabled();
    }
    if (const eng::Ref<flow::GameManager> manager = flow::GameManager::FindInstance())
        look.paused = manager->Paused;
    if (const eng::Ref<game::UpgradePanel> panel = game::UpgradePanel::Instance())
        look.panelShown = panel->panel != nullptr && panel->panel->activeInHierarchy();
    looks[frame] = look;
}

// A save from an earlier game whose camera-effect setting is off.
void SaveCameraEffectsOff(const std::string& dataDir) {
    eng::test::TestWorld world;
    world.SetDeltaTime(1.0 / 64.0);
    eng::Random::InitState(1);
    eng::DataPaths::SetRoot(dataDir);
    RegisterAll();
    world.LoadScene(StartScreenLayout::kSceneName);
    flow::GameManager::Instance()->CameraEffectsSetting = 0;
    game::GameSaveManager::Instance()->Save();
}

LookedRun RunArena(bool drawEveryFrame, std::optional<int> frames, bool cameraEffects = true) {
    LookedRun looked;
    PictureRunOptions options;
    options.scene = Layout::kSceneName;
    options.drawEveryFrame = drawEveryFrame;
    options.frames = frames;
    options.endOfFrame = [&looked](int frame) { ReadLook(looked.looks, frame); };
    if (!cameraEffects) options.prepare = SaveCameraEffectsOff;
    looked.run = RunForPictures(options);
    EXPECT_EQ(looked.run.status, 0);
    for (const std::string& problem : looked.run.problems) ADD_FAILURE() << problem;
    return looked;
}

// The start screen's first 31 frames, its scan lines on or switched off as it loads.
PictureRun RunStartScreen(bool scanLines) {
    PictureRunOptions options;
    options.scene = StartScreenLayout::kSceneName;
    options.frames = 31;
    if (!scanLines) {
        options.sceneLoaded = [](const std::string& scene) {
            if (scene != StartScreenLayout::kSceneName) return;
            const eng::Ref<camera::ScanlineEffect> effect =
                eng::Camera::main()->GetComponent<camera::ScanlineEffect>();
            ASSERT_NE(effect, nullptr);
            effect->SetEnabled(false);
        };
    }
    PictureRun run = RunForPictures(options);
    EXPECT_EQ(run.status, 0);
    for (const std::string& problem : run.problems) ADD_FAILURE() << problem;
    return run;
}

// Two pictures of one frame, 640 x 360, with at least a fifth of their pixels different.
void ExpectAFifthDiffers(const PictureRun& with, const PictureRun& without, const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(with.pictures.contains(name) && without.pictures.contains(name));
    EXPECT_EQ(with.pictures.at(name).frame, 30);
    EXPECT_EQ(without.pictures.at(name).frame, 30);
    const eng::raster::Framebuffer a = DecodePicture(with.pictures.at(name).bytes);
    const eng::raster::Framebuffer b = DecodePicture(without.pictures.at(name).bytes);
    ASSERT_EQ(a.width(), 640);
    ASSERT_EQ(a.height(), 360);
    ASSERT_EQ(b.width(), a.width());
    ASSERT_EQ(b.height(), a.height());
    const int changed = DifferingPixels(a, b);
    EXPECT_GE(changed * 5, a.width() * a.height()) << changed << " pixels differ";
}

// The arena's 30th frame shows the retro look: with a save whose camera effect is 0 the same frame has
// at least a fifth of its pixels different; so has the start screen's with its scan lines switched off.
TEST(ArenaPicturesTest, TheRetroLookAndTheScanLinesChangeAFifthOfTheThirtiethFrame) {
    const LookedRun retro = RunArena(false, 31);
    const LookedRun plain = RunArena(false, 31, false);
    ASSERT_TRUE(retro.looks.contains(30) && plain.looks.contains(30));
    EXPECT_TRUE(retro.looks.at(30).retroOn);
    EXPECT_FALSE(plain.looks.at(30).retroOn);
    ExpectAFifthDiffers(retro.run, plain.run, "shot-01-Arena.png");

    ExpectAFifthDiffers(RunStartScreen(true), RunStartScreen(false), "shot-01-StartScreen.png");
}

// The arena played alone for its pictures, only the pictured frames drawn, as the fixture's run.
const LookedRun& ArenaPictureRun() {
    static const LookedRun* const looked = new LookedRun(RunArena(false, std::nullopt));
    return *looked;
}

class ArenaPicturesReplayTest : public ArenaReplayTest {
protected:
    const LookedRun& looked = ArenaPictureRun();

    // The frame a picture shows.
    int FrameOf(const std::string& ending) const {
        const PictureRun::Picture* picture = looked.run.EndingWith(ending);
        EXPECT_NE(picture, nullptr) << ending;
        return picture != nullptr ? picture->frame : 0;
    }

    // The first frame of the arena for which `holds` is true.
    template <class Holds>
    int FirstFrame(Holds holds) const {
        for (const auto& [frame, look] : looked.looks) {
            if (holds(look)) return frame;
        }
        return -1;
    }
};

// The run of the pictures is the fixture's run: the same pictures, byte for byte.
TEST_F(ArenaPicturesReplayTest, TwoRunsGiveTheSamePictures) {
    const std::map<std::string, std::string> fixture = PicturesByName(trace.shots);
    for (const char* wanted :
         {"-Arena.png", "-Arena-wave.png", "-Arena-zoom.png", "-Arena-upgrade.png", "-Arena-complete.png"})
        EXPECT_NE(looked.run.EndingWith(wanted), nullptr) << wanted;
    ASSERT_EQ(fixture.size(), looked.run.pictures.size());
    for (const auto& [name, bytes] : fixture) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(looked.run.pictures.contains(name));
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == looked.run.pictures.at(name).bytes) << "the pictures differ";
    }
}

// The moments are found from the arena's state: the first frame with four live wave spawns, the first
// at the zoom zone's size, the frame the upgrade panel pauses the game; the retro look is on in each.
TEST_F(ArenaPicturesReplayTest, ThePicturesShowTheirMoments) {
    const int wave = FrameOf("-Arena-wave.png");
    EXPECT_EQ(wave, FirstFrame([](const ArenaLook& look) { return look.liveWaveSpawns >= 4; }));
    ASSERT_TRUE(looked.looks.contains(wave));
    EXPECT_EQ(looked.looks.at(wave).liveWaveSpawns, 4);

    const float zoomed = Layout::kOrthographicSize / Layout::kZoom;
    const int zoom = FrameOf("-Arena-zoom.png");
    EXPECT_EQ(zoom, FirstFrame([zoomed](const ArenaLook& look) {
                  return std::abs(look.cameraSize - zoomed) < 1e-4f;
              }));
    ASSERT_TRUE(looked.looks.contains(zoom));
    EXPECT_NEAR(looked.looks.at(zoom).cameraSize, 7.03125f, 1e-4f);

    const int upgrade = FrameOf("-Arena-upgrade.png");
    EXPECT_EQ(upgrade, FirstFrame([](const ArenaLook& look) { return look.paused; }));
    ASSERT_TRUE(looked.looks.contains(upgrade));
    EXPECT_TRUE(looked.looks.at(upgrade).panelShown);

    for (const int frame : {wave, zoom, upgrade}) {
        ASSERT_TRUE(looked.looks.contains(frame));
        EXPECT_TRUE(looked.looks.at(frame).retroOn) << frame;
    }
}

}  // namespace
}  // namespace demo::test
