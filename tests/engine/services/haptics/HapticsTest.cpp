/*
 * Drives the haptics calls in a TestWorld and checks two results: the entries HapticsNative
 * records, and the strength and duration that arrive at HapticsOutput. The fixture installs a
 * callback that collects the second kind in felt, so a call can be followed from its generator to
 * the output. The last test runs without the fixture, and so without that callback, and also
 * covers the values Device reports.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/services/haptics/Device.h"
#include "engine/services/haptics/Handheld.h"
#include "engine/services/haptics/HapticsNative.h"
#include "engine/services/haptics/HapticsOutput.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

using Felt = std::vector<std::pair<float, int>>;
using Entry = HapticsNative::Entry;
using Generator = HapticsNative::Generator;

class Haptics : public ::testing::Test {
protected:
    Haptics() {
        // The callback captures this, so it may run only while the fixture exists; world is
        // already constructed when the body installs it.
        HapticsOutput::Set([this](float strength, int ms) { felt.emplace_back(strength, ms); });
    }
    TestWorld world;
    Felt felt;
};

TEST_F(Haptics, FeedbackNeedsItsGeneratorAndReachesTheOutputByTheTable) {
    HapticsNative::SuccessHaptic();
    EXPECT_TRUE(HapticsNative::entries().empty()) << "no generators yet";
    HapticsNative::InstantiateFeedbackGenerators();
    HapticsNative::SuccessHaptic();
    HapticsNative::ErrorHaptic();
    EXPECT_EQ(HapticsNative::entries(),
              (std::vector<Entry>{{Generator::Notification, HapticsNative::kSuccess},
                                  {Generator::Notification, HapticsNative::kError}}));
    EXPECT_EQ(felt, (Felt{{0.5f, 60}, {1.0f, 120}}));

    // Releasing brings back the initial state: HeavyImpactHaptic adds neither an entry nor a felt
    // pair, so both counts stay at 2.
    HapticsNative::ReleaseFeedbackGenerators();
    HapticsNative::HeavyImpactHaptic();
    EXPECT_EQ(HapticsNative::entries().size(), 2u);
    EXPECT_EQ(felt.size(), 2u);
}

TEST_F(Haptics, EveryGeneratorHasItsRow) {
    HapticsNative::InstantiateFeedbackGenerators();
    HapticsNative::InstantiateFeedbackGenerators();  // replaces the held ones
    const struct {
        void (*call)();
        Entry entry;
        std::pair<float, int> felt;
    } rows[] = {
        {HapticsNative::SelectionHaptic, {Generator::Selection, -1}, {0.2f, 20}},
        {HapticsNative::WarningHaptic, {Generator::Notification, HapticsNative::kWarning}, {0.7f, 80}},
        {HapticsNative::LightImpactHaptic, {Generator::ImpactLight, -1}, {0.3f, 30}},
        {HapticsNative::MediumImpactHaptic, {Generator::ImpactMedium, -1}, {0.6f, 50}},
        {HapticsNative::HeavyImpactHaptic, {Generator::ImpactHeavy, -1}, {1.0f, 80}},
    };
    for (const auto& row : rows) {
        // felt is emptied for each row so that it can be compared whole, while entries keeps
        // growing and is checked at its end.
        felt.clear();
        row.call();
        EXPECT_EQ(HapticsNative::entries().back(), row.entry);
        EXPECT_EQ(felt, Felt{row.felt});
    }
}

TEST_F(Haptics, VibrateCountsAndReachesTheOutput) {
    Handheld::Vibrate();
    EXPECT_EQ(Handheld::vibrationCount(), 1);
    EXPECT_EQ(felt, (Felt{{1.0f, 400}}));
}

TEST(HapticsHeadless, NothingIsInstalledAndTheDeviceIsADesktop) {
    TestWorld world;
    // Would fail if an output set by an earlier test were still installed for this fresh world.
    EXPECT_FALSE(HapticsOutput::installed());
    Handheld::Vibrate();  // only counted
    EXPECT_EQ(Handheld::vibrationCount(), 1);
    EXPECT_EQ(Device::generation(), 0);
    EXPECT_EQ(Device::systemVersion(), "");
    Device::SetGeneration(12);
    Device::SetSystemVersion("10.3");
    EXPECT_EQ(Device::generation(), 12);
    EXPECT_EQ(Device::systemVersion(), "10.3");
}

}  // namespace
}  // namespace eng::test
