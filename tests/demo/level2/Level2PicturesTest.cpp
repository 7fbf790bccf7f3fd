#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "camera/extensions/Shake.h"
#include "character/Character.h"
#include "character/CharacterEnums.h"
#include "character/SWDamageTakenEvent.h"
#include "combat/inventory/InventoryInputManager.h"
#include "combat/inventory/display/InventoryDisplay.h"
#include "demo/assets/Level2Art.h"
#include "demo/prefabs/Hud.h"
#include "demo/scenes/Level2Scene.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/math/Color32.h"
#include "engine/render/raster/Framebuffer.h"
#include "engine/render/raster/Png.h"
#include "engine/ui/CanvasGroup.h"
#include "foundation/EventManager.h"
#include "foundation/IEventListener.h"
#include "tests/demo/PictureRuns.h"
#include "tests/demo/level2/Level2Fixture.h"
#include "tests/demo/level2/Level2Water.h"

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

// What the level's pictures are checked against, at the end of each frame.
struct Level2Look {
    bool inventoryOpen = false;
    float panelAlpha = 0.0f;
    /// The main inventory's first slot on screen (pixels, lower left and upper right).
    std::array<eng::Vector3, 2> firstSlot{};
    float shake = 0.0f;
};

// Tells whether the Hero has taken damage.
struct HeroHits : foundation::IEventListener<character::SWDamageTakenEvent> {
    bool hit = false;
    /// The frame of the first hit (set at the end of that frame).
    int firstFrame = -1;
    void OnEvent(character::SWDamageTakenEvent record) override {
        const character::Character* character = record.AffectedCharacter.Get();
        hit = hit || (character != nullptr && character->CharacterType == character::CharacterTypes::Player &&
                      record.DamageCaused > 0.0f);
    }
};

// What the looks are read from, found once in the level.
struct Level2Parts {
    eng::Ref<combat::InventoryInputManager> input;
    eng::Ref<eng::CanvasGroup> panel;
    eng::Ref<combat::InventoryDisplay> display;
    eng::Ref<camera::Shake> shake;

    void Find() {
        if (input == nullptr) input = eng::Object::FindObjectOfType<combat::InventoryInputManager>();
        if (panel == nullptr) {
            if (const eng::Ref<eng::GameObject> object =
                    eng::GameObject::Find(Level2HudLayout::kInventoryPanelName))
                panel = object->GetComponent<eng::CanvasGroup>();
        }
        if (display == nullptr) {
            if (const eng::Ref<eng::GameObject> object =
                    eng::GameObject::Find(Level2HudLayout::kMainDisplayName))
                display = object->GetComponent<combat::InventoryDisplay>();
        }
        if (shake == nullptr) shake = eng::Object::FindObjectOfType<camera::Shake>();
    }

    Level2Look Read() const {
        Level2Look look;
        if (input != nullptr) look.inventoryOpen = input->InventoryIsOpen();
        if (panel != nullptr) look.panelAlpha = panel->alpha();
        if (display != nullptr && !display->SlotContainer().empty() &&
            display->SlotContainer().front() != nullptr) {
            if (const eng::Ref<eng::RectTransform> rect =
                    display->SlotContainer().front()->GetComponent<eng::RectTransform>()) {
                const std::array<eng::Vector3, 4> corners = rect->GetWorldCorners();
                look.firstSlot = {corners[0], corners[2]};
            }
        }
        if (shake != nullptr) {
            if (const eng::Ref<eng::Transform> container = shake->Container())
                look.shake = container->localPosition().magnitude();
        }
        return look;
    }
};

struct LookedLevel2 {
    PictureRun run;
    std::map<int, Level2Look> looks;
    std::vector<PicturedWater> water;
    std::shared_ptr<HeroHits> hits = std::make_shared<HeroHits>();
    std::optional<Level2Parts> parts;
};

// The level played alone for its pictures, only the pictured frames drawn, as the fixture's run.
const LookedLevel2& Level2PictureRun() {
    static const LookedLevel2* const looked = [] {
        auto* made = new LookedLevel2;
        PictureRunOptions options;
        options.scene = Level2Layout::kSceneName;
        options.endOfFrame = [made](int frame) {
            if (!made->parts) return;
            made->parts->Find();
            made->looks[frame] = made->parts->Read();
            if (made->hits->hit && made->hits->firstFrame < 0) made->hits->firstFrame = frame;
        };
        options.sceneLoaded = [made](const std::string& scene) {
            made->parts.reset();
            if (scene != Level2Layout::kSceneName) return;
            made->parts.emplace();
            foundation::EventManager::AddListener<character::SWDamageTakenEvent>(
                std::weak_ptr<foundation::IEventListener<character::SWDamageTakenEvent>>(made->hits));
        };
        options.pictured = [made](int, const std::string& name) {
            made->water.push_back(WaterAsPictured(name));
        };
        made->run = RunForPictures(options);
        return made;
    }();
    return *looked;
}

