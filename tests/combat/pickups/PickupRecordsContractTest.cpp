/*
 * Checks that listeners cannot affect one another through the records a pick raises. Two listeners
 * keep each record they get and then overwrite their own parameter. A single star pick must still
 * give both of them the original values, which holds only if delivery hands out separate copies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/pickups/Star.h"
#include "engine/scene/SceneManager.h"
#include "tests/combat/pickups/PickupFixture.h"

namespace combat::test {
namespace {

// Spoils its own copy of each record after keeping what it got.
class SpoilingListener : public foundation::IEventListener<PickableItemEvent>,
                         public foundation::IEventListener<flow::StarEvent> {
public:
    std::vector<PickableItemEvent> picks;
    std::vector<flow::StarEvent> stars;

    // Registration is by reference, so the listener must stay at the same address until its
    // destructor removes it.
    SpoilingListener() {
        foundation::EventManager::AddListener<PickableItemEvent>(*this);
        foundation::EventManager::AddListener<flow::StarEvent>(*this);
    }
    ~SpoilingListener() override {
        foundation::EventManager::RemoveListener<PickableItemEvent>(*this);
        foundation::EventManager::RemoveListener<flow::StarEvent>(*this);
    }
    // A copy would not be registered itself, yet its destructor would still try to remove it.
    SpoilingListener(const SpoilingListener&) = delete;
    SpoilingListener& operator=(const SpoilingListener&) = delete;

    void OnEvent(PickableItemEvent record) override {
        picks.push_back(record);
        // Changed only after the push_back, so picks keeps the record as it arrived.
        record.PickedItem = nullptr;
    }
    void OnEvent(flow::StarEvent record) override {
        stars.push_back(record);
        record.SceneName = "spoiled";
        record.StarID = -1;
    }
};

class PickupRecords : public PickupLevel {};

// The star's pick raises both records; each listener gets the whole record as raised, whatever an
// earlier listener did to its own copy.
TEST_F(PickupRecords, StarPickDeliversBothRecordsWholeToEveryListener) {
    SpoilingListener first;
    SpoilingListener second;
    // StarID 3 differs from the -1 that the listeners write, so a leaked change would show.
    const eng::Ref<Star> star = SpawnItem<Star>("Star", {1.0f, 0.0f, 0.0f}, [](Star& s) { s.StarID = 3; });
    world.Step();
    Touch(player, *star);
    const std::string scene = eng::SceneManager::GetActiveScene().name();
    for (const SpoilingListener* listener : {&first, &second}) {
        ASSERT_EQ(listener->picks.size(), 1u);
        EXPECT_TRUE(listener->picks[0].PickedItem == star);
        ASSERT_EQ(listener->stars.size(), 1u);
        EXPECT_EQ(listener->stars[0].SceneName, scene);
        EXPECT_EQ(listener->stars[0].StarID, 3);
    }
}

}  // namespace
}  // namespace combat::test
