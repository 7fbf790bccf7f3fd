/*
 * Checks when a requested screen size becomes the current one and what the static reset puts back.
 * A new size stays pending until a frame begins, so the tests set a size, step a TestWorld or call
 * ApplyPending, and compare what is read before and after. Screen and SystemInfo hold static state
 * shared by the whole process, and ResetStaticState returns it to the defaults. SizeProbe samples
 * the size from inside a frame, where a change midway would show.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Screen.h"
#include "engine/core/StaticState.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

struct Seen {
    int width;
    int height;
    // Lets EXPECT_EQ compare whole vectors of sizes, element by element.
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed size as 640x360 instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const Seen& s) { return out << s.width << "x" << s.height; }

// Comparing rectangles as text makes a failed check show all four values.
std::string Text(const Rect& r) {
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) + " " +
           std::to_string(r.height);
}

// Records the size in Update and LateUpdate; can resize in its first Update.
class SizeProbe : public MonoBehaviour {
    ENG_COMPONENT(SizeProbe, MonoBehaviour)
public:
    std::vector<Seen> updates;
    std::vector<Seen> lateUpdates;
    bool resizeInUpdate = false;
    void Update() override {
        updates.push_back({Screen::width(), Screen::height()});
        if (resizeInUpdate) {
            // Cleared before the request so that later frames record without resizing again.
            resizeInUpdate = false;
            Screen::SetSize(1024, 768);
        }
    }
    void LateUpdate() override { lateUpdates.push_back({Screen::width(), Screen::height()}); }
};

TEST(Screen, HeadlessDefaults) {
    TestWorld world;
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 360);
    EXPECT_EQ(Text(Screen::safeArea()), Text(Rect(0, 0, 640, 360)));
    EXPECT_EQ(Screen::dpi(), 96.0f);
    EXPECT_FALSE(Screen::fullScreen());
}

TEST(Screen, ASizeSetBetweenFramesIsSeenFromTheNextFrame) {
    TestWorld world;
    auto probe =
        world.Spawn("P", [](GameObject& go) { go.AddComponent<SizeProbe>(); })->GetComponent<SizeProbe>();
    world.Step();
    world.SetScreen(800, 600);
    EXPECT_EQ(Screen::width(), 640) << "a new size waits for the next frame";
    world.Step();
    EXPECT_EQ(probe->updates, (std::vector<Seen>{{640, 360}, {800, 600}}));
    EXPECT_EQ(Text(Screen::safeArea()), Text(Rect(0, 0, 800, 600)));
}

TEST(Screen, ASizeSetDuringAFrameKeepsTheFrameConsistent) {
    TestWorld world;
    auto probe =
        world.Spawn("P", [](GameObject& go) { go.AddComponent<SizeProbe>()->resizeInUpdate = true; })
            ->GetComponent<SizeProbe>();
    // Frame one records 640x360 in Update, requests 1024x768, and must still record 640x360 in
    // LateUpdate. Frame two records 1024x768 in both.
    world.Step(2);
    EXPECT_EQ(probe->updates, (std::vector<Seen>{{640, 360}, {1024, 768}}));
    EXPECT_EQ(probe->lateUpdates, (std::vector<Seen>{{640, 360}, {1024, 768}}));
}

TEST(Screen, SafeAreaIsTheWholeScreenUnlessGiven) {
    TestWorld world;
    world.SetScreen(800, 600, Rect(40, 0, 720, 580));
    world.Step();
    EXPECT_EQ(Text(Screen::safeArea()), Text(Rect(40, 0, 720, 580)));
    world.SetScreen(320, 180);
    world.Step();
    EXPECT_EQ(Text(Screen::safeArea()), Text(Rect(0, 0, 320, 180))) << "an earlier safe area does not stick";
}

TEST(Screen, TheLastSizeBeforeAFrameWins) {
    TestWorld world;
    world.SetScreen(800, 600);
    world.SetScreen(1280, 720);
    world.Step();
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
}

TEST(Screen, RefusesASizeThatIsNotPositive) {
    TestWorld world;
    const Seen bad[] = {{0, 360}, {640, 0}, {-1, 360}, {640, -5}};
    // One error per entry of the table below, four in all.
    world.log().Expect(LogType::Error, "Screen size must be positive", 4);
    for (const Seen& size : bad) {
        world.SetScreen(size.width, size.height);
        // Stepping proves that a refused size was not left pending for the next frame.
        world.Step();
        EXPECT_EQ((Seen{Screen::width(), Screen::height()}), (Seen{640, 360})) << size;
    }
}

TEST(Screen, ResetRestoresTheDefaultsAndDropsAPendingSize) {
    // Leaves 800x600 current and 1024x768 pending, so the reset has both kinds of state to undo.
    Screen::SetSize(800, 600);
    Screen::ApplyPending();
    Screen::SetSize(1024, 768);
    Screen::SetFullScreen(true);
    ResetStaticState();
    // If the reset had kept the pending size, this call would make 1024x768 current and the checks
    // below would fail.
    Screen::ApplyPending();
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 360);
    EXPECT_FALSE(Screen::fullScreen());
}

// Caches of what is made from the size (a camera's screen ray) rely on this count.
TEST(Screen, TheSizeChangeCountRisesWheneverTheCurrentSizeMayChange) {
    ResetStaticState();
    std::uint64_t last = Screen::sizeChangeCount();
    Screen::SetSize(800, 600);
    EXPECT_EQ(Screen::sizeChangeCount(), last) << "a pending size is not current yet";
    Screen::ApplyPending();
    EXPECT_GT(Screen::sizeChangeCount(), last) << "a pending size made current";
    // The count is compared with its latest value, never with a fixed number, since it keeps
    // rising across resets.
    last = Screen::sizeChangeCount();
    Screen::ApplyPending();
    EXPECT_EQ(Screen::sizeChangeCount(), last) << "nothing pending";
    ResetStaticState();
    EXPECT_GT(Screen::sizeChangeCount(), last) << "the reset returns to the default size";
    EXPECT_EQ(Screen::width(), 640);
}

TEST(SystemInfo, DescribesThisMachine) {
    utsname info{};
    ASSERT_EQ(uname(&info), 0);
    EXPECT_TRUE(SystemInfo::supportsImageEffects());
    // rfind with position 0 can match only at the start, so this is a prefix test; more text may
    // follow the release.
    EXPECT_EQ(SystemInfo::operatingSystem().rfind(std::string(info.sysname) + " " + info.release, 0), 0u)
        << SystemInfo::operatingSystem();
    EXPECT_FALSE(SystemInfo::deviceModel().empty());
}

TEST(SystemInfo, TestsCanTakeImageEffectsAwayUntilTheStaticReset) {
    SystemInfo::SetSupportsImageEffects(false);
    EXPECT_FALSE(SystemInfo::supportsImageEffects());
    ResetStaticState();
    EXPECT_TRUE(SystemInfo::supportsImageEffects());
}

}  // namespace
}  // namespace eng::test