// The colour most of the blaster's icon is drawn with.
eng::Color32 BlasterIconColor() {
    const assets::PixelGrid& grid = assets::Level2Art(assets::Level2ArtId::Blaster);
    std::map<char, int> counts;
    for (const std::string_view row : grid.rows) {
        for (const char symbol : row) {
            if (grid.palette->Find(symbol) != nullptr) ++counts[symbol];
        }
    }
    char most = 0;
    for (const auto& [symbol, count] : counts) {
        if (most == 0 || count > counts[most]) most = symbol;
    }
    return grid.palette->Find(most)->color;
}

class Level2PicturesTest : public ::testing::Test {
protected:
    const LookedLevel2& looked = Level2PictureRun();

    const PictureRun::Picture& Picture(const std::string& ending) const {
        const PictureRun::Picture* picture = looked.run.EndingWith(ending);
        if (picture == nullptr) throw std::runtime_error("no picture ending " + ending);
        return *picture;
    }
};

// The run of the pictures is the fixture's run: the same pictures, byte for byte (two runs agree).
TEST_F(Level2PicturesTest, TwoRunsGiveTheSamePictures) {
    EXPECT_EQ(looked.run.status, 0);
    for (const std::string& problem : looked.run.problems) ADD_FAILURE() << problem;
    const std::map<std::string, std::string> fixture = PicturesByName(Level2Replay().shots);
    ASSERT_EQ(fixture.size(), looked.run.pictures.size());
    for (const auto& [name, bytes] : fixture) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(looked.run.pictures.contains(name));
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == looked.run.pictures.at(name).bytes) << "the pictures differ";
    }
    for (const char* wanted :
         {"-Level2.png", "-Level2-inventory.png", "-Level2-shake.png", "-Level2-complete.png"})
        EXPECT_NE(looked.run.EndingWith(wanted), nullptr) << wanted;
}

// The inventory picture is the first frame with the panel open and fully shown, its first slot holding
// the blaster, whose icon colour shows there.
TEST_F(Level2PicturesTest, TheInventoryPictureShowsTheBlasterInTheFirstSlotOfTheOpenPanel) {
    const PictureRun::Picture& picture = Picture("-Level2-inventory.png");
    int first = -1;
    for (const auto& [frame, look] : looked.looks) {
        if (look.inventoryOpen && look.panelAlpha >= 1.0f) {
            first = frame;
            break;
        }
    }
    ASSERT_EQ(picture.frame, first);
    ASSERT_TRUE(looked.looks.contains(first - 1));
    EXPECT_LT(looked.looks.at(first - 1).panelAlpha, 1.0f) << "the panel fades in";

    const eng::raster::Framebuffer image = DecodePicture(picture.bytes);
    ASSERT_EQ(image.width(), 640);
    ASSERT_EQ(image.height(), 360);
    const auto& [low, high] = looked.looks.at(first).firstSlot;
    ASSERT_GT(high.x - low.x, 4.0f);
    ASSERT_GT(high.y - low.y, 4.0f);
    const eng::Color32 icon = BlasterIconColor();
    int iconPixels = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.GetPixel(x, y) != icon) continue;
            const bool inSlot = x >= low.x && x < high.x && y >= low.y && y < high.y;
            (inSlot ? iconPixels : outside) += 1;
        }
    }
    EXPECT_GE(iconPixels, 8) << "the blaster's colour in its slot (" << low.x << ", " << low.y << ") - ("
                             << high.x << ", " << high.y << "); " << outside << " such pixels elsewhere";
}

// The shake picture is taken 3 frames after the Hero's first hit, the view then pushed 0.05 or more.
TEST_F(Level2PicturesTest, TheShakePictureIsThreeFramesAfterTheFirstHit) {
    const PictureRun::Picture& picture = Picture("-Level2-shake.png");
    ASSERT_GE(looked.hits->firstFrame, 0) << "the Hero was hit";
    EXPECT_EQ(picture.frame, looked.hits->firstFrame + 3);
    ASSERT_TRUE(looked.looks.contains(picture.frame));
    EXPECT_GE(looked.looks.at(picture.frame).shake, 0.05f);
}

// The pool shows the frame of the water's animation that the real-time clock gives at each picture's
// frame: the open inventory's pause holds the game clock, not the water. The pictures do not show the
// pool, so its quads' texture rectangles are read.
TEST_F(Level2PicturesTest, TheWaterShowsTheFrameOfTheRealClockInEachPicture) {
    ExpectTheWaterOfTheRealClock(looked.water);
}

}  // namespace
}  // namespace demo::test
