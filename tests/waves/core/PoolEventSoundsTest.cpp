// A pooled item carrying an EventSounds hears the pool's spawn notice once per spawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/EventSounds.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Prefab.h"
#include "tests/audio/EventSoundsFixture.h"
#include "tests/waves/core/PoolFixture.h"
#include "waves/core/PoolManager.h"

namespace waves::test {
namespace {

using eng::Ref;
using Names = std::vector<std::string>;

class PoolEventSounds : public audio::test::EventSoundsTest {};

TEST_F(PoolEventSounds, ASpawnRunsTheSpawnEventOnceAndADespawnTheDespawnEvent) {
    // Manager() comes first so that the sound side exists before a pooled copy can ask it to play
    // anything.
    Manager();
    const Ref<eng::GameObject> prefab = eng::CreatePrefabAsset("Coin");
    const Ref<audio::EventSounds> sounds = prefab->AddComponent<audio::EventSounds>();
    sounds->usePoolEvents = sounds->useSpawnedSound = sounds->useDespawnedSound = true;
    // The flags and actions go on the prefab before BuildManager, because the pool makes its copy
    // when the manager wakes and that copy takes its settings from the prefab.
    sounds->spawnedSound.actions = {Play("E8")};
    sounds->despawnedSound.actions = {Play("E9")};
    BuildManager({Item(prefab->transform(), 1)});
    // Drops whatever was started during setup, so the next comparison covers the spawn alone.
    TakePlaying();
    const Ref<eng::Transform> coin =
        PoolManager::SpawnItemUnderPool("Coin", eng::Vector3::zero(), eng::Quaternion::identity());
    ASSERT_TRUE(coin);
    EXPECT_EQ(TakePlaying(), Names{"E8"});
    ASSERT_TRUE(PoolManager::DespawnInstance(coin));
    // Only E9 is left, since the call above already took E8; a second run of the spawn event would
    // show up here.
    EXPECT_EQ(TakePlaying(), Names{"E9"});
}

}  // namespace
}  // namespace waves::test
