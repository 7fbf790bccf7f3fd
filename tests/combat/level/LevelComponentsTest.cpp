/*
 * Tests three level components in a world that is stepped frame by frame: a block that releases
 * objects when bumped from below, a spawner that activates pooled objects at an interval, and a
 * zone that turns off reversed input. Heroes are placed by setting their position instead of being
 * walked, so a test decides in which frame a contact starts. The block is judged by its animator
 * parameters, its remaining hits and the rewards found in the world. The spawner is judged by how
 * many copies in its pool are active before and after a frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/Health.h"
#include "character/abilities/CharacterGravity.h"
#include "combat/level/BonusBlock.h"
#include "combat/level/ReverseInputDisabler.h"
#include "combat/level/TimedSpawner.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/PrefabRegistry.h"
#include "flow/checkpoints/Checkpoint.h"
#include "foundation/pools/PoolableObject.h"
#include "foundation/pools/SimpleObjectPooler.h"
#include "tests/combat/environment/EnvironmentFixture.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;

// Marks the objects a bonus block releases.
class Reward : public eng::MonoBehaviour {
    ENG_COMPONENT(Reward, eng::MonoBehaviour)
};

// A block at (0, 4) with a 1 x 1 trigger box and an animator holding its two parameters; the hero bumps
// it by being put just below (or above) it.
class BonusBlockTest : public EnvironmentFixture {
protected:
    BonusBlockTest() {
        // Registered before any block is spawned, because SpawnBlock fetches the prefab by this
        // name.
        eng::PrefabRegistry::Add("Reward", [](GameObject& root) { root.AddComponent<Reward>(); });
        hero = SpawnHero({-10.0f, 0.5f});
    }

    Ref<BonusBlock> SpawnBlock(bool resetOnRespawn = false) {
        return Box("Block", {-0.5f, 3.5f}, {0.5f, 4.5f}, true,
                   [&](GameObject& go) {
                       auto controller = std::make_shared<eng::AnimatorController>("Block");
                       // Both parameters are declared and the animator is attached before the
                       // BonusBlock is added, so they exist by the time the block first needs
                       // them.
                       controller->AddParameter(BonusBlock::OffParameter,
                                                eng::AnimatorControllerParameterType::Bool);
                       controller->AddParameter(BonusBlock::HitParameter,
                                                eng::AnimatorControllerParameterType::Bool);
                       go.AddComponent<eng::Animator>()->SetRuntimeAnimatorController(controller);
                       const auto block = go.AddComponent<BonusBlock>();
                       block->SpawnedObject = eng::PrefabRegistry::Get("Reward");
                       block->ResetOnRespawn = resetOnRespawn;
                   })
            ->GetComponent<BonusBlock>();
    }

    // Puts the hero at that height under the block for one frame, then takes it away again.
    void Bump(float y) {
        hero->transform()->SetPosition({0.0f, y, 0.0f});
        // One frame is enough for the hit to register, and stopping there lets a test see the hit
        // parameter while it is still set.
        world.Step();
    }
    void Leave() {
        hero->transform()->SetPosition({-10.0f, 0.5f, 0.0f});
        // The hero has to be seen outside the block before the next Bump can count as a new
        // contact.
        world.Step(2);
    }

    static std::vector<Ref<Reward>> Rewards() { return eng::Object::FindObjectsOfType<Reward>(); }
    static bool Param(const Ref<BonusBlock>& block, const char* name) {
        return block->GetComponent<eng::Animator>()->GetBool(name);
    }

    Ref<GameObject> hero;
};

TEST_F(BonusBlockTest, ThreeBumpsFromBelowReleaseThreeRisingObjectsThenTheBlockIsOff) {
    const Ref<BonusBlock> block = SpawnBlock();
    world.Step();
    EXPECT_FALSE(Param(block, BonusBlock::OffParameter));

    for (int hit = 1; hit <= 3; ++hit) {
        // The hero is placed at y 3.2, below the block's centre at y 4; the test for a bump from
        // above uses 4.8.
        Bump(3.2f);
        EXPECT_TRUE(Param(block, BonusBlock::HitParameter)) << "hit " << hit;
        ASSERT_EQ(Rewards().size(), static_cast<std::size_t>(hit));
        // The hero is still in place during this frame, so the parameter falls by itself and not
        // because the hero left.
        world.Step();
        EXPECT_FALSE(Param(block, BonusBlock::HitParameter)) << "the hit shows in its own frame only";
        Leave();
    }
    // Gives the last reward time to finish rising. Each one ends at y 5, one unit above the
    // block's centre.
    world.StepSeconds(0.25);
    for (const Ref<Reward>& reward : Rewards())
        EXPECT_EQ(reward->transform()->position(), Vector3(0.0f, 5.0f, 0.0f));
    EXPECT_TRUE(Param(block, BonusBlock::OffParameter));
    EXPECT_EQ(block->HitsLeft(), 0);

    // A fourth bump finds no hits left: the count of rewards stays at three and the hit parameter
    // is not set either.
    Bump(3.2f);
    EXPECT_EQ(Rewards().size(), 3u);
    EXPECT_FALSE(Param(block, BonusBlock::HitParameter));
}

TEST_F(BonusBlockTest, TheRewardRisesOverTheSpawnDuration) {
    SpawnBlock();
    world.Step();
    Bump(3.2f);
    ASSERT_EQ(Rewards().size(), 1u);
    const Ref<Reward> reward = Rewards()[0];
    // Checked partway: after 0.1 seconds the reward is between its start at y 4 and its end at y
    // 5, so it moves gradually instead of jumping to the top.
    world.StepSeconds(0.1);
    const float y = reward->transform()->position().y;
    EXPECT_GT(y, 4.0f);
    EXPECT_LT(y, 5.0f);
}

TEST_F(BonusBlockTest, ABumpFromAboveReleasesNothing) {
    const Ref<BonusBlock> block = SpawnBlock();
    world.Step();
    Bump(4.8f);
    EXPECT_TRUE(Rewards().empty());
    EXPECT_EQ(block->HitsLeft(), 3);
    EXPECT_FALSE(Param(block, BonusBlock::HitParameter));
}

TEST_F(BonusBlockTest, ThePlayersRespawnAtItsCheckpointRestoresTheHitsOnlyWhenAsked) {
    // Both settings run in one test, so each pass builds its own block and checkpoint and removes
    // them at the end.
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "reset on respawn" : "no reset");
        const Ref<BonusBlock> block = SpawnBlock(reset);
        const Ref<flow::Checkpoint> checkpoint =
            world.Spawn("Checkpoint", [](GameObject& go) { go.AddComponent<flow::Checkpoint>(); })
                ->GetComponent<flow::Checkpoint>();
        // The block hears of a respawn through the checkpoint it is assigned to, so without this
        // line the pass with reset on would fail.
        checkpoint->AssignObjectToCheckpoint(Ref<flow::IRespawnable>(block.Get()));
        world.Step();
        for (int hit = 0; hit < 3; ++hit) {
            Bump(3.2f);
            Leave();
        }
        // Confirms that the block is used up first; otherwise three hits left afterwards would
        // prove nothing.
        ASSERT_TRUE(Param(block, BonusBlock::OffParameter));

        checkpoint->SpawnPlayer(hero->GetComponent<character::Character>());
        // With reset on, the hits go from 0 back to 3 and the off parameter is cleared. With reset
        // off, both stay as the three bumps left them.
        EXPECT_EQ(block->HitsLeft(), reset ? 3 : 0);
        EXPECT_EQ(Param(block, BonusBlock::OffParameter), !reset);
        // Removed at once, so the block of the next pass does not share its place with this one.
        eng::Object::DestroyImmediate(block->gameObject());
        eng::Object::DestroyImmediate(checkpoint->gameObject());
        // Parks the hero again, wherever the respawn has put it.
        Leave();
    }
}

// Counts the spawn-complete notices of the pooled objects.
int spawnNotices = 0;

class SpawnNoticeProbe : public eng::MonoBehaviour {
    ENG_COMPONENT(SpawnNoticeProbe, eng::MonoBehaviour)
public:
    void Awake() override {
        // Subscribes when the copy awakes, so the PoolableObject must already be on it; the prefab
        // adds that component first.
        GetComponent<foundation::PoolableObject>()->OnSpawnComplete.Add([] { ++spawnNotices; });
    }
};

class TimedSpawnerTest : public EnvironmentFixture {
protected:
    TimedSpawnerTest() {
        // The counter is a global that outlives a fixture, so it starts over for each test.
        spawnNotices = 0;
        eng::PrefabRegistry::Add("Pooled", [](GameObject& root) {
            root.AddComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
            // The bounds are taken from a 2D collider, which is why the prefab gets one just
            // above.
            root.AddComponent<foundation::PoolableObject>()->BoundsBasedOn =
                foundation::WaysToDetermineBounds::Collider2D;
            root.AddComponent<SpawnNoticeProbe>();
            root.AddComponent<character::Health>()->InitialHealth = 5;
        });
        // Has no PoolableObject, which is what makes the spawner refuse it.
        eng::PrefabRegistry::Add("Bare", [](GameObject&) {});
    }

    Ref<TimedSpawner> SpawnSpawner(const char* prefab) {
        return world
            .Spawn("Spawner",
                   [&](GameObject& go) {
                       go.transform()->SetPosition({3.0f, 2.0f, 0.0f});
                       if (prefab != nullptr) {
                           // Without a prefab no pooler is added at all, which is the case that
                           // brings the warning.
                           const auto pooler = go.AddComponent<foundation::SimpleObjectPooler>();
                           pooler->GameObjectToPool = eng::PrefabRegistry::Get(prefab);
                           // Larger than the three spawns the interval test expects, so the pool
                           // does not run out there.
                           pooler->PoolSize = 5;
                       }
                       go.AddComponent<TimedSpawner>();
                   })
            ->GetComponent<TimedSpawner>();
    }

    // Needs a spawner that has a pooler; the one spawned with a null prefab must not be passed in.
    static int Active(const Ref<TimedSpawner>& spawner) {
        int active = 0;
        for (const Ref<GameObject>& copy :
             spawner->GetComponent<foundation::SimpleObjectPooler>()->pooledGameObjects()) {
            active += copy->activeSelf() ? 1 : 0;
        }
        return active;
    }
};

TEST_F(TimedSpawnerTest, AFixedIntervalSpawnsStrictlyAfterEachSecondAtTheSpawnerRevived) {
    const Ref<TimedSpawner> spawner = SpawnSpawner("Pooled");
    std::vector<int> spawnFrames;
    for (int frame = 1; frame <= 200; ++frame) {
        const int before = Active(spawner);
        world.Step();
        // A spawn shows as a rise in the active count. This relies on the copies staying active,
        // since one switched off in the same frame would hide a new one.
        if (Active(spawner) > before) spawnFrames.push_back(frame);
    }
    // The wait is 65 frames each time and starts again from the last spawn: 65, 130, 195. A fourth
    // would be due at frame 260, past the end of the loop.
    EXPECT_EQ(spawnFrames, (std::vector<int>{65, 130, 195}));
    EXPECT_EQ(spawnNotices, 3);
    for (const Ref<GameObject>& copy :
         spawner->GetComponent<foundation::SimpleObjectPooler>()->pooledGameObjects()) {
        // Three of the five copies were spawned, and the ones still waiting in the pool have no
        // position or health worth checking.
        if (!copy->activeSelf()) continue;
        EXPECT_EQ(copy->transform()->position(), Vector3(3.0f, 2.0f, 0.0f));
        EXPECT_EQ(copy->GetComponent<character::Health>()->CurrentHealth, 5);
    }
}

TEST_F(TimedSpawnerTest, AnObjectWithoutAPoolableComponentIsAnErrorAndNoPoolerAWarning) {
    world.log().Expect(eng::LogType::Warning, std::string("Spawner") + TimedSpawner::NoPoolerWarning);
    SpawnSpawner(nullptr);
    world.Step();

    // Refused at the first due spawn, and again each frame after: the object stays in the pool.
    world.log().Expect(eng::LogType::Error, std::string("Spawner") + TimedSpawner::NoPoolableError, 2);
    const Ref<TimedSpawner> bare = SpawnSpawner("Bare");
    world.Step(65);
    EXPECT_EQ(Active(bare), 0);
    EXPECT_TRUE(world.log().Verify());
}

TEST_F(EnvironmentFixture, AReverseInputDisablerSwitchesOffTheReversedInputOfWhatEntersWithGravity) {
    Box("Disabler", {4.0f, 0.0f}, {6.0f, 2.0f}, true,
        [](GameObject& go) { go.AddComponent<ReverseInputDisabler>(); });
    const Ref<GameObject> hero = SpawnHero({-5.0f, 0.5f}, [](GameObject& go) {
        go.AddComponent<character::CharacterGravity>()->ReverseHorizontalInputWhenUpsideDown = true;
    });
    const Ref<GameObject> plain = SpawnHero({-8.0f, 0.5f}, {}, "Plain");
    world.Step(2);
    // Makes sure the setting survived up to here, so finding it off later can be put down to
    // entering the zone.
    ASSERT_TRUE(hero->GetComponent<character::CharacterGravity>()->ReverseHorizontalInputWhenUpsideDown);

    hero->transform()->SetPosition({5.0f, 0.5f, 0.0f});
    // This hero was given no CharacterGravity here. It has no expectation of its own; its entry
    // must simply not disturb the zone.
    plain->transform()->SetPosition({5.0f, 0.5f, 0.0f});
    world.Step(2);
    EXPECT_FALSE(hero->GetComponent<character::CharacterGravity>()->ReverseHorizontalInputWhenUpsideDown);
}

}  // namespace
}  // namespace combat::test
